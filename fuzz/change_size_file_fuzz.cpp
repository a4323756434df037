// The size file beside a log: every block read and checked, copied for a next run, then looked up for
// every change of the real log, as print and history take it. The check of every block that fits the
// input is put right first, so that inputs get past it to the entries.
#include <cstring>

#include "fuzz_support.h"
#include "reports/change_sizes.h"
#include "reports/log_reader.h"
#include "store/change_size_file.h"
#include "store/change_size_format.h"
#include "store/fnv_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  const fuzz::RealFiles& real = fuzz::setUp();
  std::string bytes(fuzz::bytesOf(data, size));
  for (std::size_t at = sizefile::firstBlockOffset; at + sizefile::blockHeadSize <= bytes.size();) {
    std::uint64_t count = 0;
    std::memcpy(&count, bytes.data() + at + 16, 8);
    if (count > (bytes.size() - at - sizefile::blockHeadSize) / sizefile::entrySize) break;
    const std::uint64_t check = store::fnvCheck(
        std::string_view(bytes).substr(at + sizefile::blockHeadSize, count * sizefile::entrySize));
    std::memcpy(bytes.data() + at + 24, &check, 8);
    at += sizefile::blockHeadSize + count * sizefile::entrySize;
  }
  const std::string path = fuzz::inScratch("MURAC.SIZ");
  fuzz::writeFile(path, bytes);
  {
    store::ChangeSizeFile file(path);
    for (const auto& block : file.allBlocks())
      for (std::size_t i = 1; i < block.sizes.size(); ++i)
        if (block.sizes[i].offset <= block.sizes[i - 1].offset) __builtin_trap();
  }
  if (!store::writeChangeSizeFile(path, fuzz::inScratch("MURAC.$$Z"), {1u << 20, 1, {{42, 7}}})) __builtin_trap();

  const std::string folder = fuzz::freshFolder("sizes");
  fuzz::writeFile(folder + "/MURAC.LOG", real.log);
  fuzz::writeFile(folder + "/MURAC.PTH", real.pathList);
  fuzz::writeFile(folder + "/MURAC.SIZ", bytes);
  try {
    LogReader log(folder + "/MURAC.LOG");
    ChangeSizes sizes(log);
    for (unsigned r = 0; r < log.recordsHeld(); ++r)
      log.forEachChangeIn(r, [&](const LogReader::FileChange& c) { sizeChangeOf(c.change, sizes.sizeOf(c)); });
    log.forEachChangeOf("\\D2\\NEW.TXT", [&](const LogReader::FileChange& c) { sizes.sizeOf(c); });
  } catch (const fuzz::Refused&) {
  }
  return 0;
}
