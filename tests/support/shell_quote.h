#pragma once
// Words for a shell command line built by a test.
#include <string>

namespace mura::testing {

// Quotes a text for the shell, whatever its bytes.
std::string shellQuoted(const std::string& text);

}  // namespace mura::testing
