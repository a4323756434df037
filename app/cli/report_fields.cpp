/*
 * Turns the changes, growth rows and directory sums of a log into JSON fields and TSV columns.
 * logTree comes first: the writers take its result to derive the host path that stands beside a
 * stored path. Changes, file growth and directories each have a pair of writers, one for JSON and
 * one for TSV, that give the same values in the same order, so a field added to one must go into
 * the other and into the header row. storedPathOf runs the lookup the other way, from a path the
 * user gives.
 */
#include "app/cli/report_fields.h"

#include "reports/change_sizes.h"
#include "reports/directory_paths.h"
#include "reports/log_aliases.h"
#include "reports/log_dates.h"
#include "store/change_log_format.h"
#include "store/drive_commit.h"
#include "store/drive_root_file.h"
#include "store/drives.h"
#include "store/log_numbers.h"
#include "store/path_aliases.h"
#include "store/system_services.h"

namespace mura::cli {

namespace {

constexpr std::string_view kindNames[] = {"absent", "resized", "new", "redated"};  // change tag order

std::string attributeLetters(std::string_view field) {
  std::string letters;
  for (char c : field)
    if (c != ' ') letters.push_back(c);
  return letters;
}

// A tag outside 0 to 3 gives an empty name instead of an index past the table: 2 is "new", 4 is
// "".
std::string_view kindOf(int tag) {
  return tag >= 0 && tag < 4 ? kindNames[tag] : std::string_view();
}

}  // namespace

std::string_view changeKind(const loglines::ChangeLine& change) {
  return kindOf(change.tag);
}

char logDrive(const std::string& logName) {
  return driveOfLogName(logName);
}

namespace {

// The stored path without drive of a host path that lies below an alias of the tree, or nullopt.
std::optional<std::string> storedBelowAlias(const LogTree& tree, const std::string& hostPath) {
  const auto& root = tree.root;
  if (tree.aliases.empty() || !root) return std::nullopt;
  // The slash keeps the match to whole names: root /srv/c must not take in /srv/cold/x. A root
  // that already ends in one, such as "/", gets no second.
  const std::string top = root->back() == '/' ? *root : *root + '/';
  if (!hostPath.starts_with(top)) return std::nullopt;
  auto stored = tree.aliases.storedPathBelowAlias(std::string_view(hostPath).substr(top.size()));
  if (!stored) return std::nullopt;
  // Drops the drive and its colon, so that "C:\dir\name" becomes "\dir\name", the form change
  // lines hold.
  return stored->substr(2);
}

}  // namespace

bool isHostForm(const std::string& asked) {
  // Only a leading backslash marks the stored form, so an empty operand and a relative name such
  // as src/new.c count as host paths.
  const std::string_view path = withoutDrive(asked);
  return path.empty() || path.front() != '\\';
}

std::optional<std::string> storedPathOf(const LogTree& tree, const std::string& asked) {
  // The stored form needs no tree, so it also works for a log whose root file is missing or
  // damaged.
  if (!isHostForm(asked)) return std::string(withoutDrive(asked));
  if (!tree.root) return std::nullopt;
  // Aliases are tried first, because storedPathBelow gets the root alone and cannot know this
  // log's short forms of long directories.
  if (auto stored = storedBelowAlias(tree, asked)) return stored;
  return store::storedPathBelow(*tree.root, asked);
}

LogTree logTree(const std::string& logName) {
  // The values follow the member order of LogTree; root starts empty and is set below only from a
  // root file that could be read.
  LogTree tree{logDrive(logName), store::driveFilesBeside(logName).sideFiles[store::DriveFiles::rootSide].final,
               std::nullopt, aliasesOfLog(logName)};
  // Never the drive map of today: a report is often made without the map of the run that analyzed.
  if (const store::StoredRoot made = store::readStoredRoot(tree.rootFile);
      made.state == store::StoredRoot::State::read)
    tree.root = made.root;
  return tree;
}

// The letter is put back for the alias table: on drive D, "\src\new.c" is passed as
// "D:\src\new.c".
std::optional<std::string> hostOf(const LogTree& tree, std::string_view storedPath) {
  if (!tree.root) return std::nullopt;
  // The aliases are stored paths of the drive; a log of another name has no letter, and no aliases.
  return tree.aliases.hostPath(*tree.root, std::string(1, tree.drive ? tree.drive : 'C') + ":" +
                                                std::string(storedPath));
}

Json logDocument(const std::string& logName) {
  Json document;
  putText(document, "log", std::string_view(logName));
  const char drive = logDrive(logName);
  document["drive"] = drive ? Json(std::string(1, drive)) : Json(nullptr);
  return document;
}

namespace {

// The rows of one record share its date.
const std::string& isoDate(std::int64_t time) {
  // The text starts empty, so the first call formats even a time of 0. The reference returned
  // shows another date after a call with another time, so callers copy it at once. The cache has
  // no lock and serves one thread at a time.
  static std::int64_t cachedTime = 0;
  static std::string cachedText;
  if (cachedText.empty() || time != cachedTime) {
    cachedText = formatIsoDate(time);
    cachedTime = time;
  }
  return cachedText;
}

}  // namespace

void putRecord(Json& object, unsigned recordNumber, std::int64_t time) {
  // Counts from 0 coming in and from 1 going out: the first record, 0, is written as 1.
  object["record"] = recordNumber + 1;
  object["date"] = isoDate(time);
}

std::vector<std::string> recordFields(unsigned recordNumber, std::int64_t time) {
  return {std::to_string(recordNumber + 1), isoDate(time)};
}

void putSpan(Json& object, unsigned baseline, std::int64_t baselineTime, unsigned last, std::int64_t lastTime) {
  // Leaving here also keeps a log without records from getting a record 0 with a date, since last
  // - 1 would wrap and putRecord would add the 1 again.
  if (last == 0) {
    object["from"] = nullptr;
    object["to"] = nullptr;
    return;
  }
  Json from, to;
  // A baseline of 3 goes in as 2 and is written as 3.
  putRecord(from, baseline - 1, baselineTime);  // numbers from 0 there
  putRecord(to, last - 1, lastTime);
  object["from"] = std::move(from);
  object["to"] = std::move(to);
}

void putPath(Json& object, const LogTree& tree, std::string_view storedPath) {
  putText(object, "path", storedPath);
  // An unknown host path becomes null, so the key is present in either case.
  putText(object, "host", hostOf(tree, storedPath));
}

std::vector<std::string> pathFields(const LogTree& tree, std::string_view storedPath) {
  const auto host = hostOf(tree, storedPath);
  // An unknown host path still gives an empty field, so the row keeps its width.
  return {tsvField(storedPath), host ? tsvField(*host) : std::string()};
}

Json changeJson(const LogTree& tree, const loglines::ChangeLine& change, std::optional<std::uint64_t> size) {
  Json object;
  // The JSON type keeps the order of insertion, so the order of these lines is the order of the
  // fields in the report.
  object["kind"] = changeKind(change);
  object["attributes"] = attributeLetters(change.attributes);
  object["size"] = size ? Json(*size) : Json(nullptr);
  const auto sizeChange = sizeChangeOf(change, size);
  // Tests whether a change is known, not whether it is zero: a redated file's 0 stays 0 and is not
  // turned into null.
  object["size_change"] = sizeChange ? Json(*sizeChange) : Json(nullptr);
  putPath(object, tree, change.path);
  return object;
}

void appendChangeFields(std::vector<std::string>& row, const LogTree& tree, const loglines::ChangeLine& change,
                        std::optional<std::uint64_t> size) {
  // The order must match changeColumns, which names these fields in the header row.
  row.emplace_back(changeKind(change));
  row.push_back(tsvField(attributeLetters(change.attributes)));
  row.push_back(size ? std::to_string(*size) : std::string());
  row.push_back(tsvField(sizeChangeOf(change, size)));
  for (auto& field : pathFields(tree, change.path)) row.push_back(std::move(field));
}

Json fileGrowthJson(const LogTree& tree, const FileGrowthRow& row) {
  Json object;
  // The kind is that of the last change only, while bytes covers the span: a file new with 100
  // bytes and then grown by 20 shows "resized" and 120.
  object["kind"] = kindOf(row.lastTag);
  object["size"] = row.size ? Json(*row.size) : Json(nullptr);
  object["size_change"] = row.bytes;
  putPath(object, tree, row.path);
  return object;
}

void appendFileGrowthFields(std::vector<std::string>& row, const LogTree& tree, const FileGrowthRow& file) {
  row.emplace_back(kindOf(file.lastTag));
  row.push_back(file.size ? std::to_string(*file.size) : std::string());
  row.push_back(std::to_string(file.bytes));
  for (auto& field : pathFields(tree, file.path)) row.push_back(std::move(field));
}

Json eventHead(std::string_view event, const LogTree& tree) {
  // Asked once, at the first event, and kept for the rest of the run.
  static const std::string host = store::hostName();
  Json object;
  object["event"] = event;
  putText(object, "hostname", std::string_view(host));
  object["drive"] = tree.drive ? Json(std::string(1, tree.drive)) : Json(nullptr);
  putText(object, "root", tree.root);
  return object;
}

Json changeEvent(const LogTree& tree, unsigned recordNumber, std::int64_t time, const loglines::ChangeLine& change,
                 std::optional<std::uint64_t> size) {
  Json object = eventHead("change", tree);
  putRecord(object, recordNumber, time);
  // Appends the change's fields after the head; the two share no key, so nothing written above is
  // replaced.
  object.update(changeJson(tree, change, size));
  return object;
}

Json directoryJson(const LogTree& tree, std::string_view directory, std::int64_t files, std::int64_t bytes) {
  Json object;
  // The drive must go before putPath, because hostOf puts the letter in front itself and would
  // otherwise build "C:C:\dir\".
  putPath(object, tree, withoutDrive(directory));
  object["files"] = files;
  object["bytes"] = bytes;
  return object;
}

void appendDirectoryFields(std::vector<std::string>& row, const LogTree& tree, std::string_view directory,
                           std::int64_t files, std::int64_t bytes) {
  for (auto& field : pathFields(tree, withoutDrive(directory))) row.push_back(std::move(field));
  row.push_back(std::to_string(files));
  row.push_back(std::to_string(bytes));
}

}  // namespace mura::cli
