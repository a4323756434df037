// The SVG pictures as a renderer draws them: the trend's line and marks where the values put them,
// the bars as long as their changes, and the labels inked (pixels, not the SVG's text).
#include <gtest/gtest.h>

#include "graphs/growth_svg.h"
#include "graphs/trend_svg.h"
#include "rendered_picture.h"
#include "support/temp_dir.h"

namespace mura::testing {
namespace {

constexpr std::int64_t day = 86400;
constexpr std::int64_t start = 1700000000;
constexpr Rgb lineBlue{0x1f, 0x6f, 0xb2}, growthRed{0xc0, 0x39, 0x2b}, shrinkGreen{0x27, 0xae, 0x60};

class SvgPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RenderedPicture::rendererPresent()) GTEST_SKIP() << "rsvg-convert or libpng is missing (scripts/setup)";
    setenv("TZ", "UTC", 1);
    tzset();
  }
  RenderedPicture draw(const std::string& svg) {
    auto picture = RenderedPicture::draw(svg, folder.path());
    EXPECT_TRUE(picture) << svg;
    return picture.value_or(RenderedPicture{});
  }
  TempDir folder;
};

TEST_F(SvgPicture, TrendLineAndMarksFollowTheValuesUnderInkedLabels) {
  // Up from 100 to 300, then down to 200: the plot runs from x 110 to 770 and from the lowest value
  // (with a little room) near y 330 to the highest near y 76.
  const RenderedPicture p =
      draw(trendSvg({{start, 100}, {start + day, 300}, {start + 2 * day, 200}}, "Files on drive C: (/)", false));
  ASSERT_EQ(p.width, 800);
  ASSERT_EQ(p.height, 420);
  const auto blue = near(lineBlue);
  EXPECT_GT(p.count(105, 325, 115, 335, blue), 20) << "the first mark, lowest, at the left";
  EXPECT_GT(p.count(435, 71, 445, 81, blue), 20) << "the highest mark, in the middle";
  EXPECT_GT(p.count(765, 198, 775, 208, blue), 20) << "the newest mark, at the right";
  EXPECT_GT(p.count(270, 198, 280, 208, blue), 5) << "the line between the first two";
  EXPECT_EQ(p.count(600, 56, 760, 100, blue), 0) << "nothing blue away from the line";
  EXPECT_GT(p.count(200, 12, 600, 36, inked), 100) << "the title";
  EXPECT_GT(p.count(20, 56, 102, 360, inked), 100) << "the value labels";
  EXPECT_GT(p.count(110, 360, 790, 380, inked), 100) << "the date labels";
}

TEST_F(SvgPicture, ASwingOfAFullDiskFillsTheHeightAndAnEmptySeriesSaysSo) {
  constexpr std::int64_t gib = 1ll << 30;
  const RenderedPicture p = draw(trendSvg(
      {{start, 900 * gib}, {start + day, 900 * gib + (2ll << 20)}, {start + 2 * day, 900 * gib}}, "Bytes free", true));
  const auto blue = near(lineBlue);
  EXPECT_GT(p.count(435, 56, 445, 90, blue), 20) << "2 MiB more is near the top";
  EXPECT_GT(p.count(105, 310, 115, 350, blue), 20) << "and the rest near the bottom";

  const RenderedPicture empty = draw(trendSvg({}, "Bytes free", true));
  EXPECT_EQ(empty.count(0, 0, 799, 419, blue), 0);
  EXPECT_GT(empty.count(250, 180, 550, 230, inked), 50) << "No points to graph";
}

TEST_F(SvgPicture, GrowthBarsAreAsLongAsTheirChangesWithTheirLabels) {
  const RenderedPicture p =
      draw(growthSvg("Growth of drive C: (/srv)", "since record 1", {{"/srv/a/", 1000}, {"/srv/b/", 500}},
                     {{"/srv/c/", -250}}));
  ASSERT_EQ(p.width, 900);
  const auto red = near(growthRed), green = near(shrinkGreen);
  EXPECT_GT(p.count(412, 108, 785, 120, red), 4000) << "the largest change fills the room";
  EXPECT_GT(p.count(412, 132, 595, 144, red), 2000) << "half the change, half the bar";
  EXPECT_EQ(p.count(615, 128, 790, 148, red), 0);
  EXPECT_GT(p.count(412, 208, 500, 220, green), 1000) << "a shrinkage of a quarter";
  EXPECT_EQ(p.count(515, 204, 790, 224, green), 0);
  EXPECT_GT(p.count(300, 106, 400, 122, inked), 20) << "the path before the bar";
  EXPECT_GT(p.count(795, 106, 899, 122, inked), 20) << "the change after it";
}

TEST_F(SvgPicture, StrangeNamesStillMakeAPictureTheRendererReads) {
  // Markup, quotes, a control byte and a long path in every text.
  const std::string strange = "/srv/<a&b>\x01\"q\"/" + std::string(300, 'x');
  EXPECT_TRUE(RenderedPicture::draw(trendSvg({{start, 1}, {start + day, 2}}, strange, false), folder.path()));
  EXPECT_TRUE(RenderedPicture::draw(growthSvg(strange, strange, {{strange, 1}}, {}), folder.path()));
}

}  // namespace
}  // namespace mura::testing
