// The path list as its two readers take it: the log reader with the directory summaries, and the
// next analysis beside a real drive file (whose record must keep to the grammar).
#include <sstream>

#include "fuzz_support.h"
#include "reports/log_reader.h"
#include "reports/path_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  const fuzz::RealFiles& real = fuzz::setUp();
  const std::string_view bytes = fuzz::bytesOf(data, size);
  {
    const std::string folder = fuzz::freshFolder("paths");
    const std::string log = folder + "/MURAC.LOG";
    fuzz::writeFile(log, real.log);
    fuzz::writeFile(folder + "/MURAC.PTH", bytes);
    try {
      LogReader reader(log);
      std::ostringstream sink;
      writePathSummary(reader, sink, LineEnd::crLf, PathOrder::byBytes);
      LogReader again(log);
      rankedPaths(again, PathOrder::byFiles);
    } catch (const fuzz::Refused&) {
    }
  }
  const std::string folder = fuzz::freshFolder("analysis");
  fuzz::writeFile(folder + "/MURAC.LOG", real.log);
  fuzz::writeFile(folder + "/MURAC.FIL", real.driveFile);
  fuzz::writeFile(folder + "/MURAC.PTH", bytes);
  fuzz::analyzeInto(folder);
  return 0;
}
