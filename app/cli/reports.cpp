// mura-cli summary, dirs, print and history. The text form is the report of the full-screen program
// with LF line ends; --format tsv|json gives the same facts in the fields of report_fields.h. The
// reader's fatal texts go to standard error, naming the file (log_files.h), with exit status 1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

#include "app/cli/commands.h"
#include "app/cli/log_files.h"
#include "app/cli/report_fields.h"
#include "app/cli/report_options.h"
#include "app/cli/standard_output.h"
#include "reports/change_sizes.h"
#include "reports/log_reader.h"
#include "reports/log_summary.h"
#include "reports/path_summary.h"
#include "reports/print_log.h"
#include "reports/stored_files.h"
#include "reports/subtree_summary.h"
#include "store/change_log_format.h"
#include "store/drives.h"
#include "store/files.h"

namespace mura::cli {

namespace {

// An absent value becomes JSON null, so that an unknown figure can be told from a true zero.
Json number(std::optional<std::int64_t> v) {
  return v ? Json(*v) : Json(nullptr);
}

// "-999" is the log's word for a free space that could not be read.
std::optional<std::int64_t> bytesFree(const RecordIndexEntry& e) {
  // Made absent here, the marker can neither be printed as a size nor enter the subtraction in
  // change().
  if (e.bytesFree == -999) return std::nullopt;
  return e.bytesFree;
}

// The text is parsed back, so that the JSON number has the same digits as the percent_unused
// column of the TSV form.
double percent(const RecordIndexEntry& e) {
  // The log's own two-decimal form, not the single float's binary digits.
  return std::strtod(changelog::percentText(e.percentUnused).c_str(), nullptr);
}

// The fields of a record that summary and print share.
Json recordTotals(unsigned recordNumber, const RecordIndexEntry& e) {
  Json r;
  putRecord(r, recordNumber, e.time);
  r["bytes_free"] = number(bytesFree(e));
  r["percent_unused"] = percent(e);
  r["files"] = e.files;
  r["directories"] = e.directories;
  return r;
}

// Unknown on either side gives an unknown difference: 500 now and 700 before give -200, but an
// unreadable value before gives nothing, where subtracting the raw -999 would give 1499.
std::optional<std::int64_t> change(std::optional<std::int64_t> now, std::optional<std::int64_t> before) {
  if (!now || !before) return std::nullopt;
  return *now - *before;
}

}  // namespace

// The text form is left whole to writeLogSummary. The other formats walk the whole index, not just
// the selected records, because each row also needs the figures of the record before it.
int summary(const ReportOptions& options) {
  auto reader = openLog(options.log);
  std::ostream& out = reportOutput();
  const auto& index = reader->index();
  const std::vector<bool> selected = selectedRecords(index, options);
  if (options.format == Format::text) {
    writeLogSummary(*reader, out, LineEnd::lf, &selected);
    return finishReport();
  }
  JsonStream json(out);
  if (options.format == Format::json) json.open(logDocument(reader->logName()), "records");
  std::optional<TsvWriter> tsv;
  if (options.format == Format::tsv)
    tsv.emplace(out, std::vector<std::string>{"record", "date", "bytes_free", "percent_unused", "files",
                                              "directories", "bytes_free_change", "files_change", "changed"});
  // Stays null up to the first record held, whose two change fields are therefore empty or null
  // and not 0.
  const RecordIndexEntry* previous = nullptr;
  for (unsigned i = 0; i < index.size(); ++i) {
    const RecordIndexEntry& e = index[i];
    // Entries that hold no record are passed over before previous is touched, so a difference
    // reaches across them: with entry 4 empty, record 5 is compared with record 3.
    if (!holdsRecord(e)) continue;
    if (!selected[i]) {
      previous = &e;  // the differences stay those from the record before
      continue;
    }
    // Each difference is worked out by itself: an unreadable free space empties this one, while
    // the change in files is still given.
    const auto freeChange = previous ? change(bytesFree(e), bytesFree(*previous)) : std::nullopt;
    const auto filesChange = previous ? std::optional<std::int64_t>(e.files - previous->files) : std::nullopt;
    if (tsv) {
      auto row = recordFields(i, e.time);
      row.insert(row.end(), {tsvField(bytesFree(e)), changelog::percentText(e.percentUnused),
                             std::to_string(e.files), std::to_string(e.directories), tsvField(freeChange),
                             tsvField(filesChange), std::to_string(e.changes)});
      tsv->row(row);
    } else {
      Json r = recordTotals(i, e);
      r["bytes_free_change"] = number(freeChange);
      r["files_change"] = number(filesChange);
      r["changed"] = e.changes;
      json.item(r);
    }
    previous = &e;
  }
  if (!tsv) json.close();
  return finishReport();
}

// Four ways out: the plain text listing is ranked and written by writePathSummary, while subtree
// text, TSV and JSON share one ranked list that is made here.
int dirs(const ReportOptions& options) {
  // Subtrees are ranked by bytes unless asked otherwise, as disk-usage browsers do.
  const std::string by = options.by.empty() ? "bytes" : options.by;
  auto reader = openLog(options.log);
  std::ostream& out = reportOutput();
  const PathOrder order = by == "files" ? PathOrder::byFiles : PathOrder::byBytes;
  if (options.format == Format::text && !options.subtree) {
    writePathSummary(*reader, out, LineEnd::lf, order);
    return finishReport();
  }
  // Both calls return the same entry type, so everything below serves either ranking; only the
  // meaning of the totals differs, a subtree counting what lies below it as well.
  const std::vector<PathSummaryEntry> entries =
      options.subtree ? rankedSubtrees(*reader, order) : rankedPaths(*reader, order);
  if (options.format == Format::text) {
    writeSubtreeSummary(entries, out, LineEnd::lf, reader->aliases());
    return finishReport();
  }
  const LogTree tree = logTree(reader->logName());
  // The analysis ranked: the last record, whose path list this is.
  const unsigned held = reader->recordsHeld();
  if (options.format == Format::tsv) {
    // Its record and date close every row, after the columns scripts already cut.
    const std::vector<std::string> analysis =
        held > 0 ? recordFields(held - 1, reader->index()[held - 1].time) : std::vector<std::string>{"", ""};
    TsvWriter tsv(out, {"path", "host", "files", "bytes", "record", "date"});
    for (const auto& e : entries) {
      std::vector<std::string> row;
      appendDirectoryFields(row, tree, e.path, e.files, e.bytes);
      row.insert(row.end(), analysis.begin(), analysis.end());
      tsv.row(row);
    }
    return finishReport();
  }
  Json head = logDocument(reader->logName());
  // The test also guards an unsigned subtraction: with no record held, held - 1 would wrap to the
  // largest unsigned value and index far outside the list.
  if (held > 0) {
    putRecord(head, held - 1, reader->index()[held - 1].time);
  } else {
    // The keys stay, as nulls, so that the head has the same fields for an empty log.
    head["record"] = nullptr;
    head["date"] = nullptr;
  }
  head["by"] = by;
  head["subtree"] = options.subtree;
  JsonStream json(out);
  json.open(head, "directories");
  for (const auto& e : entries) json.item(directoryJson(tree, e.path, e.files, e.bytes));
  json.close();
  return finishReport();
}

// One pass over the index serves all formats. A selected record without changes still appears in
// JSON, with its totals and an empty list, but leaves no row in TSV and no line in ndjson, where
// only changes are written.
int print(const ReportOptions& options) {
  auto reader = openLog(options.log);
  std::ostream& out = reportOutput();
  const auto& index = reader->index();
  const std::vector<bool> selected = selectedRecords(index, options);
  const LogTree tree = logTree(reader->logName());
  ChangeSizes sizes(*reader);
  JsonStream json(out);
  // The JSON form nests two levels: this list of records is opened once, and inside it each record
  // opens and closes its own list of changes. Every open needs its close, in that order.
  if (options.format == Format::json) json.open(logDocument(reader->logName()), "records");
  std::optional<TsvWriter> tsv;
  if (options.format == Format::tsv) {
    std::vector<std::string> columns{"record", "date"};
    columns.insert(columns.end(), changeColumns.begin(), changeColumns.end());
    tsv.emplace(out, columns);
  }
  for (unsigned i = 0; i < index.size(); ++i) {
    if (!selected[i] || !holdsRecord(index[i])) continue;
    const RecordIndexEntry& e = index[i];
    if (options.format == Format::text) {
      printRecord(*reader, out, LineEnd::lf, i);
    } else if (tsv) {
      reader->forEachChangeIn(i, [&](const LogReader::FileChange& c) {
        // Record and date are repeated on each row, so that a row can be read or sorted without
        // its neighbours.
        auto row = recordFields(i, e.time);
        appendChangeFields(row, tree, c.change, sizes.sizeOf(c));
        tsv->row(row);
      });
    } else if (options.format == Format::ndjson) {
      reader->forEachChangeIn(i, [&](const LogReader::FileChange& c) {
        writeJsonLine(out, changeEvent(tree, i, e.time, c.change, sizes.sizeOf(c)));
      });
    } else {
      json.open(recordTotals(i, e), "changes");
      reader->forEachChangeIn(
          i, [&](const LogReader::FileChange& c) { json.item(changeJson(tree, c.change, sizes.sizeOf(c))); });
      json.close();
    }
  }
  // Ends the outer list of records; the inner lists were closed in the loop.
  if (options.format == Format::json) json.close();
  return finishReport();
}

// Works in three steps: the path asked for is turned into the stored form, the history is
// collected in memory, and it goes to standard output only once the file is known. Each refusal on
// the way returns 1 with standard output still untouched.
int history(const ReportOptions& options) {
  auto reader = openLog(options.log);
  const LogTree tree = logTree(reader->logName());
  const char drive = tree.drive;
  const std::string& asked = options.path;
  if (isHostForm(asked) && !drive) {
    std::fprintf(stderr, "mura-cli: %s: the log's name names no drive (MURAX.LOG); give the path as \\dir\\name\n",
                 asked.c_str());
    return 1;
  }
  // A host path names a file of the tree the log was made from, wherever the letter maps today.
  if (isHostForm(asked) && !tree.root) {
    std::fprintf(stderr, "mura-cli: %s: the tree of the log is not known (%s: %s); give the path as \\dir\\name\n",
                 asked.c_str(), tree.rootFile.c_str(), store::fileExists(tree.rootFile) ? "damaged" : "no such file");
    return 1;
  }
  const auto stored = storedPathOf(tree, asked);
  if (!stored) {
    std::fprintf(stderr, "mura-cli: %s: not in the tree of drive %c: (%s)\n", asked.c_str(), drive,
                 tree.root->c_str());
    return 1;
  }
  const std::string& path = *stored;
  const std::vector<bool> selected = selectedRecords(reader->index(), options);
  // A record number beyond the selection counts as not selected, which keeps the lookup inside the
  // vector.
  auto keep = [&](unsigned record) { return record < selected.size() && selected[record]; };
  // Only the records from the first selected to the last selected are searched (none when none is).
  const auto firstKept = std::find(selected.begin(), selected.end(), true);
  // The base of the reverse iterator lies one past the last selected record, which gives the
  // half-open end directly. With records 2 and 4 selected out of 0 to 5, the range is 2 to 5, end
  // excluded; record 3 is searched too, and keep turns it away.
  const auto endKept = std::find(selected.rbegin(), selected.rend(), true).base();
  const RecordRange range = firstKept == selected.end()
                                ? RecordRange{0, 0}
                                : RecordRange{static_cast<unsigned>(firstKept - selected.begin()),
                                              static_cast<unsigned>(endKept - selected.begin())};

  // Held back until it is known that the file is one the drive has had.
  std::ostringstream buffer;
  // Counts the changes found for the path, whether or not they are shown; zero leads to the wider
  // search below.
  std::uint64_t logged = 0;
  ChangeSizes sizes(*reader);
  if (options.format == Format::text) {
    logged = reader->writeFileHistory(buffer, LineEnd::lf, path, keep, range);
  } else {
    JsonStream json(buffer);
    std::optional<TsvWriter> tsv;
    if (options.format == Format::tsv) {
      std::vector<std::string> columns{"record", "date"};
      columns.insert(columns.end(), changeColumns.begin(), changeColumns.end());
      tsv.emplace(buffer, columns);
    } else if (options.format == Format::json) {
      Json head = logDocument(reader->logName());
      putPath(head, tree, path);
      json.open(head, "changes");
    }
    // The callback sees the changes of the searched range only and writes those that pass keep.
    reader->forEachChangeOf(
        path,
        [&](const LogReader::FileChange& c) {
          // Counted before the filter: a file that changed only in record 3, when 2 and 4 are
          // selected, gives an empty report and not the message that it was never logged.
          ++logged;
          if (!keep(c.record)) return;
          if (tsv) {
            auto row = recordFields(c.record, c.time);
            appendChangeFields(row, tree, c.change, sizes.sizeOf(c));
            tsv->row(row);
          } else if (options.format == Format::ndjson) {
            writeJsonLine(buffer, changeEvent(tree, c.record, c.time, c.change, sizes.sizeOf(c)));
          } else {
            Json j;
            putRecord(j, c.record, c.time);
            // The fields of the change are merged in beside record and date, so that the item
            // stays one flat object.
            j.update(changeJson(tree, c.change, sizes.sizeOf(c)));
            json.item(j);
          }
        },
        range);
    if (options.format == Format::json) json.close();
  }
  // Changes outside the searched records count too before the file is said never to have been logged.
  const auto countOutside = [&](RecordRange outside) {
    // Empty ranges are skipped, as is the front one when the search began at record 0.
    if (outside.first < outside.end)
      reader->forEachChangeOf(
          path, [&](const LogReader::FileChange&) { ++logged; }, outside);
  };
  // The second search runs only when the first found nothing. For the range 2 to 5 it covers 0 to
  // 2 and then 5 onwards; with nothing selected the range is 0 to 0, and the second call covers
  // the whole log.
  if (logged == 0) {
    countOutside({0, range.first});
    countOutside({range.end, std::numeric_limits<unsigned>::max()});
  }
  // A file that never changed but is among the stored files is no error: its report has no changes
  // and the status is that of the write. The stored files are looked up only when the log had
  // nothing.
  if (logged == 0 && !storedFileExists(reader->pathListName(), reader->driveFileName(), drive, path)) {
    std::fprintf(stderr, "mura-cli: %s: never logged in %s and not among the drive's stored files\n",
                 path.c_str(), reader->logName().c_str());
    return 1;
  }
  // The first use of standard output in this command, after the last check that can refuse the
  // path.
  reportOutput() << buffer.str();
  return finishReport();
}

}  // namespace mura::cli
