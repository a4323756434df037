// mura-cli excluded LETTER [--format text|tsv|json]: what the exclude rules leave out of a drive,
// found by walking it as its next analysis would, storing nothing. One line per directory or file left
// out, with the pattern that decided, then the counts:
//   directory  /home/ann/.cache/  MURA.EXC line 2: /home/*/.cache/
//   C: /: 1 directory and 0 files left out by 3 patterns
#include <cstdio>
#include <optional>
#include <string>

#include "analysis/excluded_walk.h"
#include "app/cli/commands.h"
#include "app/cli/standard_output.h"
#include "app/cli/report_options.h"
#include "app/cli/report_output.h"
#include "store/files.h"

namespace mura::cli {

namespace {

std::string plural(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string where(const ExcludePattern* p) {
  return p ? p->file + " line " + std::to_string(p->line) : std::string();
}

}  // namespace

// Enters the data folder, walks the drive and reports what the walk hands over. Text and TSV rows
// go out while the walk runs; JSON items are collected first, because the document puts the walk's
// totals ahead of them.
int listExcluded(char letter, Format format) {
  const std::string folder = store::dataDirectory();
  if (folder.empty() || !store::changeDirectory(folder)) {
    std::fprintf(stderr, "mura-cli: cannot enter the data folder %s\n", folder.c_str());
    return 1;
  }
  std::ostream& out = reportOutput();
  std::optional<TsvWriter> tsv;
  if (format == Format::tsv)
    tsv.emplace(out, std::vector<std::string>{"kind", "path", "file", "line", "pattern"});
  Json items = Json::array();
  const ExcludedWalk walk = walkExcluded(letter, {}, [&](const LeftOutItem& item) {
    const char* kind = item.directory ? "directory" : "file";
    // The trailing slash marks a directory in every format, so /home/ann/.cache is reported as
    // /home/ann/.cache/.
    const std::string path = item.directory ? item.hostPath + '/' : item.hostPath;
    const std::string pattern = item.pattern ? item.pattern->text : std::string();
    switch (format) {
      case Format::text:
        // Both words are padded to 11 characters, 9 + 2 and 4 + 7, so that the paths line up.
        out << (item.directory ? "directory  " : "file       ") << tsvField(path) << "  "
            << where(item.pattern) << ": " << tsvField(pattern) << '\n';
        break;
      case Format::tsv:
        // tsv holds a writer here because it was filled above for this same format. An item
        // without a pattern passes no line number, while the JSON form gives 0.
        tsv->row({kind, tsvField(path), tsvField(item.pattern ? item.pattern->file : ""),
                  tsvField(item.pattern ? std::optional<std::int64_t>(item.pattern->line) : std::nullopt),
                  tsvField(pattern)});
        break;
      default: {  // json: the command takes no other form
        Json j;
        j["kind"] = kind;
        putText(j, "path", std::string_view(path));
        putText(j, "file", std::string_view(item.pattern ? item.pattern->file : std::string()));
        j["line"] = item.pattern ? item.pattern->line : 0;
        putText(j, "pattern", std::string_view(pattern));
        items.push_back(std::move(j));
        break;
      }
    }
  });
  // Rows written before the walk stopped are still finished, but the status comes from the walk
  // and not from finishReport: 1 when refused, 3 otherwise. No totals follow.
  if (walk.result != ExcludedWalk::Result::walked) {
    std::fprintf(stderr, "mura-cli: %s\n", walk.message.c_str());
    finishReport();
    return walk.result == ExcludedWalk::Result::refused ? 1 : 3;
  }
  // The totals close the text and go into the JSON document. TSV gets none, as a totals row would
  // not fit its columns of kind, path, file, line and pattern.
  if (format == Format::text) {
    out << letter << ": " << tsvField(walk.hostRoot) << ": "
        << plural(walk.directories, "directory", "directories") << " and "
        << plural(walk.files, "file", "files") << " left out by "
        << plural(static_cast<std::int64_t>(walk.patterns), "pattern", "patterns") << '\n';
  } else if (format != Format::tsv) {
    Json doc;
    doc["drive"] = std::string(1, letter);
    putText(doc, "root", std::string_view(walk.hostRoot));
    doc["patterns"] = walk.patterns;
    doc["directories"] = walk.directories;
    doc["files"] = walk.files;
    // items is not used after this, so its array is moved into the document.
    doc["left_out"] = std::move(items);
    writeJson(out, doc);
  }
  return finishReport();
}

int excluded(const ReportOptions& call) {
  return listExcluded(call.letter, call.format);
}

}  // namespace mura::cli
