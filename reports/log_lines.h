#pragma once
// How the readers of a change log understand its lines: which kind a line is, which tag it carries,
// and the numbers after the tags. Lines are whole lines (the analysis writes change lines of any
// length its names allow); a CR before the LF stays part of the text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mura::loglines {

enum class LineKind { date, change, tag, other };

// A date line contains "</d>"; else a change line has ":\" at its second and third characters or
// "\" at its sixth; else a tag line begins with "<"; everything else is ignored.
LineKind classify(std::string_view line);

// The first tag of a table (in table order) found anywhere in the line. tag is its index, -1 when
// none is found; before is the text up to the tag, value the text after it to the end of the line.
struct TagMatch {
  int tag = -1;
  std::string_view before;
  std::string_view value;
};
TagMatch findTotalsTag(std::string_view line);
TagMatch findChangeTag(std::string_view line);

// The number after the first "</d>" of the line, when all the rest of the line is one
// (store/log_numbers.h); nullopt for a damaged date or a line without the tag.
std::optional<std::int64_t> dateValue(std::string_view line);

// The text of a change line as the reports show it: the text up to its first change tag, a blank,
// the text after the tag, a blank and the tag's label. Empty when no change tag is found. With
// cutAtCr the result ends before its first CR.
std::string formatChangeLine(std::string_view line, bool cutAtCr);

// The parts of a change line: attribute field, whole path of the changed file, change tag and its
// value. The path runs from the "\" after the attribute field (or after "X:" in the drive form) to
// the one blank before the tag, so a name that ends in blanks keeps them.
struct ChangeLine {
  int tag = -1;                 // changelog::ChangeTag; -1 when the line holds no change tag
  std::string_view attributes;  // the 5-character field; empty in the drive form
  std::string_view path;        // "\src\new.c"
  std::string_view value;       // after the tag: the signed size difference of "</b>"
};
ChangeLine parseChangeLine(std::string_view line);
// True when the change line is one of the file at path: its whole path is path.
bool changeLineOf(std::string_view line, std::string_view path);

}  // namespace mura::loglines
