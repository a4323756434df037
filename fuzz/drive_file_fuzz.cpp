// The drive file as the next analysis compares against it, beside a real log and path list. Whatever
// the analysis accepts must give log lines of the grammar (checked by analyzeInto).
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  const fuzz::RealFiles& real = fuzz::setUp();
  const std::string folder = fuzz::freshFolder("drive");
  fuzz::writeFile(folder + "/MURAC.LOG", real.log);
  fuzz::writeFile(folder + "/MURAC.PTH", real.pathList);
  fuzz::writeFile(folder + "/MURAC.FIL", fuzz::bytesOf(data, size));
  fuzz::analyzeInto(folder);
  return 0;
}
