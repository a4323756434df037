/*
 * Writes reports as JSON, JSON lines or TSV, keeping names that are not valid UTF-8 recoverable.
 * JsonStream keeps a stack of open objects, each ending in an array; open pushes a frame, item
 * writes into the innermost array, and close pops it. Calls to open and close must pair up, and
 * item and close need an open array.
 */
#include "app/cli/report_output.h"

#include <algorithm>
#include <cassert>

#include "text/shown_text.h"
#include "text/utf8.h"

namespace mura::cli {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

}  // namespace

bool validUtf8(std::string_view bytes) {
  return text::validUtf8(bytes);
}

std::string validText(std::string_view bytes) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t n = text::sequenceLength(bytes, at);
    // An invalid byte moves the scan by one, so each such byte gets its own replacement character
    // and the next may start a valid sequence.
    if (n == 0) {
      text += "\xEF\xBF\xBD";  // U+FFFD
      ++at;
    } else {
      text.append(bytes.substr(at, n));
      at += n;
    }
  }
  return text;
}

void putText(Json& object, const std::string& key, std::string_view bytes) {
  if (validUtf8(bytes)) {
    object[key] = std::string(bytes);
    return;
  }
  const std::string text = validText(bytes);
  // Covers the whole text, not just the bad bytes: "a" followed by byte FF gives "61ff". The
  // unsigned type keeps bytes from 80 up from becoming negative indexes.
  std::string hex;
  for (unsigned char c : bytes) {
    hex.push_back(hexDigits[c >> 4]);
    hex.push_back(hexDigits[c & 15]);
  }
  object[key] = text;
  object[key + "_hex"] = hex;
}

void putText(Json& object, const std::string& key, const std::optional<std::string>& bytes) {
  if (bytes)
    putText(object, key, std::string_view(*bytes));
  else
    object[key] = nullptr;
}

void writeJson(std::ostream& out, const Json& document) {
  out << document.dump(2) << '\n';
}

void writeJsonLine(std::ostream& out, const Json& object) {
  out << object.dump() << '\n';
}

namespace {

// The library's indented text of a value, moved right by indent blanks after its first line.
std::string indented(const Json& value, std::size_t indent) {
  std::string text = value.dump(2);
  const std::string shift = "\n" + std::string(indent, ' ');
  std::string out;
  out.reserve(text.size());
  // The library escapes line ends inside strings, so each one met here belongs to the layout.
  for (char c : text) {
    if (c == '\n')
      out += shift;
    else
      out.push_back(c);
  }
  return out;
}

}  // namespace

void JsonStream::startItem() {
  if (open_.empty()) return;
  Frame& parent = open_.back();
  // The separator goes before an item, since the writer cannot know which is the last. Items sit
  // four blanks deeper than their object: two for its fields, two for the array.
  out_ << (parent.items++ ? ",\n" : "\n") << std::string(parent.indent + 4, ' ');
}

void JsonStream::open(const Json& head, const std::string& arrayKey) {
  startItem();
  const std::size_t indent = open_.empty() ? 0 : open_.back().indent + 4;
  const std::string fieldIndent(indent + 2, ' ');
  out_ << '{';
  // Each head field can end in a comma because the array always follows.
  for (const auto& [key, value] : head.items())
    out_ << '\n' << fieldIndent << Json(key).dump() << ": " << indented(value, indent + 2) << ',';
  out_ << '\n' << fieldIndent << Json(arrayKey).dump() << ": [";
  open_.push_back({indent});
}

void JsonStream::item(const Json& value) {
  startItem();
  out_ << indented(value, open_.back().indent + 4);
}

void JsonStream::close() {
  const Frame frame = open_.back();
  open_.pop_back();
  // An array without items closes on the same line, as "[]".
  if (frame.items) out_ << '\n' << std::string(frame.indent + 2, ' ');
  out_ << "]\n" << std::string(frame.indent, ' ') << '}';
  if (open_.empty()) out_ << '\n';
}

std::string tsvField(std::string_view bytes) {
  return text::reversibleText(bytes);
}

std::string tsvField(std::optional<std::int64_t> number) {
  return number ? std::to_string(*number) : std::string();
}

TsvWriter::TsvWriter(std::ostream& out, std::vector<std::string> columns)
    : out_(out), width_(columns.size()) {
  line(columns);
}

void TsvWriter::row(const std::vector<std::string>& fields) {
  // Checked only in builds with assertions on, so callers must keep to the header's width
  // themselves.
  assert(fields.size() == width_);
  line(fields);
}

void TsvWriter::line(const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out_ << '\t';
    out_ << fields[i];
  }
  out_ << '\n';
}

}  // namespace mura::cli
