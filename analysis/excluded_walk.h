#pragma once
// What a drive's exclude rules leave out, found by walking the drive as its next analysis would, with
// the same rules, storing nothing: the way to try a pattern before it counts.
#include <cstdint>
#include <functional>
#include <string>

#include "analysis/exclude_rules.h"

namespace mura {

struct LeftOutItem {
  std::string hostPath;
  bool directory = false;
  const ExcludePattern* pattern = nullptr;  // the pattern that decided
};

struct ExcludedWalk {
  enum class Result { walked, notPresent, refused } result = Result::walked;
  std::string message;  // why the drive was not walked
  std::string hostRoot;
  std::size_t patterns = 0;
  // As the record would count them (files skipped, directories of paths skipped).
  std::int64_t files = 0, directories = 0;
};

// Walks drive letter with the rule files of dataFolder ("" for the current directory); each item is
// what the walk leaves out, in the walk's order (a directory's items before its subdirectories').
ExcludedWalk walkExcluded(char letter, const std::string& dataFolder,
                          const std::function<void(const LeftOutItem&)>& each);

}  // namespace mura
