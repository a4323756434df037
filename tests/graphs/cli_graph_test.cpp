// mura-cli graph, run as a program from the program folder (skipped until it is built).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "graph_fixture.h"
#include "rendered_picture.h"
#include "support/temp_dir.h"

namespace mura {
namespace {

constexpr std::int64_t day = 86400;
// 2023-11-14 22:13:20 UTC, which the graph prints as 23/11/14 22:13.
constexpr std::int64_t start = 1700000000;

class CliGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::ifstream(cli)) GTEST_SKIP() << "mura-cli is not built";
  }
  // Runs mura-cli graph with the arguments in the folder; returns the exit status.
  int graph(const std::string& args) {
    // TZ=UTC makes the printed times the same on every machine. Each run overwrites both output
    // files, so out() and err() tell of the latest run only.
    const std::string command =
        "cd '" + folder.path() + "' && TZ=UTC '" + cli + "' graph " + args + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out() const { return folder.readFile("out.txt"); }
  std::string err() const { return folder.readFile("err.txt"); }

  const std::string cli = std::string(MURA_DIST_DIR) + "/mura-cli";
  testing::TempDir folder;
};

TEST_F(CliGraphTest, PrintsTheGridWithItsMarkersAndTheLabels) {
  // Over 4 rows, 3000 of 5000 is 2.4, cut to 2 rows above the bottom: row 1. Its date is halfway,
  // so column 5 of 10. The newest point would fall in column 10 and is held in column 9.
  testing::writeLog(folder,
                    {{start, 5000, 10, 300}, {start + day, 3000, 12, 250}, {start + 2 * day, 1000, 11, 200}});
  ASSERT_EQ(graph("MURAC.LOG free 10 4"), 0);
  EXPECT_EQ(out(),
            "\u25BC         \n"
            "     *    \n"
            "          \n"
            "         \u25B2\n"
            "          YY/MM/DD  TIME\n"
            " FROM:    23/11/14 22:13\n"
            " TO:      23/11/16 22:13\n"
            "MAX:             5000\n"
            "MIN:             1000\n"
            "RANGE:           4000\n");
  EXPECT_EQ(err(), "");
  EXPECT_EQ(folder.workFiles(), std::vector<std::string>{});
}

TEST_F(CliGraphTest, DefaultSizeMessagesAndExitStatus) {
  testing::writeLog(folder, {{start, 7, 4, 9}});
  ASSERT_EQ(graph("MURAC.LOG files"), 0);
  const std::string o = out();
  EXPECT_EQ(o.substr(0, o.find('\n')), "\u25B2" + std::string(77, ' '));  // 78 columns
  int lines = 0;
  for (char c : o) lines += c == '\n';
  // 15 grid rows, then the date heading, FROM, TO, MAX, MIN and RANGE.
  EXPECT_EQ(lines, 15 + 6);
  // A single record is reported on the error stream but still exits with 0, unlike the empty log
  // below.
  EXPECT_EQ(err(), "Insufficient data\n");
  testing::writeLog(folder, {});
  EXPECT_EQ(graph("MURAC.LOG files"), 1);  // an empty graph is no success
  EXPECT_EQ(err(), "No points to graph?\n");
  // A fatal stop takes the series file with it.
  testing::writeLog(folder, {{0, 7, 4, 9}, {start, 7, 4, 9}});
  EXPECT_EQ(graph("MURAC.LOG files"), 1);
  EXPECT_EQ(err(), "mura-cli: MURAC.LOG: Date out of range\n");
  EXPECT_EQ(folder.workFiles(), std::vector<std::string>{});

  // Status 2 is for arguments that can't be used: an unknown series, a zero width, a height that
  // is no number, no series. A log that can't be read gives 1.
  EXPECT_EQ(graph("MURAC.LOG nothing"), 2);
  EXPECT_EQ(graph("MURAC.LOG dirs 0"), 2);
  EXPECT_EQ(graph("MURAC.LOG dirs 40 x"), 2);
  EXPECT_EQ(graph("MURAC.LOG"), 2);
  EXPECT_EQ(graph("MISSING.LOG dirs"), 1);
  EXPECT_NE(err().find("QLR"), std::string::npos);
}

TEST_F(CliGraphTest, SvgIsAPictureTheRendererDrawsWithTheLineAndItsLabels) {
  if (!testing::RenderedPicture::rendererPresent()) GTEST_SKIP() << "rsvg-convert or libpng is missing";
  // Free space that could not be read (-999) is no point of the line.
  testing::writeLog(folder, {{start, 5000, 10, 300}, {start + day, -999, 12, 250}, {start + 2 * day, 1000, 11, 200}});
  ASSERT_EQ(graph("MURAC.LOG free --format svg"), 0) << err();
  EXPECT_NE(out().find("Bytes free on drive C:"), std::string::npos);
  const auto picture = testing::RenderedPicture::draw(out(), folder.path());
  ASSERT_TRUE(picture);
  // From 5000 at the top left down to 1000 at the bottom right, nothing in the middle's top.
  const auto blue = testing::near({0x1f, 0x6f, 0xb2});
  EXPECT_GT(picture->count(105, 56, 115, 90, blue), 20);
  EXPECT_GT(picture->count(765, 310, 775, 350, blue), 20);
  EXPECT_GT(picture->count(435, 190, 445, 215, blue), 5);
  EXPECT_EQ(picture->count(600, 56, 760, 120, blue), 0);
  EXPECT_GT(picture->count(200, 12, 600, 36, testing::inked), 100);

  testing::writeLog(folder, {});
  EXPECT_EQ(graph("MURAC.LOG free --format svg"), 1);  // nothing to draw is no success
  EXPECT_TRUE(testing::RenderedPicture::draw(out(), folder.path()));
  EXPECT_EQ(graph("MURAC.LOG free --format png"), 2);
  EXPECT_NE(err().find("text, tsv, json or svg"), std::string::npos) << err();
}

}  // namespace
}  // namespace mura
