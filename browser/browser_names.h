#pragma once
// Names of the files the log browser keeps beside a change log and in the current directory.
#include <string>
#include <string_view>

namespace mura {

// The path with the extension of its file name (after the last "/") replaced. The new extension is
// written in lower case when the old one holds a lower-case letter (murac.log -> murac.rec), else in
// upper case; a name without extension gets one.
std::string withExtension(const std::string& path, std::string_view upperExtension);

// The pattern of the work file that holds a record's change items before sorting.
inline constexpr char recordTempName[] = "mura@@@.gr!";
// The pattern of the work file of the one-file history shown in the "Logged Changes" window.
inline constexpr char historyFileName[] = "dhist.tmp";

}  // namespace mura
