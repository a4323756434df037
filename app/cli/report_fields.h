#pragma once
// The fields of mura-cli's machine-readable reports that more than one command writes, named once
// (the manual lists them all):
//   record       the record's number, 1 for the first
//   date         the moment of the analysis, ISO 8601 with its offset (2024-03-01T08:00:00+01:00)
//   kind         new, absent, redated or resized
//   attributes   the attribute letters of the change line (A archive, H hidden, R read-only,
//                S system), blanks dropped
//   size         the file's size in bytes: now for a new, re-dated or resized file, as last stored for
//                an absent one; null (empty) where the record has no sizes (made before the size file)
//   size_change  the change of the file's size: + its size (new), - its last size (absent), 0
//                (redated), the signed difference the log holds (resized); null where not known
//   path         the stored path without drive, "\dir\name", names in their stored form
//   host         the host path under the root of the tree the log was made from (its root file),
//                with the stored escapes of names undone and the aliases of long directory paths
//                replaced by the paths they stand for; null (empty) when that tree is not known (no
//                sound root file) or a name is shortened
// NDJSON objects stand alone: each opens with
//   event        "change", "analysis" (analyze: the outcome of one drive's run) or "growth"
//   hostname     the machine's name, so that lines shipped from many machines stay apart
//   drive, root  the drive letter and its tree: the one the log was made from, or for "analysis" the
//                one the letter maps to (null when none)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cli/report_output.h"
#include "reports/file_growth.h"
#include "reports/log_lines.h"
#include "store/path_aliases.h"

namespace mura::cli {

// The drive letter of a log's name (the fifth character of MURAC.LOG), upper case; 0 when none.
char logDrive(const std::string& logName);
// The tree a log was made from: the drive letter of its name, the host root that the root file
// beside it names (MURAC.ROT), whatever the drive map says today (no root when that file is missing,
// for a log older than it, or damaged), and the aliases of its long directory paths (MURAC.ALS).
struct LogTree {
  char drive = 0;
  std::string rootFile;
  std::optional<std::string> root;
  store::PathAliases aliases;
};
LogTree logTree(const std::string& logName);
// The host path of a stored path without drive ("\src\" or "\src\new.c"). A path below an alias of a
// long directory path gives the host path the alias stands for.
std::optional<std::string> hostOf(const LogTree& tree, std::string_view storedPath);
// True for a path given as a host path, false for the stored form ("\dir\name" or "C:\dir\name").
bool isHostForm(const std::string& asked);
// A path as the user gives it, in the stored form without drive that change lines give: a host path
// of the tree the log was made from (also below an alias), or the stored form itself; nullopt for a
// host path outside that tree, or when the tree is not known.
std::optional<std::string> storedPathOf(const LogTree& tree, const std::string& asked);

// A document's head: "log" (the file read) and "drive" (its letter, or null).
Json logDocument(const std::string& logName);

// "record" and "date".
void putRecord(Json& object, unsigned recordNumber, std::int64_t time);
std::vector<std::string> recordFields(unsigned recordNumber, std::int64_t time);

// "from" and "to" of a span of growth: each a "record" and its "date", null for a log without records
// (last 0). The record numbers count from 1 here.
void putSpan(Json& object, unsigned baseline, std::int64_t baselineTime, unsigned last, std::int64_t lastTime);

// "path" and "host".
void putPath(Json& object, const LogTree& tree, std::string_view storedPath);
std::vector<std::string> pathFields(const LogTree& tree, std::string_view storedPath);

// The "kind" of a change line.
std::string_view changeKind(const loglines::ChangeLine& change);

// kind, attributes, size, size_change, path, host; size is the file's size when known
// (reports/change_sizes.h).
Json changeJson(const LogTree& tree, const loglines::ChangeLine& change, std::optional<std::uint64_t> size);
inline const std::vector<std::string> changeColumns{"kind", "attributes", "size", "size_change", "path", "host"};
void appendChangeFields(std::vector<std::string>& row, const LogTree& tree, const loglines::ChangeLine& change,
                        std::optional<std::uint64_t> size);

// A file of the files' growth, as its last change in the span with the change summed over the span:
// kind, size, size_change, path, host.
Json fileGrowthJson(const LogTree& tree, const FileGrowthRow& row);
inline const std::vector<std::string> fileGrowthColumns{"kind", "size", "size_change", "path", "host"};
void appendFileGrowthFields(std::vector<std::string>& row, const LogTree& tree, const FileGrowthRow& file);

// The head of an NDJSON object.
Json eventHead(std::string_view event, const LogTree& tree);
// A change as an NDJSON object: the head, record and date, and the fields of changeJson.
Json changeEvent(const LogTree& tree, unsigned recordNumber, std::int64_t time, const loglines::ChangeLine& change,
                 std::optional<std::uint64_t> size);

// A directory of a ranking: path, host, files, bytes. The directory is given as the path list holds
// it ("C:\dir\"); the path is written without its drive, as change lines give it.
Json directoryJson(const LogTree& tree, std::string_view directory, std::int64_t files, std::int64_t bytes);
void appendDirectoryFields(std::vector<std::string>& row, const LogTree& tree, std::string_view directory,
                           std::int64_t files, std::int64_t bytes);

// Each row of a growth report's two rankings, with the ranking's name and the row's rank from 1.
template <class Row, class Visit>
void forEachRanked(const std::vector<Row>& grown, const std::vector<Row>& shrunk, Visit visit) {
  for (const auto& [ranking, rows] : {std::pair{"growth", &grown}, std::pair{"shrinkage", &shrunk}})
    for (std::size_t i = 0; i < rows->size(); ++i) visit(ranking, i + 1, (*rows)[i]);
}

}  // namespace mura::cli
