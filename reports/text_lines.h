#pragma once
// The one rule for the text files the reports write (summaries, printouts, histories, record and
// change files): every line ends with CR LF, written by the writer itself, so the bytes are the same
// on a file stream, a string stream and standard output. Readers of these files take a CR before
// the LF as part of the line end.
#include <string_view>

namespace mura {

inline constexpr std::string_view lineEnd = "\r\n";

}  // namespace mura
