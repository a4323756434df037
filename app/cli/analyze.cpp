// mura-cli analyze [LETTERS] [--changes] [--quiet] [--format ...]: the Analyze command without
// the full-screen interface, for cron. The data files are kept in the data folder, as the full-screen
// program keeps them. A drive that stops on a fatal error ends only its own run: the drives after it
// are analyzed all the same.
//
// One line per drive on standard output:
//   C: /srv/data: analyzed, 2 new, 1 absent, 0 re-dated, 1 resized, 5120 files, 310 directories
//   D: /mnt/usb: skipped, not present
// --changes adds the changes of each new record below its drive's line, by host path; --quiet leaves
// out the lines of the drives analyzed, so that a run that went well prints nothing. NDJSON gives one
// object per drive for the run's outcome, after one per change of its new record with --changes.
#include <cstdio>
#include <memory>
#include <string>

#include "analysis/analysis_run.h"
#include "app/cli/commands.h"
#include "app/cli/log_files.h"
#include "app/cli/metrics.h"
#include "app/cli/report_fields.h"
#include "app/cli/report_options.h"
#include "app/cli/standard_output.h"
#include "reports/change_sizes.h"
#include "reports/log_dates.h"
#include "reports/log_reader.h"
#include "store/change_log_format.h"
#include "store/drive_file_set.h"
#include "store/drives.h"
#include "store/files.h"

namespace mura::cli {

namespace {

// Why a drive was not analyzed, in a few words; empty for an analyzed drive.
std::string reasonOf(const DriveOutcome& o) {
  switch (o.result) {
    case DriveOutcome::Result::analyzed:
      return {};
    case DriveOutcome::Result::notPresent:
      return "not present";
    case DriveOutcome::Result::otherTree:
      return "mapped to another tree than its log";
    case DriveOutcome::Result::otherFileSystem:
      return "another file system than its log at its root";
    case DriveOutcome::Result::unknownZone:
      return "its time zone is not known here";
    case DriveOutcome::Result::locked:
      return "being analyzed by another run";
    case DriveOutcome::Result::fatal:
      return analysisProblem(o.message, o.letter);
  }
  return {};
}

// Directories left as they were stored (unreadable, under a mount, too long a path) or left out by the
// exclude rules, and files left out by them: a word for each.
std::string skippedText(std::int64_t skipped, std::int64_t filesSkipped) {
  std::string text;
  if (filesSkipped != 0)
    text += ", " + std::to_string(filesSkipped) + (filesSkipped == 1 ? " file skipped" : " files skipped");
  if (skipped != 0)
    text += ", " + std::to_string(skipped) + (skipped == 1 ? " path skipped" : " paths skipped");
  return text;
}

std::string driveLine(const DriveOutcome& o) {
  std::string line = std::string(1, o.letter) + ": " +
                     (o.hostRoot.empty() ? "(not mapped)" : tsvField(o.hostRoot)) + ": " + outcomeWord(o);
  if (o.result != DriveOutcome::Result::analyzed) return line + ", " + tsvField(reasonOf(o));
  return line + ", " + std::to_string(o.newFiles) + " new, " + std::to_string(o.absentFiles) + " absent, " +
         std::to_string(o.redated) + " re-dated, " + std::to_string(o.resized) + " resized, " +
         std::to_string(o.files) + " files, " + std::to_string(o.directories) + " directories" +
         skippedText(o.pathsSkipped, o.filesSkipped);
}

// The record the run appended to an analyzed drive's log (in the data folder, now current).
class NewRecord {
 public:
  explicit NewRecord(char letter)
      : reader_(driveFileSet().nameFor(DriveFileSet::log, letter)),
        held_(reader_.recordsHeld()),
        tree_(logTree(reader_.logName())) {}
  // The tree the log was made from, as its root file names it.
  const LogTree& tree() const { return tree_; }
  // "record" and "date", null when there is none.
  void put(Json& object) {
    if (held_ == 0) {
      object["record"] = nullptr;
      object["date"] = nullptr;
    } else {
      putRecord(object, held_ - 1, time());
    }
  }
  unsigned number() const { return held_ - 1; }
  std::int64_t time() { return reader_.index()[held_ - 1].time; }
  // Each change with its file's size when known.
  void forEachChange(const std::function<void(const loglines::ChangeLine&, std::optional<std::uint64_t>)>& visit) {
    if (held_ == 0) return;
    ChangeSizes sizes(reader_);
    reader_.forEachChangeIn(held_ - 1, [&](const LogReader::FileChange& c) { visit(c.change, sizes.sizeOf(c)); });
  }

 private:
  LogReader reader_;
  unsigned held_;
  LogTree tree_;
};

// "record" and "date" of the drive's new record; null for a drive that was not analyzed.
void putNewRecord(Json& object, const DriveOutcome& o) {
  if (o.result == DriveOutcome::Result::analyzed) {
    NewRecord(o.letter).put(object);
  } else {
    object["record"] = nullptr;
    object["date"] = nullptr;
  }
}

// A drive's outcome as an NDJSON object, after the changes of its new record with --changes.
void writeEvents(std::ostream& out, const DriveOutcome& o, bool changes) {
  const bool analyzed = o.result == DriveOutcome::Result::analyzed;
  // The run's tree: the one the letter maps to, analyzed or not.
  const LogTree run{o.letter, {}, o.hostRoot.empty() ? std::nullopt : std::optional(o.hostRoot), {}};
  Json event = eventHead("analysis", run);
  event["outcome"] = outcomeWord(o);
  const std::string reason = reasonOf(o);
  putText(event, "reason", reason.empty() ? std::nullopt : std::optional<std::string>(reason));
  if (analyzed && changes) {
    NewRecord record(o.letter);
    record.put(event);
    record.forEachChange([&](const loglines::ChangeLine& c, std::optional<std::uint64_t> size) {
      writeJsonLine(out, changeEvent(record.tree(), record.number(), record.time(), c, size));
    });
  } else {
    putNewRecord(event, o);
  }
  event["started"] = formatIsoDate(o.started);
  event["seconds"] = static_cast<double>(o.milliseconds) / 1000.0;
  // A drive that was not analyzed has no counts.
  const auto count = [&](std::int64_t n) { return analyzed ? Json(n) : Json(nullptr); };
  event["new"] = count(o.newFiles);
  event["absent"] = count(o.absentFiles);
  event["redated"] = count(o.redated);
  event["resized"] = count(o.resized);
  event["files"] = count(o.files);
  event["directories"] = count(o.directories);
  event["skipped"] = count(o.pathsSkipped);
  writeJsonLine(out, event);
}

// Without letters: every drive MURA_DRIVES names (one that is missing is skipped, as if named), or
// of the default map every drive that is present, since there an unplugged disk is no failure.
std::string mapLetters() {
  std::string letters;
  const bool given = store::driveMapGiven();
  for (const store::DriveMapping& m : store::driveMap())
    if (given || (m.mounted && store::rootStateOf(m.letter) == store::RootState::present))
      letters += m.letter;
  return letters;
}

std::string changeText(const LogTree& tree, const loglines::ChangeLine& c) {
  std::string text = "  " + std::string(changeKind(c));
  if (c.tag == changelog::tagBytes)
    text += " " + std::string(c.value);
  const auto host = hostOf(tree, c.path);
  return text + " " + tsvField(host ? std::string_view(*host) : c.path);
}

}  // namespace

int analyze(const ReportOptions& options) {
  const std::string metricsFile = fromHere(options.metrics);
  const std::string letters = options.letters.empty() ? mapLetters() : options.letters;
  if (letters.empty()) {
    std::fputs("mura-cli: no drive to analyze: the drive map holds none that is present\n", stderr);
    return 3;
  }
  auto outcomes = analyzeDrives(letters, AnalyzeOptions{.fatalEndsDrive = true});
  if (!outcomes) {
    const std::string folder = store::dataDirectory();
    std::fprintf(stderr, "mura-cli: %s: cannot enter the data folder\n", folder.c_str());
    return 1;
  }
  // The full-screen command passes over letters that are not drives; a script should hear of them.
  for (const DriveOutcome& o : *outcomes)
    if (o.result == DriveOutcome::Result::notPresent && o.hostRoot.empty())
      std::fprintf(stderr, "mura-cli: drive %c: is not present, skipped\n", o.letter);

  int status = exitStatusOf(*outcomes);
  if (!metricsFile.empty()) {
    bool allRead = true;
    const auto text = metricsText(allRead);
    if ((!text || !writeMetricsFile(metricsFile, *text) || !allRead) && status != 1) status = 1;
  }
  // A quiet run that went well prints nothing at all, not even an empty document or a header row.
  if (options.quiet && status == 0) return options.exitCode && loggedChanges(*outcomes) ? 4 : 0;

  std::ostream& out = reportOutput();
  std::optional<TsvWriter> tsv;
  if (options.format == Format::tsv) {
    std::vector<std::string> columns{"drive"};
    if (options.changes) {
      columns.insert(columns.end(), {"outcome", "reason"});
      columns.insert(columns.end(), changeColumns.begin(), changeColumns.end());
    } else {
      columns.insert(columns.end(), {"root", "outcome", "reason", "new", "absent", "redated", "resized",
                                     "files", "directories"});
    }
    tsv.emplace(out, columns);
  }
  JsonStream json(out);
  if (options.format == Format::json) json.open(Json::object(), "drives");
  for (const DriveOutcome& o : *outcomes) {
    const bool analyzed = o.result == DriveOutcome::Result::analyzed;
    if (options.quiet && analyzed) continue;
    const std::string letter(1, o.letter);
    if (options.format == Format::ndjson) {
      writeEvents(out, o, options.changes);
    } else if (options.format == Format::text) {
      out << driveLine(o) << '\n';
      if (options.changes && analyzed) {
        NewRecord record(o.letter);
        record.forEachChange([&](const loglines::ChangeLine& c, std::optional<std::uint64_t>) {
          out << changeText(record.tree(), c) << '\n';
        });
      }
    } else if (tsv && options.changes) {
      // A drive that was not analyzed has a row of its own, without a change, as it has a line in
      // the text: otherwise a quiet run would print the header alone for it.
      if (!analyzed) {
        std::vector<std::string> row{letter, outcomeWord(o), tsvField(reasonOf(o))};
        row.resize(3 + changeColumns.size());
        tsv->row(row);
      } else {
        NewRecord record(o.letter);
        record.forEachChange([&](const loglines::ChangeLine& c, std::optional<std::uint64_t> size) {
          std::vector<std::string> row{letter, outcomeWord(o), ""};
          appendChangeFields(row, record.tree(), c, size);
          tsv->row(row);
        });
      }
    } else if (tsv) {
      tsv->row({letter, tsvField(o.hostRoot), outcomeWord(o), tsvField(reasonOf(o)),
                std::to_string(o.newFiles), std::to_string(o.absentFiles), std::to_string(o.redated),
                std::to_string(o.resized), std::to_string(o.files), std::to_string(o.directories)});
    } else {
      Json d;
      d["drive"] = letter;
      putText(d, "root", o.hostRoot.empty() ? std::nullopt : std::optional<std::string>(o.hostRoot));
      d["outcome"] = outcomeWord(o);
      const std::string reason = reasonOf(o);
      putText(d, "reason", reason.empty() ? std::nullopt : std::optional<std::string>(reason));
      putNewRecord(d, o);
      d["new"] = o.newFiles;
      d["absent"] = o.absentFiles;
      d["redated"] = o.redated;
      d["resized"] = o.resized;
      d["files"] = o.files;
      d["directories"] = o.directories;
      d["skipped"] = o.pathsSkipped;
      d["files_skipped"] = o.filesSkipped;
      if (!options.changes) {
        json.item(d);
        continue;
      }
      json.open(d, "changes");
      if (analyzed) {
        NewRecord record(o.letter);
        record.forEachChange([&](const loglines::ChangeLine& c, std::optional<std::uint64_t> size) {
          json.item(changeJson(record.tree(), c, size));
        });
      }
      json.close();
    }
  }
  if (options.format == Format::json) json.close();
  const int written = finishReport();
  if (status != 0 || written != 0) return status != 0 ? status : written;
  // --exit-code: 4 tells a run that logged changes from one that logged none.
  return options.exitCode && loggedChanges(*outcomes) ? 4 : 0;
}

}  // namespace mura::cli
