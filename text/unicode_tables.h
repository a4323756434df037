#pragma once
// Tables of the Unicode database that the text module needs, made by tools/make_unicode_tables.py.
// Every table is sorted, so that a lookup is a binary search.
#include <cstddef>

namespace mura::text::tables {

struct CodeRange {
  char32_t first, last;
};
// Canonical composition: base followed by mark is composed.
struct Composition {
  char32_t base, mark, composed;
};

extern const CodeRange wideRanges[];
extern const std::size_t wideRangeCount;
extern const CodeRange zeroWidthRanges[];
extern const std::size_t zeroWidthRangeCount;
extern const Composition compositions[];
extern const std::size_t compositionCount;

}  // namespace mura::text::tables
