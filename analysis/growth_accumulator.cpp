/*
 * Nets what each directory gained against what it lost, by path, and drops an entry as soon as
 * both its totals are back at zero.
 */
#include "analysis/growth_accumulator.h"

#include <algorithm>

namespace mura {

void GrowthAccumulator::add(const std::string& path, std::int64_t files, std::int64_t bytes) {
  if (!active_ || (files == 0 && bytes == 0)) return;
  auto [it, inserted] = pending_.try_emplace(path, Totals{files, bytes});
  if (inserted) return;
  // Stored 3 files of 500 bytes, now 4 of 700: -3/-500 and +4/+700 leave 1/200, whichever side
  // comes first.
  it->second.files += files;
  it->second.bytes += bytes;
  if (it->second.files == 0 && it->second.bytes == 0) pending_.erase(it);
}

void GrowthAccumulator::removeStored(const std::string& path, const FileCollection& stored) {
  std::int64_t bytes = 0;
  for (const FileRecord& r : stored) bytes += static_cast<std::int64_t>(r.size);
  add(path, -static_cast<std::int64_t>(stored.count()), -bytes);
}

std::vector<store::GrowthChange> GrowthAccumulator::changes() const {
  std::vector<store::GrowthChange> out;
  out.reserve(pending_.size());
  for (const auto& [path, t] : pending_) out.push_back({path, t.files, t.bytes});
  // The hash map yields its paths in no useful order.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return out;
}

}  // namespace mura
