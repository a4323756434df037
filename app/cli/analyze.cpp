// mura-cli analyze LETTERS: the Analyze command without the full-screen interface, for cron. The data
// files are kept in the program folder, as the full-screen program keeps them. A drive that stops on a
// fatal error ends only its own run: the drives after it are analyzed all the same.
#include <cctype>
#include <cstdio>

#include "analysis/analysis_run.h"
#include "app/cli/commands.h"
#include "store/drives.h"
#include "store/files.h"

namespace mura::cli {

int analyze(const Args& args) {
  if (args.size() != 1 || args[0].empty()) {
    std::fputs("usage: mura-cli analyze LETTERS   (for example: mura-cli analyze CD)\n", stderr);
    return 2;
  }
  auto outcomes = analyzeDrives(args[0], AnalyzeOptions{.fatalEndsDrive = true});
  if (!outcomes) {
    std::fprintf(stderr, "mura-cli: cannot enter the program folder %s\n", store::programDirectory().c_str());
    return 1;
  }
  // The full-screen command passes over letters that are not drives; a script should hear of them.
  for (const DriveOutcome& o : *outcomes)
    if (o.result == DriveOutcome::Result::notPresent && o.hostRoot.empty())
      std::fprintf(stderr, "mura-cli: drive %c: is not present, skipped\n", o.letter);
  return exitStatusOf(*outcomes);
}

}  // namespace mura::cli
