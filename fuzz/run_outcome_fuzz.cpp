// The run outcome file of a drive (its last run's outcome), as the metrics read it.
#include "fuzz_support.h"
#include "store/run_outcome_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  fuzz::setUp();
  const std::string path = fuzz::inScratch("MURAC.RUN");
  fuzz::writeFile(path, fuzz::bytesOf(data, size));
  if (const auto outcome = store::readRunOutcome(path)) store::writeRunOutcome(path, *outcome);
  return 0;
}
