// The alias table beside a log (the host paths of long directory paths), as the analysis reads it
// before it compares and the reports read it for host paths. What reads must name host paths below the
// root only, and write back to the same bytes.
#include <cstdlib>

#include "fuzz_support.h"
#include "store/path_aliases.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  fuzz::setUp();
  const std::string path = fuzz::inScratch("MURAC.ALS");
  fuzz::writeFile(path, fuzz::bytesOf(data, size));
  store::PathAliases table;
  if (store::readPathAliases(path, "C:\\", table) != store::AliasFile::read) return 0;
  for (const auto& [alias, entry] : table.entries()) {
    table.keep(alias);
    auto host = table.hostPath("/tree", alias + "x");
    if (!host || !host->starts_with("/tree/") || host->find("/../") != std::string::npos) std::abort();
  }
  const std::string copy = fuzz::inScratch("copy.ALS");
  if (!store::writePathAliases(copy, table) || fuzz::readFile(copy) != fuzz::bytesOf(data, size)) std::abort();
  return 0;
}
