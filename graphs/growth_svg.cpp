/*
 * Draws two lists of changes as one SVG picture, growth above shrinkage. The height is worked out
 * first from the number of rows, then both lists are searched for the largest change, so that
 * their bars share one scale. A single lambda draws each section and moves a shared y downwards,
 * so the second section starts where the first one ended.
 */
#include "graphs/growth_svg.h"

#include <algorithm>
#include <cstdlib>

#include "graphs/svg_document.h"
#include "reports/human_size.h"

namespace mura {

namespace {

constexpr int width = 900;
constexpr double labelEnd = 400, barStart = 410, barRoom = 380, rowHeight = 24;
constexpr std::size_t labelRoom = 56;  // characters of a label; longer ones keep their end

// A label that fits: the end of a long path says more than its start.
std::string fitted(const std::string& label) {
  // Characters are counted, not bytes: a UTF-8 continuation byte has the form 10xxxxxx and is
  // skipped.
  std::size_t characters = 0;
  for (unsigned char c : label) characters += (c & 0xC0) != 0x80;
  if (characters <= labelRoom) return label;
  std::size_t cut = label.size();
  // Walks back until 55 characters are kept, leaving one place for the ellipsis. The loop stops on
  // a lead byte, so no character is cut in half.
  for (std::size_t kept = 0; cut > 0 && kept < labelRoom - 1;)
    if ((static_cast<unsigned char>(label[--cut]) & 0xC0) != 0x80) ++kept;
  return "\xE2\x80\xA6" + label.substr(cut);  // U+2026
}

}  // namespace

std::string growthSvg(const std::string& title, const std::string& subtitle, const std::vector<GrowthBar>& grown,
                      const std::vector<GrowthBar>& shrunk) {
  // An empty list still takes one row, for its "(none)". Three grown and none shrunk make 4 rows,
  // so the height is 110 + 96 + 80 = 286.
  const double rows = static_cast<double>(std::max<std::size_t>(grown.size(), 1) + std::max<std::size_t>(shrunk.size(), 1));
  const int height = static_cast<int>(110 + rows * rowHeight + 2 * 40);
  SvgDocument svg(width, height);
  svg.text(width / 2.0, 30, title, 17, SvgDocument::Anchor::middle, "#111", true);
  svg.text(width / 2.0, 52, subtitle, 12, SvgDocument::Anchor::middle, "#555");
  // Starting at 1 keeps the division below valid when every change is 0 or both lists are empty.
  std::uint64_t largest = 1;
  for (const auto* list : {&grown, &shrunk})
    for (const GrowthBar& b : *list) largest = std::max(largest, static_cast<std::uint64_t>(std::llabs(b.bytes)));
  double y = 90;
  const auto section = [&](const char* heading, const std::vector<GrowthBar>& bars, const char* color) {
    svg.text(20, y, heading, 14, SvgDocument::Anchor::start, "#111", true);
    y += 12;
    if (bars.empty()) {
      y += rowHeight;
      svg.text(barStart, y - 7, "(none)", 12, SvgDocument::Anchor::start, "#555");
    }
    for (const GrowthBar& b : bars) {
      // With a largest change of 1000, a change of 250 gets 380 * 250 / 1000 = 95 units. The
      // minimum of 1 keeps tiny changes visible.
      const double length =
          std::max(1.0, barRoom * static_cast<double>(static_cast<std::uint64_t>(std::llabs(b.bytes))) /
                            static_cast<double>(largest));
      svg.text(labelEnd, y + 16, fitted(b.label), 12, SvgDocument::Anchor::end);
      svg.rect(barStart, y + 4, length, rowHeight - 8, color);
      svg.text(barStart + length + 6, y + 16, humanChange(b.bytes), 12);
      y += rowHeight;
    }
    y += 40;
  };
  section("Largest growth", grown, "#c0392b");
  section("Largest shrinkage", shrunk, "#27ae60");
  return svg.finish();
}

}  // namespace mura
