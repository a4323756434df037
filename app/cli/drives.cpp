// mura-cli drives, forget and move: the drive map and the repairs of one drive's stored data. Like
// analyze, they work on the data files in the data folder (store::dataDirectory).
#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "analysis/drive_maintenance.h"
#include "app/cli/commands.h"
#include "app/cli/lf_output.h"
#include "reports/log_dates.h"
#include "store/drive_commit.h"
#include "store/drive_file_set.h"
#include "store/drive_root_file.h"
#include "store/drives.h"
#include "store/files.h"

namespace mura::cli {

namespace {

bool enterDataFolder() {
  const std::string folder = store::dataDirectory();
  if (!folder.empty() && store::changeDirectory(folder)) return true;
  std::fprintf(stderr, "mura-cli: cannot enter the data folder %s\n", folder.c_str());
  return false;
}

// "12 records, last 24/05/01 14:22" from the log's head and its last record line; no validation
// beyond that, so that a damaged log is still listed.
std::string logText(const std::string& log) {
  std::ifstream in(log, std::ios::binary);
  if (!in) return "no log";
  unsigned char head[2] = {0, 0};
  if (!in.read(reinterpret_cast<char*>(head), 2)) return "log without a head";
  const unsigned count = head[0] | (head[1] << 8);
  std::string line, last;
  while (std::getline(in, line)) {
    std::size_t at = line.find("</d>");
    if (at != std::string::npos) last = line.substr(at + 4);
  }
  std::string text = std::to_string(count) + (count == 1 ? " record" : " records");
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string::npos && last.size() <= 19)
    text += ", last " + formatShortDate(static_cast<std::int64_t>(std::stoull(last)));
  return text;
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

int report(MaintenanceResult result, char letter, const std::string& doneText) {
  if (result == MaintenanceResult::done) {
    std::printf("%s\n", doneText.c_str());
    return 0;
  }
  std::fprintf(stderr, "mura-cli: %s\n", maintenanceText(result, letter).c_str());
  return result == MaintenanceResult::failed ? 1 : 3;
}

}  // namespace

int drives(const ReportOptions&) {
  if (!enterDataFolder()) return 1;
  std::ostream& out = reportOutput();
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    auto root = store::mappedRoot(letter);
    const std::string log = driveFileSet().nameFor(DriveFileSet::log, letter);
    if (!root && !store::fileExists(log)) continue;
    const auto made =
        store::readStoredRoot(store::driveFilesBeside(log).sideFiles[store::DriveFiles::rootSide].final);
    const bool madeHere = made.state == store::StoredRoot::State::read && root && made.root == *root;
    // A disk analyzed at its mount point is not present while the folder there is bare.
    const bool present = root && store::rootStateOf(letter) == store::RootState::present &&
                         !(madeHere && made.fileSystemTop && !store::isFileSystemTop(*root));
    const char* state = !root ? "not mapped" : present ? "present" : "not present";
    out << letter << ":  " << padded(root.value_or("-"), 30) << ' ' << padded(state, 12) << ' '
        << logText(log);
    // A log of another tree than the letter's: an analysis would refuse the drive.
    if (made.state == store::StoredRoot::State::read && root && !madeHere) out << ", made from " << made.root;
    out << '\n';
  }
  return finishReport();
}

int forget(const ReportOptions& call) {
  const char letter = call.letter;
  if (!enterDataFolder()) return 1;
  return report(forgetStoredTree(letter), letter,
                std::string("Drive ") + letter + ": forgot its stored tree; the next analysis is a first one.");
}

int move(const ReportOptions& call) {
  const char letter = call.letter;
  if (!enterDataFolder()) return 1;
  auto root = store::mappedRoot(letter);
  return report(moveDriveRoot(letter), letter,
                std::string("Drive ") + letter + ": now analyzed from " + root.value_or("") +
                    "; the next analysis logs its differences from the stored tree.");
}

}  // namespace mura::cli
