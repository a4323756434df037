#pragma once
// The change of each directory's own totals (number of files, bytes) over one comparison. The
// comparison adds what a directory now holds as it writes it and takes away what the stored drive
// file held for it as it reads it; the two sides of an unchanged directory cancel and leave nothing.
// So it holds the changed directories, and those whose other side is still to come (one at a time as
// the comparison goes), never the whole drive.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/file_collection.h"
#include "store/growth_file.h"

namespace mura {

class GrowthAccumulator {
 public:
  // Only a comparison has growth; a first analysis writes every directory and must not be counted.
  void start() { active_ = true; }
  void stop() {
    active_ = false;
    pending_.clear();
  }
  bool active() const { return active_; }

  void add(const std::string& path, std::int64_t files, std::int64_t bytes);
  // Takes away what the stored drive file held for the directory.
  void removeStored(const std::string& path, const FileCollection& stored);
  // The changed directories in ascending byte order of their paths.
  std::vector<store::GrowthChange> changes() const;

 private:
  struct Totals {
    std::int64_t files = 0, bytes = 0;
  };
  std::unordered_map<std::string, Totals> pending_;
  bool active_ = false;
};

}  // namespace mura
