// The exclude rules as an analysis reads them: the kept copy beside a log (MURAX.EXD), and the texts
// of the user's files compiled and asked about a few entries and the root. Any bytes must give a
// decision, never a crash or a hang.
#include "analysis/exclude_rules.h"
#include "fuzz_support.h"
#include "store/exclude_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  fuzz::setUp();
  const std::string bytes(fuzz::bytesOf(data, size));
  const std::string path = fuzz::inScratch("MURAC.EXD");
  fuzz::writeFile(path, bytes);
  const store::KeptExcludes kept = store::readKeptExcludes(path);
  // The bytes as they stand as both files, and as the kept texts when they read.
  ExcludeRules rules;
  rules.add("MURA.EXC", kept.read ? kept.hostText : bytes, "/");
  rules.add("MURAC.EXC", kept.read ? kept.driveText : bytes, "/srv/data");
  rules.rootExcluder("/srv/data");
  const ExcludeRules::Directory here = rules.directory("/srv/data/home/ann");
  for (const char* name : {"a.tmp", ".cache", "node_modules", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab"}) {
    here.decide(name, true);
    here.decide(name, false);
  }
  rules.excludedDirectory("/srv/data", "/srv/data/home/ann/x/y");
  return 0;
}
