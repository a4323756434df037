#include "app/cli/report_fields.h"

#include "reports/directory_paths.h"
#include "reports/log_dates.h"
#include "store/change_log_format.h"
#include "store/drive_commit.h"
#include "store/drive_root_file.h"
#include "store/drives.h"

namespace mura::cli {

namespace {

constexpr std::string_view kindNames[] = {"absent", "resized", "new", "redated"};  // change tag order

std::string attributeLetters(std::string_view field) {
  std::string letters;
  for (char c : field)
    if (c != ' ') letters.push_back(c);
  return letters;
}

}  // namespace

std::optional<std::int64_t> sizeChange(const loglines::ChangeLine& change) {
  if (change.tag != changelog::tagBytes) return std::nullopt;
  return loglines::parseInteger(change.value);
}

std::string_view changeKind(const loglines::ChangeLine& change) {
  return change.tag >= 0 && change.tag < 4 ? kindNames[change.tag] : std::string_view();
}

char logDrive(const std::string& logName) {
  const auto slash = logName.rfind('/');
  const std::string_view name = std::string_view(logName).substr(slash == std::string::npos ? 0 : slash + 1);
  // MURAX.LOG: a log kept under another name (backup.LOG) names no drive.
  if (name.size() < 5) return 0;
  for (std::size_t i = 0; i < 4; ++i)
    if ((name[i] & ~0x20) != "MURA"[i]) return 0;
  char c = name[4];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c >= 'C' && c <= 'Z' ? c : 0;
}

LogTree logTree(const std::string& logName) {
  LogTree tree{logDrive(logName), store::driveFilesBeside(logName).sideFiles[store::DriveFiles::rootSide].final,
               std::nullopt};
  // Never the drive map of today: a report is often made without the map of the run that analyzed.
  if (const store::StoredRoot made = store::readStoredRoot(tree.rootFile);
      made.state == store::StoredRoot::State::read)
    tree.root = made.root;
  return tree;
}

std::optional<std::string> hostOf(const LogTree& tree, std::string_view storedPath) {
  if (!tree.root) return std::nullopt;
  // Below a root given the drive letter is not looked at (a log of another name has none).
  return store::hostPathBelow(*tree.root, "X:" + std::string(storedPath));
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
  object["record"] = recordNumber + 1;
  object["date"] = isoDate(time);
}

std::vector<std::string> recordFields(unsigned recordNumber, std::int64_t time) {
  return {std::to_string(recordNumber + 1), isoDate(time)};
}

void putPath(Json& object, const LogTree& tree, std::string_view storedPath) {
  putText(object, "path", storedPath);
  putText(object, "host", hostOf(tree, storedPath));
}

std::vector<std::string> pathFields(const LogTree& tree, std::string_view storedPath) {
  const auto host = hostOf(tree, storedPath);
  return {tsvField(storedPath), host ? tsvField(*host) : std::string()};
}

Json changeJson(const LogTree& tree, const loglines::ChangeLine& change) {
  Json object;
  object["kind"] = changeKind(change);
  object["attributes"] = attributeLetters(change.attributes);
  const auto size = sizeChange(change);
  object["size_change"] = size ? Json(*size) : Json(nullptr);
  putPath(object, tree, change.path);
  return object;
}

void appendChangeFields(std::vector<std::string>& row, const LogTree& tree,
                        const loglines::ChangeLine& change) {
  row.emplace_back(changeKind(change));
  row.push_back(tsvField(attributeLetters(change.attributes)));
  row.push_back(tsvField(sizeChange(change)));
  for (auto& field : pathFields(tree, change.path)) row.push_back(std::move(field));
}

Json directoryJson(const LogTree& tree, std::string_view directory, std::int64_t files, std::int64_t bytes) {
  Json object;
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
