// The seal of the stored tree as the analysis reads it, beside the real log, drive file and path list
// of its seed. The tree's root lies in a scratch folder of its own, so the seed's root digest is the
// word "rootrootrootroot", which the target puts in place of this process's: the seed itself then
// matches and is compared in full, and what the fuzzer makes of it is checked as far as it reads.
#include <cinttypes>
#include <cstdio>

#include "fuzz_support.h"
#include "store/drive_root_file.h"
#include "store/drives.h"
#include "store/file_digest.h"
#include "store/tree_seal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  const fuzz::RealFiles& real = fuzz::setUp();
  static const std::string rootDigest = [] {
    store::StoredRoot root;
    root.state = store::StoredRoot::State::read;
    root.root = store::driveRoot('C').value_or("");
    root.fileSystemTop = store::isFileSystemTop(root.root);
    const std::uint64_t digest = store::digestOf(store::rootIdentity(root));
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, digest);
    return std::string(hex);
  }();
  std::string seal(fuzz::bytesOf(data, size));
  constexpr std::string_view placeholder = "rootrootrootroot";
  for (std::size_t at = seal.find(placeholder); at != std::string::npos; at = seal.find(placeholder, at))
    seal.replace(at, placeholder.size(), rootDigest);
  const std::string folder = fuzz::freshFolder("seal");
  fuzz::writeFile(folder + "/MURAC.LOG", real.log);
  fuzz::writeFile(folder + "/MURAC.FIL", real.driveFile);
  fuzz::writeFile(folder + "/MURAC.PTH", real.pathList);
  fuzz::writeFile(folder + "/MURAC.SUM", seal);
  store::readTreeSeal(folder + "/MURAC.SUM");
  fuzz::analyzeInto(folder);
  return 0;
}
