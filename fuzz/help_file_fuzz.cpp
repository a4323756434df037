// The help file, page after page as the help window reads and unscrambles it.
#include <sstream>

#include "fuzz_support.h"
#include "viewer/help_scramble.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  std::istringstream in(std::string(fuzz::bytesOf(data, size)));
  char page[help::maxPageBytes + 1];
  for (int pages = 0; pages < 4096; ++pages) {
    help::readStoredPage(in, page);
    if (!in) break;
    help::unscrambleInPlace(page);
  }
  return 0;
}
