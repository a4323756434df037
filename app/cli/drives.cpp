// mura-cli drives [--format text|tsv|json], forget and move: the drive map and the repairs of one drive's stored data. Like
// analyze, they work on the data files in the data folder (store::dataDirectory).
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "analysis/drive_maintenance.h"
#include "app/cli/commands.h"
#include "app/cli/report_output.h"
#include "app/cli/standard_output.h"
#include "reports/log_dates.h"
#include "store/drive_commit.h"
#include "store/drive_file_set.h"
#include "store/drive_root_file.h"
#include "store/drives.h"
#include "store/files.h"
#include "store/log_numbers.h"

namespace mura::cli {

namespace {

// Changes the working directory of the whole process, so each command here calls it before it
// reads or changes a drive's data and returns 1 when it fails. An empty folder name counts as a
// failure without being tried.
bool enterDataFolder() {
  const std::string folder = store::dataDirectory();
  if (!folder.empty() && store::changeDirectory(folder)) return true;
  std::fprintf(stderr, "mura-cli: cannot enter the data folder %s\n", folder.c_str());
  return false;
}

// A log's head count and its last record's time, without validation beyond that, so that a damaged
// log is still listed.
struct LogGlance {
  // none: the log could not be opened; noHead: it opened but held fewer than two bytes; read: both
  // head bytes were read, whatever follows them.
  enum class State { none, noHead, read } state = State::none;
  unsigned records = 0;
  std::optional<std::int64_t> last;
};

LogGlance glance(const std::string& log) {
  LogGlance g;
  std::ifstream in(log, std::ios::binary);
  if (!in) return g;
  unsigned char head[2] = {0, 0};
  g.state = LogGlance::State::noHead;
  if (!in.read(reinterpret_cast<char*>(head), 2)) return g;
  g.state = LogGlance::State::read;
  // The count is stored low byte first: bytes 44 and 1 give 44 + 256 = 300. Being two bytes, it is
  // at most 65535.
  g.records = head[0] | (head[1] << 8);
  std::string line, last;
  // Reads on to the end of the file, and each line with the closing tag replaces the one before,
  // so the final one stands. The time is the text after the tag's four characters.
  while (std::getline(in, line)) {
    std::size_t at = line.find("</d>");
    if (at != std::string::npos) last = line.substr(at + 4);
  }
  g.last = lognumbers::integer(last);
  return g;
}

// "12 records, last 24/05/01 14:22"
std::string logText(const LogGlance& g) {
  if (g.state == LogGlance::State::none) return "no log";
  if (g.state == LogGlance::State::noHead) return "log without a head";
  std::string text = std::to_string(g.records) + (g.records == 1 ? " record" : " records");
  if (g.last) text += ", last " + formatShortDate(*g.last);
  return text;
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// Turns a maintenance result into output and exit status: done prints its text on standard output
// and gives 0, failed gives 1 and every other result 3, both with the reason on standard error.
int report(MaintenanceResult result, char letter, const std::string& doneText) {
  if (result == MaintenanceResult::done) {
    std::printf("%s\n", doneText.c_str());
    return 0;
  }
  std::fprintf(stderr, "mura-cli: %s\n", maintenanceText(result, letter).c_str());
  return result == MaintenanceResult::failed ? 1 : 3;
}

}  // namespace

int drives(const ReportOptions& options) {
  if (!enterDataFolder()) return 1;
  std::ostream& out = reportOutput();
  std::optional<TsvWriter> tsv;
  if (options.format == Format::tsv)
    tsv.emplace(out, std::vector<std::string>{"drive", "root", "state", "records", "last", "made_from"});
  JsonStream json(out);
  if (options.format == Format::json) json.open(Json::object(), "drives");
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    auto root = store::mappedRoot(letter);
    const std::string log = driveFileSet().nameFor(DriveFileSet::log, letter);
    // A letter is listed when it is mapped or has a log, so a drive taken out of the map still
    // shows while its log is there.
    if (!root && !store::fileExists(log)) continue;
    const auto made =
        store::readStoredRoot(store::driveFilesBeside(log).sideFiles[store::DriveFiles::rootSide].final);
    // Needs a readable stored root equal to the mapped path, character for character. False alone
    // does not prove another tree, which is why madeFrom below tests the read state and the
    // mapping again.
    const bool madeHere = made.state == store::StoredRoot::State::read && root && made.root == *root;
    // A disk analyzed at its mount point is not present while the folder there is bare.
    const bool present = root && store::rootStateOf(letter) == store::RootState::present &&
                         !(madeHere && made.fileSystemTop && !store::isFileSystemTop(*root));
    const char* state = !root ? "not mapped" : present ? "present" : "not present";
    // A log of another tree than the letter's: an analysis would refuse the drive.
    const std::optional<std::string> madeFrom =
        made.state == store::StoredRoot::State::read && root && !madeHere ? std::optional(made.root) : std::nullopt;
    const LogGlance g = glance(log);
    // No log and a log without a head give no count here, so that they stay distinct from a log
    // whose head says 0 records.
    const std::optional<std::int64_t> records =
        g.state == LogGlance::State::read ? std::optional<std::int64_t>(g.records) : std::nullopt;
    if (options.format == Format::text) {
      out << letter << ":  " << padded(root.value_or("-"), 30) << ' ' << padded(state, 12) << ' ' << logText(g);
      if (madeFrom) out << ", made from " << *madeFrom;
      out << '\n';
    } else if (tsv) {
      tsv->row({std::string(1, letter), root ? tsvField(*root) : "", state, tsvField(records),
                g.last ? formatIsoDate(*g.last) : "", madeFrom ? tsvField(*madeFrom) : ""});
    } else {
      Json d;
      d["drive"] = std::string(1, letter);
      putText(d, "root", root);
      d["state"] = state;
      d["records"] = records ? Json(*records) : Json(nullptr);
      d["last"] = g.last ? Json(formatIsoDate(*g.last)) : Json(nullptr);
      putText(d, "made_from", madeFrom);
      json.item(d);
    }
  }
  if (options.format == Format::json) json.close();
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
  // Looked up before the move, since the message is built as an argument whether or not the move
  // succeeds; report prints it only for done. An unmapped letter puts empty text there instead of
  // reading an empty optional.
  auto root = store::mappedRoot(letter);
  return report(moveDriveRoot(letter), letter,
                std::string("Drive ") + letter + ": now analyzed from " + root.value_or("") +
                    "; the next analysis logs its differences from the stored tree.");
}

}  // namespace mura::cli
