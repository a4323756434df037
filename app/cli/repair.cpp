// mura-cli repair LOG: a change log that is cut short or damaged keeps every whole record, and what is
// cut goes into a copy beside it (reports/log_repair.h). The work takes the already parsed operand.
//   MURAC.LOG: kept 3 records; cut 1 record (57 bytes) into MURAC.LOG.cut
//   MURAC.LOG: sound, nothing to repair
#include <cstdio>
#include <string>

#include "app/cli/commands.h"
#include "app/cli/log_files.h"
#include "app/cli/report_options.h"
#include "reports/log_repair.h"

namespace mura::cli {

int repairLogFile(const std::string& operand) {
  const std::string path = logPath(operand);
  const LogRepair r = repairLog(path);
  switch (r.result) {
    case LogRepair::Result::sound:
      std::printf("%s: sound, nothing to repair\n", path.c_str());
      return 0;
    case LogRepair::Result::repaired: {
      std::string text = path + ": kept " + std::to_string(r.kept) + (r.kept == 1 ? " record" : " records");
      if (r.cutBytes > 0)
        text += "; cut " + std::to_string(r.cutRecords) + (r.cutRecords == 1 ? " record" : " records") +
                " (" + std::to_string(r.cutBytes) + " bytes) into " + r.copy;
      if (r.headCount != r.kept) text += "; its head counted " + std::to_string(r.headCount);
      if (r.kept == 0) text += "; the log is removed, the next analysis starts a new one";
      std::printf("%s\n", text.c_str());
      return 0;
    }
    case LogRepair::Result::failed:
      break;
  }
  std::fprintf(stderr, "mura-cli: %s: %s; nothing changed\n", path.c_str(), r.problem.c_str());
  return 1;
}

int repair(const ReportOptions& call) {
  return repairLogFile(call.log);
}

}  // namespace mura::cli
