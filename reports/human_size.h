#pragma once
// Byte counts in a human unit beside the exact number: B, KiB, MiB, GiB, TiB, PiB, EiB (powers of
// 1024), with one decimal from KiB on.
#include <cstdint>
#include <string>

namespace mura {

// "512 B", "1.5 GiB".
std::string humanSize(std::uint64_t bytes);
// With the sign of a change: "+1.5 GiB", "-512 B", "0 B".
std::string humanChange(std::int64_t bytes);

}  // namespace mura
