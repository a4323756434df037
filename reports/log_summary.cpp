#include "reports/log_summary.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "reports/column_text.h"
#include "reports/log_dates.h"
#include "reports/text_lines.h"
#include "store/notices.h"

namespace mura {

namespace {

// Below the allocator's mapping threshold, so that every summary reuses heap pages instead of
// faulting in fresh ones; large enough that the write calls are few.
constexpr std::size_t blockSize = 64 * 1024;

// Saturating, so that damaged values never overflow.
std::int64_t difference(std::int64_t a, std::int64_t b) {
  std::int64_t d = 0;
  if (__builtin_sub_overflow(a, b, &d)) return a < b ? INT64_MIN : INT64_MAX;
  return d;
}

constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of value, ending at end.
template <typename Unsigned>
void digitsBefore(char* end, Unsigned value) {
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, digitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10)
    std::memcpy(end - 2, digitPairs + 2 * value, 2);
  else
    end[-1] = static_cast<char>('0' + value);
}

// Most values fit 32 bits, whose division by a constant is cheaper.
void digitsBefore(char* end, std::uint64_t value) {
  if (value <= UINT32_MAX)
    digitsBefore<std::uint32_t>(end, static_cast<std::uint32_t>(value));
  else
    digitsBefore<std::uint64_t>(end, value);
}

std::size_t digitCount(std::uint64_t value) {
  static constexpr std::uint64_t powers[] = {1u,
                                             10u,
                                             100u,
                                             1000u,
                                             10000u,
                                             100000u,
                                             1000000u,
                                             10000000u,
                                             100000000u,
                                             1000000000u,
                                             10000000000u,
                                             100000000000u,
                                             1000000000000u,
                                             10000000000000u,
                                             100000000000000u,
                                             1000000000000000u,
                                             10000000000000000u,
                                             100000000000000000u,
                                             1000000000000000000u,
                                             10000000000000000000u};
  value |= 1;  // 0 has one digit, as 1 has
  // log10(2) is about 1233 / 4096: a guess from the bit width, one short at most.
  const auto guess = static_cast<std::size_t>(std::bit_width(value)) * 1233 >> 12;
  return guess + (value < powers[guess] ? 0 : 1);
}

// The column's spaces go first, in one store of fixed size; a text that fills the column or more
// keeps one blank before it, so that two numbers never run together.
template <std::size_t width>
char* right(char* at, std::int64_t value) {
  std::memset(at, ' ', width);
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const std::size_t size = digitCount(magnitude) + (value < 0 ? 1 : 0);
  char* begin = size < width ? at + (width - size) : at + 1;
  if (value < 0) *begin = '-';
  digitsBefore(begin + size, magnitude);
  return begin + size;
}

// As the stream's fixed form with one decimal writes the float: rounded to nearest, ties to even, on
// its exact binary value.
template <std::size_t width>
char* rightOneDecimal(char* at, float value) {
  // A float times 10 is exact in a double, and so is the fraction part of that.
  const double tenths = std::fabs(static_cast<double>(value) * 10);
  if (!(tenths < 1e15)) {  // huge, infinite or not a number: rare, the general form
    std::string text;
    columns::rightOneDecimal(text, value, width);
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
  }
  auto n = static_cast<std::uint64_t>(tenths);
  const double fraction = tenths - static_cast<double>(n);
  if (fraction > 0.5 || (fraction == 0.5 && (n & 1) != 0)) ++n;
  std::memset(at, ' ', width);
  const bool negative = std::signbit(value);  // as the stream writes -0.0
  const std::size_t size = digitCount(n / 10) + 2 + (negative ? 1 : 0);
  char* begin = size < width ? at + (width - size) : at + 1;
  if (negative) *begin = '-';
  char* end = begin + size;
  end[-1] = static_cast<char>('0' + n % 10);
  end[-2] = '.';
  digitsBefore(end - 2, n / 10);
  return end;
}

}  // namespace

namespace logsummary {

char* writeRecordLine(char* at, const RecordIndexEntry& e, const RecordIndexEntry* previous) {
  static_assert(shortDateSize + 1 == 15);  // the date column: a space and the date
  *at++ = ' ';
  if (e.damaged) {
    // Its numbers that did not read are 0: the row says so in place of a date.
    constexpr std::string_view damaged = "     (damaged)";
    static_assert(damaged.size() == shortDateSize);
    at = std::copy(damaged.begin(), damaged.end(), at);
  } else {
    at = writeShortDate(at, e.time);
  }
  at = rightOneDecimal<8>(at, e.percentUnused);
  at = right<12>(at, e.bytesFree);
  if (previous)
    at = right<11>(at, difference(e.bytesFree, previous->bytesFree));
  else
    at = std::fill_n(at, 11, ' ');
  at = right<7>(at, e.files);
  if (previous)
    at = right<6>(at, difference(e.files, previous->files));
  else
    at = std::fill_n(at, 6, ' ');
  return right<7>(at, e.changes);
}

}  // namespace logsummary

std::ostream& writeLogSummary(LogReader& reader, std::ostream& out, LineEnd lineEnd,
                              const std::vector<bool>* selected) {
  const std::string_view eol = lineEndBytes(lineEnd);
  const auto& entries = reader.index();
  ProgressScope progress("Scanning log");
  std::string heading;
  columns::right(heading, "DATE", 15);
  columns::right(heading, "%FREE", 8);
  columns::right(heading, " BYTES FREE", 12);
  columns::right(heading, " DIF", 11);
  columns::right(heading, " FILES", 7);
  columns::right(heading, " DIF", 6);
  columns::right(heading, " CHANGED", 6);
  heading.append(eol);
  const auto block = std::make_unique_for_overwrite<char[]>(blockSize);
  char* at = std::copy(heading.begin(), heading.end(), block.get());
  const RecordIndexEntry* previous = nullptr;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) progress.advance();
    // The entries of a head count above the body's records hold no analysis: no line dated 1970.
    if (!holdsRecord(entries[i])) continue;
    if (selected && !(i < selected->size() && (*selected)[i])) {
      previous = &entries[i];
      continue;
    }
    if (static_cast<std::size_t>(block.get() + blockSize - at) < logsummary::maxLineSize + eol.size()) {
      out.write(block.get(), at - block.get());
      at = block.get();
    }
    at = logsummary::writeRecordLine(at, entries[i], previous);
    previous = &entries[i];
    at = std::copy(eol.begin(), eol.end(), at);
  }
  out.write(block.get(), at - block.get());
  return out;
}

}  // namespace mura
