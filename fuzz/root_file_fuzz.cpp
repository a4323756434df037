// The root file beside a log (the host tree the drive's data was made from), as the analysis reads it
// before it compares.
#include "fuzz_support.h"
#include "store/drive_root_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  fuzz::setUp();
  const std::string path = fuzz::inScratch("MURAC.ROT");
  fuzz::writeFile(path, fuzz::bytesOf(data, size));
  store::readStoredRoot(path);
  return 0;
}
