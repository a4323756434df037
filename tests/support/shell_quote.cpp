/*
 * Puts the text in single quotes, so that it's becomes 'it'\''s'.
 */
#include "shell_quote.h"

namespace mura::testing {

std::string shellQuoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

}  // namespace mura::testing
