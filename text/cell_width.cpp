/*
 * Tells how many cells a code point takes and composes a base with a combining mark. Both
 * functions settle the common cases by plain comparisons and arithmetic and turn to the sorted
 * Unicode tables only for the rest. Hangul is composed by formula; other pairs go through a quick
 * test of the mark and then a binary search of the pair.
 */
#include "text/cell_width.h"

#include <algorithm>
#include <vector>

#include "text/unicode_tables.h"

namespace mura::text {

namespace {

// Finds the first range that starts after ch; only the one before it can hold ch. This needs
// ranges that are sorted and do not overlap.
bool inRanges(const tables::CodeRange* ranges, std::size_t count, char32_t ch) {
  const tables::CodeRange* end = ranges + count;
  const auto* r = std::upper_bound(
      ranges, end, ch, [](char32_t c, const tables::CodeRange& range) { return c < range.first; });
  return r != ranges && ch <= (r - 1)->last;
}

// Hangul syllables are composed by rule, not by table.
constexpr char32_t hangulBase = 0xAC00, leadBase = 0x1100, vowelBase = 0x1161, tailBase = 0x11A7;
// 11172 is 19 leads * 21 vowels * 28 tails. The 28 counts "no tail" too, so tailBase itself is no
// tail and the real ones start one after it.
constexpr int vowels = 21, tails = 28, syllables = 11172;

// The few marks that compose with anything (63 in Unicode 14), so that most pairs are refused at once.
bool composes(char32_t mark) {
  static const std::vector<char32_t> marks = [] {
    std::vector<char32_t> m;
    for (std::size_t i = 0; i < tables::compositionCount; ++i) m.push_back(tables::compositions[i].mark);
    std::sort(m.begin(), m.end());
    m.erase(std::unique(m.begin(), m.end()), m.end());
    return m;
  }();
  return std::binary_search(marks.begin(), marks.end(), mark);
}

}  // namespace

int cellWidth(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return -1;
  if (ch < 0x300) return 1;
  // The CJK ideographs and the Hangul syllables, the most of the wide text there is.
  if ((ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0xAC00 && ch <= 0xD7A3)) return 2;
  if (inRanges(tables::zeroWidthRanges, tables::zeroWidthRangeCount, ch)) return 0;
  if (inRanges(tables::wideRanges, tables::wideRangeCount, ch)) return 2;
  return 1;
}

char32_t composed(char32_t base, char32_t mark) {
  // U+1112 and U+1161 give 0xAC00 + (18 * 21 + 0) * 28 = U+D558.
  if (base >= leadBase && base < leadBase + 19 && mark >= vowelBase && mark < vowelBase + vowels)
    return hangulBase + ((base - leadBase) * vowels + (mark - vowelBase)) * tails;
  // A remainder of 0 means the syllable has no tail yet, so it can take one: U+D558 and U+11AB
  // give U+D558 + 4 = U+D55C.
  if (base >= hangulBase && base < hangulBase + syllables && (base - hangulBase) % tails == 0 &&
      mark > tailBase && mark < tailBase + tails)
    return base + (mark - tailBase);
  if (!composes(mark)) return 0;
  const tables::Composition* end = tables::compositions + tables::compositionCount;
  const auto* c =
      std::lower_bound(tables::compositions, end, std::pair{base, mark},
                       [](const tables::Composition& entry, std::pair<char32_t, char32_t> key) {
                         // Compares by base, then by mark, which must be the order of the table.
                         return entry.base != key.first ? entry.base < key.first : entry.mark < key.second;
                       });
  return c != end && c->base == base && c->mark == mark ? c->composed : 0;
}

}  // namespace mura::text
