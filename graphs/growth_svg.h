#pragma once
// The growth of a span as an SVG picture: the directories that grew most and those that shrank most
// as horizontal bars, each as long as its change in bytes (one scale for both lists), with its label
// before it and the change in a human unit after it.
#include <cstdint>
#include <string>
#include <vector>

namespace mura {

struct GrowthBar {
  std::string label;  // valid UTF-8
  std::int64_t bytes;
};

std::string growthSvg(const std::string& title, const std::string& subtitle, const std::vector<GrowthBar>& grown,
                      const std::vector<GrowthBar>& shrunk);

}  // namespace mura
