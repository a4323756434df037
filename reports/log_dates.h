#pragma once
// Dates of calendar seconds in local time, by the same time-zone rule that wrote them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mura {

inline constexpr std::size_t shortDateSize = 14;

// "%y/%m/%d %H:%M": 92/01/06 14:22 (14 characters).
std::string formatShortDate(std::int64_t time);
// The same 14 characters into at; returns the end.
char* writeShortDate(char* at, std::int64_t time);
// "Mon Jan 06 14:22:05 1992" (24 characters for years 1000 to 9999), no line end.
std::string formatLongDate(std::int64_t time);
// The same for a record's date as read from its line; a date that did not read says so.
std::string formatLongDate(std::optional<std::int64_t> time);
// ISO 8601 with the local offset: "2023-11-14T22:13:20+01:00".
std::string formatIsoDate(std::int64_t time);
// A date given by a user: "2023-11-14", "2023-11-14T22:13", "2023-11-14 22:13:20", in local time
// unless an offset ("Z", "+01:00", "-0500") follows. nullopt when the text is no such date.
std::optional<std::int64_t> parseIsoDate(std::string_view text);

}  // namespace mura
