// The growth file beside a log, block after block, each read whole and copied, then as the growth
// report takes it beside the real log. The check of every block that fits the input is put right
// first, so that inputs get past it to the entries.
#include <cstring>
#include <sstream>

#include "fuzz_support.h"
#include "reports/growth.h"
#include "reports/log_reader.h"
#include "store/growth_file.h"
#include "store/growth_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  const fuzz::RealFiles& real = fuzz::setUp();
  std::string bytes(fuzz::bytesOf(data, size));
  for (std::size_t at = growthfile::firstBlockOffset; at + growthfile::blockHeadSize <= bytes.size();) {
    std::uint64_t length = 0;
    std::memcpy(&length, bytes.data() + at + 24, 8);
    if (length > bytes.size() - at - growthfile::blockHeadSize) break;
    const std::uint64_t check =
        store::growthChecksum(std::string_view(bytes).substr(at + growthfile::blockHeadSize, length));
    std::memcpy(bytes.data() + at + 32, &check, 8);
    at += growthfile::blockHeadSize + length;
  }
  const std::string path = fuzz::inScratch("MURAC.GRW");
  fuzz::writeFile(path, bytes);
  {
    store::GrowthFileReader reader(path);
    store::GrowthBlock block;
    for (int blocks = 0; blocks < 4096 && reader.next(block); ++blocks) {
    }
  }
  store::GrowthFileReader reader(path);
  store::GrowthBlock head;
  std::ostringstream copy;
  for (int blocks = 0; blocks < 4096 && reader.readHead(head); ++blocks)
    if (blocks % 2 == 0 ? !reader.copyBlock(head, copy) : !reader.readChanges(head, true)) break;

  const std::string folder = fuzz::freshFolder("growth");
  fuzz::writeFile(folder + "/MURAC.LOG", real.log);
  fuzz::writeFile(folder + "/MURAC.PTH", real.pathList);
  fuzz::writeFile(folder + "/MURAC.GRW", bytes);
  try {
    LogReader log(folder + "/MURAC.LOG");
    const Growth g = computeGrowth(log, 1, {GrowthKey::files, true, 3});
    if (g.unknown > g.analyses || g.grown.size() > 3 || g.shrunk.size() > 3) __builtin_trap();
  } catch (const fuzz::Refused&) {
  }
  return 0;
}
