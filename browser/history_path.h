#pragma once
// The path of a change item, for its file's history: the file's directory and name without the
// drive letter (A····\DOS\EDIT.COM···new gives \DOS\EDIT.COM, each · a blank).
#include <string>
#include <string_view>

namespace mura {

// From the item's first "\" to the blanks before the change's value and word, so names with blanks
// keep them. An item that does not end in a change word is cut at the first blank after the "\".
// An item without "\" gives the empty path.
std::string historyPath(std::string_view itemText);

}  // namespace mura
