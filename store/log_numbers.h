#pragma once
// The numbers after the change log's tags, read by the grammar the analysis writes them in. A field
// counts only when all of it parses: a damaged digit makes the field damaged (nullopt), never a value
// read from its first digits.
//   integer  an optional "+" or "-" and 1 to 19 decimal digits ("</d>", "</bf>", "</nd>", "</nf>",
//            "</fs>", "</ps>", and the signed difference of "</b>")
//   percent  digits, optionally a point and digits, optionally "e", a sign and digits, as
//            changelog::percentText writes it (37.5, 100, 2.38e-05)
#include <cstdint>
#include <optional>
#include <string_view>

namespace mura::lognumbers {

std::optional<std::int64_t> integer(std::string_view field);
std::optional<double> percent(std::string_view field);

}  // namespace mura::lognumbers
