#pragma once
// Cutting text by screen cells: a valid UTF-8 sequence takes one cell, any other byte one cell too
// (it is shown as a PC character).
#include <string>
#include <string_view>

namespace mura {

// The text of count cells starting at cell first.
std::string cellsFrom(std::string_view text, int first, int count);

}  // namespace mura
