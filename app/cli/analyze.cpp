// mura-cli analyze LETTERS [--changes] [--quiet] [--format text|tsv|json]: the Analyze command without
// the full-screen interface, for cron. The data files are kept in the data folder, as the full-screen
// program keeps them. A drive that stops on a fatal error ends only its own run: the drives after it
// are analyzed all the same.
//
// One line per drive on standard output:
//   C: /srv/data: analyzed, 2 new, 1 absent, 0 re-dated, 1 resized, 5120 files, 310 directories
//   D: /mnt/usb: skipped, not present
// --changes adds the changes of each new record below its drive's line, by host path; --quiet leaves
// out the lines of the drives analyzed, so that a run that went well prints nothing.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "analysis/analysis_run.h"
#include "app/cli/commands.h"
#include "app/cli/lf_output.h"
#include "app/cli/log_files.h"
#include "app/cli/report_fields.h"
#include "app/cli/report_options.h"
#include "reports/log_reader.h"
#include "store/drive_file_set.h"
#include "store/files.h"

namespace mura::cli {

namespace {

const char* outcomeWord(const DriveOutcome& o) {
  switch (o.result) {
    case DriveOutcome::Result::analyzed:
      return "analyzed";
    case DriveOutcome::Result::fatal:
      return "failed";
    default:
      return "skipped";
  }
}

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

// Directories left as they were stored (unreadable, under a mount, too long a path): a word for them.
std::string skippedText(std::int64_t skipped) {
  if (skipped == 0) return {};
  return ", " + std::to_string(skipped) + (skipped == 1 ? " path skipped" : " paths skipped");
}

std::string driveLine(const DriveOutcome& o) {
  std::string line = std::string(1, o.letter) + ": " +
                     (o.hostRoot.empty() ? "(not mapped)" : tsvField(o.hostRoot)) + ": " + outcomeWord(o);
  if (o.result != DriveOutcome::Result::analyzed) return line + ", " + tsvField(reasonOf(o));
  return line + ", " + std::to_string(o.newFiles) + " new, " + std::to_string(o.absentFiles) + " absent, " +
         std::to_string(o.redated) + " re-dated, " + std::to_string(o.resized) + " resized, " +
         std::to_string(o.files) + " files, " + std::to_string(o.directories) + " directories" +
         skippedText(o.pathsSkipped);
}

// The drive's log in the data folder, now current.
std::string logOf(char letter) {
  return driveFileSet().nameFor(DriveFileSet::log, letter);
}

// The changes of the drive's newest record.
void forEachNewChange(char letter, const std::function<void(const loglines::ChangeLine&)>& visit) {
  LogReader reader(logOf(letter));
  if (const unsigned held = reader.recordsHeld(); held > 0) reader.forEachChangeIn(held - 1, visit);
}

std::string changeText(const LogTree& tree, const loglines::ChangeLine& c) {
  std::string text = "  " + std::string(changeKind(c));
  if (const auto size = sizeChange(c))
    text += " " + std::string(*size > 0 ? "+" : "") + std::to_string(*size);
  const auto host = hostOf(tree, c.path);
  return text + " " + tsvField(host ? std::string_view(*host) : c.path);
}

}  // namespace

int analyze(const ReportOptions& options) {
  auto outcomes = analyzeDrives(options.letters, AnalyzeOptions{.fatalEndsDrive = true});
  if (!outcomes) {
    const std::string folder = store::dataDirectory();
    std::fprintf(stderr, "mura-cli: %s: cannot enter the data folder\n", folder.c_str());
    return 1;
  }
  // The full-screen command passes over letters that are not drives; a script should hear of them.
  for (const DriveOutcome& o : *outcomes)
    if (o.result == DriveOutcome::Result::notPresent && o.hostRoot.empty())
      std::fprintf(stderr, "mura-cli: drive %c: is not present, skipped\n", o.letter);

  // A quiet run that went well prints nothing at all, not even an empty document or a header row.
  const int status = exitStatusOf(*outcomes);
  if (options.quiet && status == 0) return 0;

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
    const LogTree tree = analyzed ? logTree(logOf(o.letter)) : LogTree{};
    if (options.format == Format::text) {
      out << driveLine(o) << '\n';
      if (options.changes && analyzed)
        forEachNewChange(o.letter,
                         [&](const loglines::ChangeLine& c) { out << changeText(tree, c) << '\n'; });
    } else if (tsv && options.changes) {
      // A drive that was not analyzed has a row of its own, without a change, as it has a line in
      // the text: otherwise a quiet run would print the header alone for it.
      if (!analyzed) {
        std::vector<std::string> row{letter, outcomeWord(o), tsvField(reasonOf(o))};
        row.resize(3 + changeColumns.size());
        tsv->row(row);
      } else {
        forEachNewChange(o.letter, [&](const loglines::ChangeLine& c) {
          std::vector<std::string> row{letter, outcomeWord(o), ""};
          appendChangeFields(row, tree, c);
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
      d["new"] = o.newFiles;
      d["absent"] = o.absentFiles;
      d["redated"] = o.redated;
      d["resized"] = o.resized;
      d["files"] = o.files;
      d["directories"] = o.directories;
      d["skipped"] = o.pathsSkipped;
      if (!options.changes) {
        json.item(d);
        continue;
      }
      json.open(d, "changes");
      if (analyzed)
        forEachNewChange(o.letter, [&](const loglines::ChangeLine& c) { json.item(changeJson(tree, c)); });
      json.close();
    }
  }
  if (options.format == Format::json) json.close();
  const int written = finishReport();
  return status != 0 ? status : written;
}

}  // namespace mura::cli
