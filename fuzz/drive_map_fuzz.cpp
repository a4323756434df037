// The drive map file of the data folder (the letters kept for mounted file systems), as the default
// map is made from it and the mounts of the moment.
#include "fuzz_support.h"
#include "store/drives.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  const std::string_view kept = fuzz::bytesOf(data, size);
  static const std::vector<store::DriveMapping> mounted = {{'C', "/"}, {'D', "/home"}, {'E', "/srv/data"}};
  store::stableDriveMap(mounted, kept);
  store::stableDriveMap({}, kept);
  store::parseDriveMap(kept);
  return 0;
}
