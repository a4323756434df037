// mura-cli metrics [--output FILE], and analyze --metrics FILE: gauges of every drive of the map in
// the text format that node_exporter's textfile collector reads, labelled with the drive letter and
// its root. From the drive's last record: bytes free, files, directories, changes by kind, paths
// skipped, its time, and the record count; from the drive's run outcome file: the last run's outcome
// and time. A log that cannot be read is told on standard error and shows as mura_log_readable 0;
// the other drives are written all the same.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "analysis/drive_files.h"
#include "app/cli/commands.h"
#include "app/cli/log_files.h"
#include "app/cli/metrics.h"
#include "app/cli/report_fields.h"
#include "app/cli/standard_output.h"
#include "reports/log_reader.h"
#include "store/change_log_format.h"
#include "store/drive_commit.h"
#include "store/drives.h"
#include "store/files.h"
#include "store/log_numbers.h"
#include "store/run_outcome_file.h"
#include "store/temporary_file.h"

namespace mura::cli {

namespace {

// A label value in the text format: backslash, double quote and line feed escaped.
std::string labelValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out.push_back(c);
  }
  return out;
}

// The families in the order they are written, each with its help text; all samples of one family
// stand together, as the format asks.
struct Family {
  const char* name;
  const char* help;
  std::vector<std::string> samples;
};

class Gauges {
 public:
  Gauges() {
    for (const auto& [name, help] : std::initializer_list<std::pair<const char*, const char*>>{
             {"mura_log_readable", "1 when the drive's change log could be read, else 0"},
             {"mura_records", "records in the drive's change log"},
             {"mura_record_timestamp_seconds", "when the last record's analysis ran"},
             {"mura_bytes_free", "bytes free on the drive at the last record"},
             {"mura_files", "files on the drive at the last record"},
             {"mura_directories", "directories on the drive at the last record"},
             {"mura_changes", "change lines of the last record, by kind"},
             {"mura_paths_skipped", "directories the last record could not look into"},
             {"mura_last_run_outcome",
              "1 for the outcome of the drive's last run (analyzed, skipped, failed)"},
             {"mura_last_run_timestamp_seconds", "when the drive's last run began"},
             {"mura_last_run_duration_seconds", "how long the drive's last run took"},
         })
      families_.push_back({name, help, {}});
  }
  // Counts and bytes exact, as integers.
  void add(const char* name, const std::string& labels, std::int64_t value) {
    addText(name, labels, std::to_string(value));
  }
  void addSeconds(const char* name, const std::string& labels, std::int64_t milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(milliseconds / 1000),
                  static_cast<long long>(milliseconds % 1000));
    addText(name, labels, text);
  }
  std::string text() const {
    std::string out;
    for (const Family& f : families_) {
      if (f.samples.empty()) continue;
      out += std::string("# HELP ") + f.name + " " + f.help + "\n# TYPE " + f.name + " gauge\n";
      for (const std::string& s : f.samples) out += s + '\n';
    }
    return out;
  }

 private:
  void addText(const char* name, const std::string& labels, const std::string& value) {
    for (Family& f : families_)
      if (std::string_view(f.name) == name)
        f.samples.push_back(std::string(name) + '{' + labels + "} " + value);
  }
  std::vector<Family> families_;
};

// The paths-skipped line of a record, 0 when it has none (the log writes it only when not 0).
std::int64_t pathsSkipped(LogReader& reader, unsigned record) {
  const RecordIndexEntry& e = reader.index()[record];
  const std::int64_t end = reader.recordEnd(record);
  std::ifstream& in = reader.logStream();
  in.clear();
  in.seekg(e.offset);
  const std::string tag(changelog::totalsTags[changelog::tagPathsSkipped].tag);
  std::string line;
  while (in.tellg() >= 0 && in.tellg() < end && std::getline(in, line))
    if (line.starts_with(tag)) return lognumbers::integer(std::string_view(line).substr(tag.size())).value_or(0);
  return 0;
}

// False when the log could not be read.
bool addLogGauges(Gauges& g, const std::string& labels, const std::string& log) {
  const bool readable = withLog(log, [&](LogReader& reader) {
    const unsigned held = reader.recordsHeld();
    g.add("mura_records", labels, held);
    if (held == 0) return;
    const RecordIndexEntry& e = reader.index()[held - 1];
    g.add("mura_record_timestamp_seconds", labels, e.time);
    if (e.bytesFree != -999) g.add("mura_bytes_free", labels, e.bytesFree);
    g.add("mura_files", labels, e.files);
    g.add("mura_directories", labels, e.directories);
    std::map<std::string, std::int64_t> kinds{{"new", 0}, {"absent", 0}, {"redated", 0}, {"resized", 0}};
    reader.forEachChangeIn(held - 1,
                           [&](const LogReader::FileChange& c) { ++kinds[std::string(changeKind(c.change))]; });
    for (const auto& [kind, n] : kinds) g.add("mura_changes", labels + ",kind=\"" + kind + "\"", n);
    g.add("mura_paths_skipped", labels, pathsSkipped(reader, held - 1));
  });
  g.add("mura_log_readable", labels, readable ? 1 : 0);
  return readable;
}

void addRunGauges(Gauges& g, const std::string& labels, const std::string& file) {
  const auto run = store::readRunOutcome(file);
  if (!run) return;
  for (const char* outcome : {"analyzed", "skipped", "failed"})
    g.add("mura_last_run_outcome", labels + ",outcome=\"" + outcome + "\"", run->outcome == outcome ? 1 : 0);
  g.add("mura_last_run_timestamp_seconds", labels, run->started);
  g.addSeconds("mura_last_run_duration_seconds", labels, run->milliseconds);
}

}  // namespace

std::optional<std::string> metricsText(bool& allRead) {
  allRead = true;
  const std::string folder = store::dataDirectory();
  if (folder.empty() || !store::changeDirectory(folder)) {
    std::fprintf(stderr, "mura-cli: cannot enter the data folder %s\n", folder.c_str());
    return std::nullopt;
  }
  Gauges g;
  for (const store::DriveMapping& m : store::driveMap()) {
    const std::string labels =
        "drive=\"" + std::string(1, m.letter) + "\",root=\"" + labelValue(m.root) + "\"";
    const store::DriveFiles files = driveFilesOf(m.letter, folder);
    if (store::fileExists(files.log))
      allRead = addLogGauges(g, labels, files.log) && allRead;
    else
      g.add("mura_records", labels, 0);
    addRunGauges(g, labels, files.runOutcome);
  }
  return g.text();
}

bool writeMetricsFile(const std::string& path, const std::string& text) {
  if (store::replaceFileContents(path, text)) return true;
  std::fprintf(stderr, "mura-cli: %s: the metrics could not be written there\n", path.c_str());
  return false;
}

std::string fromHere(const std::string& path) {
  return path.empty() || path.front() == '/' ? path : store::currentDirectory() + "/" + path;
}

int metrics(const ReportOptions& call) {
  // The file is named from where mura-cli was started, before the data folder is entered.
  const std::string output = fromHere(call.output);
  bool allRead = true;
  const auto text = metricsText(allRead);
  if (!text) return 1;
  if (!output.empty()) {
    if (!writeMetricsFile(output, *text)) return 1;
  } else {
    reportOutput() << *text;
    if (finishReport() != 0) return 1;
  }
  return allRead ? 0 : 1;
}

}  // namespace mura::cli
