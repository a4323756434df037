#pragma once
// Writing mura-cli's machine-readable reports. Names hold any bytes, so texts are carried this way:
//   JSON  a text that is valid UTF-8 is the string itself (the library escapes control characters);
//         otherwise the string has U+FFFD for each invalid byte, and a field KEY_hex beside it holds
//         every byte of the text as two lower-case hex digits, so nothing is lost.
//   NDJSON  the same texts, each object on one line of its own.
//   TSV   the text as it is, except bytes that are not valid UTF-8, control characters (C0, DEL, C1)
//         and "%", which are written as "%" and two upper-case hex digits of each byte: a tab or line
//         end never splits a row, a name reads as it does on the screen and in the text reports, and
//         decoding every "%HH" gives the bytes back.
// Numbers are plain numbers; a value the log does not have is JSON null and an empty TSV field.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mura::cli {

using Json = nlohmann::ordered_json;

bool validUtf8(std::string_view bytes);
// The bytes as valid UTF-8: U+FFFD for each byte that is not part of a valid sequence.
std::string validText(std::string_view bytes);
// object[key] = the text, by the rule above (and object[key + "_hex"] when it is not UTF-8).
void putText(Json& object, const std::string& key, std::string_view bytes);
// object[key] = the text, or null.
void putText(Json& object, const std::string& key, const std::optional<std::string>& bytes);
// The document and a line end.
void writeJson(std::ostream& out, const Json& document);
// The object on one line (NDJSON).
void writeJsonLine(std::ostream& out, const Json& object);

// A JSON document written as it goes, for reports of any length: objects whose last field is an
// array, the array's items one at a time, so that memory holds one item and not the whole log. The
// text is laid out as writeJson lays it out.
class JsonStream {
 public:
  explicit JsonStream(std::ostream& out) : out_(out) {}
  // An object with the fields of head and then the array arrayKey, opened as the document or as an
  // item of the innermost open array.
  void open(const Json& head, const std::string& arrayKey);
  // An item of the innermost open array.
  void item(const Json& value);
  // Closes the innermost array and its object (the document's closing ends the line).
  void close();

 private:
  struct Frame {
    std::size_t indent;
    std::size_t items = 0;
  };
  void startItem();
  std::ostream& out_;
  std::vector<Frame> open_;
};

std::string tsvField(std::string_view bytes);
std::string tsvField(std::optional<std::int64_t> number);

// A header row and rows of exactly as many fields (fields already in TSV form), LF line ends.
class TsvWriter {
 public:
  TsvWriter(std::ostream& out, std::vector<std::string> columns);
  void row(const std::vector<std::string>& fields);

 private:
  void line(const std::vector<std::string>& fields);
  std::ostream& out_;
  std::size_t width_;
};

}  // namespace mura::cli
