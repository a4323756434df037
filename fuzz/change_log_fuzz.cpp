// The change log as every reader takes it: the reader's check and index, the summary, the printout,
// the records for the browser, the graph series and a file's history; then the analysis' check before
// it appends, and the repair, whose log must be sound for that check and for every reader.
#include <cstdlib>
#include <sstream>

#include "fuzz_support.h"
#include "reports/log_reader.h"
#include "reports/log_repair.h"
#include "reports/log_summary.h"
#include "reports/print_log.h"
#include "store/files.h"
#include "store/log_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  const fuzz::RealFiles& real = fuzz::setUp();
  const std::string folder = fuzz::freshFolder("log");
  const std::string log = folder + "/MURAC.LOG";
  fuzz::writeFile(log, fuzz::bytesOf(data, size));
  fuzz::writeFile(folder + "/MURAC.PTH", real.pathList);
  try {
    LogReader reader(log);
    const std::size_t records = reader.index().size();
    std::ostringstream sink;
    writeLogSummary(reader, sink, LineEnd::crLf);
    printLog(reader, sink, LineEnd::crLf);
    for (unsigned n = 0; n < records && n < 16; ++n) reader.readRecord(n, sink, LineEnd::crLf);
    reader.readRecord(static_cast<unsigned>(records), sink, LineEnd::crLf);
    for (int series = 0; series < 3; ++series) reader.writeSeries(series, sink);
    reader.writeFileHistory(sink, LineEnd::crLf, "\\D1\\F1.TXT");
  } catch (const fuzz::Refused&) {
  }
  const std::string wideIndex = folder + "/MURAC.LRW";
  store::logDamage(log, wideIndex);
  const LogRepair repair = repairLog(log);
  if (repair.result != LogRepair::Result::repaired || !store::fileExists(log)) return 0;
  if (!store::logDamage(log, wideIndex).empty()) std::abort();
  try {
    LogReader again(log);
    if (again.lastRecordCut() || again.firstDamagedRecord() || again.recordsHeld() != again.index().size() ||
        again.index().size() != repair.kept)
      std::abort();
  } catch (const fuzz::Refused&) {
    std::abort();
  }
  return 0;
}
