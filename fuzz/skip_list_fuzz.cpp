// The skip list beside a log, as Log Detail asks it about the directories of the items it draws.
#include "browser/skip_list.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  fuzz::setUp();
  const std::string_view bytes = fuzz::bytesOf(data, size);
  const std::string path = fuzz::inScratch("MURAC.PSK");
  fuzz::writeFile(path, bytes);
  SkipList list(path);
  for (std::string_view directory : {"\\", "\\D1\\", "\\D0\\SUB\\", "\\DOS\\UTIL\\"}) list.contains(directory);
  // A directory taken from the input itself, up to its first line end.
  list.contains(bytes.substr(0, bytes.find('\n')));
  return 0;
}
