// mura-cli analyze LETTERS: the Analyze command without the full-screen interface, for cron. The data
// files are kept in the program folder, as the full-screen program keeps them.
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
  // The full-screen command passes over letters that are not drives; a script should hear of them.
  for (char c : args[0]) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (letter >= 'C' && letter <= 'Z' && !store::driveRoot(letter))
      std::fprintf(stderr, "mura-cli: drive %c: is not present, skipped\n", letter);
  }
  switch (analyzeDrives(args[0])) {
    case 0:
      std::fprintf(stderr, "mura-cli: cannot enter the program folder %s\n",
                   store::programDirectory().c_str());
      return 1;
    case 2:
      return 1;  // a drive another run was analyzing (its warning is printed) was not analyzed
    default:
      return 0;
  }
}

}  // namespace mura::cli
