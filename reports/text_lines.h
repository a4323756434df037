#pragma once
// How the lines of the text the reports write end (summaries, printouts, histories, record and
// change files). The caller says which: the writer writes the line end itself, so the bytes are the
// same on a file stream, a string stream and standard output. Readers of these files take a CR
// before the LF as part of the line end.
#include <ostream>
#include <string_view>

namespace mura {

enum class LineEnd {
  crLf,  // the full-screen program's files: for its viewer and printer, Log Detail's record and change files
  lf,    // mura-cli's standard output, as scripts expect
};

constexpr std::string_view lineEndBytes(LineEnd end) {
  return end == LineEnd::crLf ? std::string_view("\r\n") : std::string_view("\n");
}

inline std::ostream& operator<<(std::ostream& out, LineEnd end) {
  return out << lineEndBytes(end);
}

}  // namespace mura
