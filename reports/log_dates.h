#pragma once
// Dates of calendar seconds in local time, by the same time-zone rule that wrote them.
#include <cstdint>
#include <string>

namespace mura {

inline constexpr std::size_t shortDateSize = 14;

// "%y/%m/%d %H:%M": 92/01/06 14:22 (14 characters).
std::string formatShortDate(std::int64_t time);
// The same 14 characters into at; returns the end.
char* writeShortDate(char* at, std::int64_t time);
// "Mon Jan 06 14:22:05 1992" (24 characters for years 1000 to 9999), no line end.
std::string formatLongDate(std::int64_t time);

}  // namespace mura
