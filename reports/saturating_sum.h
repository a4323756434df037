#pragma once
// Sums of counts and byte values read from stored files: a damaged or made-up file that holds absurd
// values saturates a sum rather than wrapping it.
#include <cstdint>

namespace mura {

inline void addSaturating(std::int64_t& sum, std::int64_t v) {
  if (__builtin_add_overflow(sum, v, &sum)) sum = v < 0 ? INT64_MIN : INT64_MAX;
}

}  // namespace mura
