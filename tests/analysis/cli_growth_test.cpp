// mura-cli growth and dirs --subtree on logs of real analyses: the JSON and TSV read back with a
// real parser and checked against the log's own totals; the text's line ends; wrong calls.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "cli_fixture.h"

namespace mura::testing {
namespace {

using nlohmann::json;

// Builds change logs by analyzing a small tree several times, runs mura-cli on them and compares
// what it prints with figures worked out from the file sizes. The tests here all start from
// makeThreeRecords and add files or analyses of their own where they need more. A size or an
// analyze() changed there therefore shifts record numbers, totals and rankings in every test.
class CliGrowth : public Cli {
 public:
  // Record 1 holds grow/f 10, shrink/f 500 and gone/f 7. Record 2 sees grow/f at 4000, gone/f
  // absent and a new file of 3 bytes under a name with a tab. Record 3 sees shrink/f absent, which
  // leaves 4003 bytes in two files.
  void makeThreeRecords() {
    file("grow/f", 10);
    file("shrink/f", 500);
    file("gone/f", 7);
    analyze();
    file("grow/f", 4000, baseTime + 10);
    remove("gone");
    file("tab\there/f", 3);
    analyze();
    remove("shrink/f");
    analyze();
  }
};

TEST_F(CliGrowth, JsonHoldsTheSpanAndBothRankingsAndTheRootIsTheDrivesChange) {
  makeThreeRecords();
  ASSERT_EQ(run("summary MURAC.LOG --format json"), 0) << errors();
  const json summary = json::parse(output());
  // Taken from the summary rather than written as a number, so that the two reports are checked
  // against each other: three files in record 1 and two in record 3 make -1.
  const std::int64_t filesChange =
      summary["records"][2]["files"].get<std::int64_t>() - summary["records"][0]["files"].get<std::int64_t>();

  ASSERT_EQ(run("growth MURAC.LOG --format json"), 0) << errors();
  const json g = json::parse(output());
  EXPECT_EQ(g["by"], "bytes");
  EXPECT_EQ(g["from"]["record"], 1);
  EXPECT_EQ(g["to"]["record"], 3);
  EXPECT_EQ(g["to"]["date"], summary["records"][2]["date"]);
  // The first record is only the starting point, so three records span two analyses.
  EXPECT_EQ(g["analyses"], 2);
  EXPECT_EQ(g["unknown"], 0);
  EXPECT_EQ(g["files"], filesChange);
  // The changes of the four directories added up: 3486 bytes.
  EXPECT_EQ(g["bytes"], 3990 + 3 - 7 - 500);
  ASSERT_EQ(g["growth"].size(), 2u);
  EXPECT_EQ(g["growth"][0]["path"], "\\grow\\");
  EXPECT_EQ(g["growth"][0]["host"], tree + "/grow/");
  EXPECT_EQ(g["growth"][0]["bytes"], 3990);
  // grow/f was resized, not added, so the directory gains bytes but no file.
  EXPECT_EQ(g["growth"][0]["files"], 0);
  EXPECT_EQ(g["growth"][1]["host"], tree + "/tab\there/");
  ASSERT_EQ(g["shrinkage"].size(), 2u);
  EXPECT_EQ(g["shrinkage"][0]["path"], "\\shrink\\");
  EXPECT_EQ(g["shrinkage"][1]["bytes"], -7);

  // With --last 1 the span starts at record 2, so the one change in it is the loss of shrink/f.
  ASSERT_EQ(run("growth MURAC.LOG --subtree --by files --last 1 --format json"), 0) << errors();
  const json last = json::parse(output());
  EXPECT_EQ(last["from"]["record"], 2);
  EXPECT_TRUE(last["growth"].empty());
  ASSERT_EQ(last["shrinkage"].size(), 2u);  // the directory and the root above it
  // Both rows stand at -1 file, and the root is expected ahead of the directory below it.
  EXPECT_EQ(last["shrinkage"][0]["path"], "\\");
  EXPECT_EQ(last["shrinkage"][0]["files"], -1);
}

TEST_F(CliGrowth, TsvRowsAreAllAsWideAndTheTextEndsItsLinesWithLf) {
  makeThreeRecords();
  ASSERT_EQ(run("growth MURAC.LOG --top 1 --format tsv"), 0) << errors();
  const auto rows = tsvRows(output());
  // --top cuts each ranking by itself: the header, one row of growth and one of shrinkage.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"ranking", "rank", "path", "host", "files", "bytes"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"growth", "1", "\\grow\\", tree + "/grow/", "0", "3990"}));
  EXPECT_EQ(rows[2][0], "shrinkage");
  EXPECT_EQ(rows[2][5], "-500");

  // No record is that late; an empty span is still a success and says 0 analyses.
  ASSERT_EQ(run("growth MURAC.LOG --since 2999-01-01"), 0) << errors();
  EXPECT_EQ(output().find('\r'), std::string::npos);
  EXPECT_NE(output().find(": 0 analyses\n"), std::string::npos) << output();

  ASSERT_EQ(run("dirs MURAC.LOG --subtree --format tsv"), 0) << errors();
  const auto dirs = tsvRows(output());
  ASSERT_GE(dirs.size(), 2u);
  EXPECT_EQ(dirs[1][0], "\\");  // the root holds everything
  EXPECT_EQ(dirs[1][3], std::to_string(4000 + 3));
  // Every row names the analysis it ranks: the last of the three.
  EXPECT_EQ(dirs[0][4] + " " + dirs[0][5], "record date");
  EXPECT_EQ(dirs[1][4], "3");
  // The date depends on when the test runs, so only its length is compared with that of a sample
  // in the same form.
  EXPECT_EQ(dirs[1][5].size(), std::string("2024-03-01T08:00:00+01:00").size()) << dirs[1][5];
  ASSERT_EQ(run("dirs MURAC.LOG --subtree"), 0) << errors();
  // Position 0 means that the output starts with this heading, nothing before it.
  EXPECT_EQ(output().find("          BYTES       SIZE      FILES  PATH\n"), 0u) << output();
}

// Two more analyses make five records. grow/brief gains 1048576 bytes in record 4 and loses them
// in record 5, so its net change is 0 and it must appear in neither ranking.
TEST_F(CliGrowth, FilesAreRankedByTheirNetChangeAndAFileMadeAndDeletedNetsOut) {
  makeThreeRecords();
  file("grow/brief", 1 << 20);  // made and deleted within the span
  file("grow/new.bin", 5 << 20);
  analyze();
  remove("grow/brief");
  analyze();
  ASSERT_EQ(run("growth MURAC.LOG --files --format json"), 0) << errors();
  const json g = json::parse(output());
  EXPECT_EQ(g["analyses"], 4);
  EXPECT_EQ(g["unknown"], 0);
  EXPECT_TRUE(g["within"].is_null());
  // The size stays a json value because the report can give null for it, as the end of this test
  // shows; a plain integer could not hold that.
  std::vector<std::tuple<std::string, std::string, json, std::int64_t>> grown, shrunk;
  for (const json& f : g["growth"]) grown.emplace_back(f["path"], f["kind"], f["size"], f["size_change"]);
  for (const json& f : g["shrinkage"]) shrunk.emplace_back(f["path"], f["kind"], f["size"], f["size_change"]);
  using Row = std::tuple<std::string, std::string, json, std::int64_t>;
  // Largest gain first: 5242880, then 4000 - 10 = 3990, then 3. The tab in the stored path reads
  // as %09.
  EXPECT_EQ(grown, (std::vector<Row>{{"\\grow\\new.bin", "new", 5 << 20, 5 << 20},
                                     {"\\grow\\f", "resized", 4000, 3990},
                                     {"\\tab%09here\\f", "new", 3, 3}}));
  // For a file that is gone, size is the last one known and size_change is the same number
  // negated.
  EXPECT_EQ(shrunk, (std::vector<Row>{{"\\shrink\\f", "absent", 500, -500}, {"\\gone\\f", "absent", 7, -7}}));
  EXPECT_EQ(g["growth"][0]["host"], tree + "/grow/new.bin");
  // As NDJSON one object per file, each with its ranking.
  ASSERT_EQ(run("growth MURAC.LOG --files --format ndjson"), 0) << errors();
  std::istringstream ndjson(output());
  std::vector<json> objects;
  for (std::string line; std::getline(ndjson, line);) objects.push_back(json::parse(line));
  // Three grown and two shrunk files make five lines, the growth ones first.
  ASSERT_EQ(objects.size(), g["growth"].size() + g["shrinkage"].size());
  EXPECT_EQ(objects[0]["event"], "file_growth");
  EXPECT_EQ(objects[0]["ranking"], "growth");
  EXPECT_EQ(objects[0]["size_change"], g["growth"][0]["size_change"]);
  EXPECT_EQ(objects.back()["ranking"], "shrinkage");

  // Kept to one directory, given by its host path or as stored; cut to the top rows.
  for (const std::string& within : {tree + "/grow", std::string("'\\grow'")}) {
    // With --files, --subtree takes a path, while the directory report uses it as a bare switch.
    // The stored form carries single quotes because run() hands its text to the shell, which would
    // otherwise drop the backslash.
    ASSERT_EQ(run("growth MURAC.LOG --files --subtree " + within + " --top 1 --format tsv"), 0) << errors();
    const auto rows = tsvRows(output());
    // Nothing under grow shrank on balance, so the header is followed by a single growth row;
    // --top 1 cuts off grow/f.
    ASSERT_EQ(rows.size(), 2u) << output();
    EXPECT_EQ(rows[0], (std::vector<std::string>{"ranking", "rank", "kind", "size", "size_change", "path", "host"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"growth", "1", "new", "5242880", "5242880", "\\grow\\new.bin",
                                                 tree + "/grow/new.bin"}));
  }
  ASSERT_EQ(run("growth MURAC.LOG --files --last 1"), 0) << errors();
  const std::string text = output();
  // The text is cut at the first parenthesis and taken up again after a later one, which keeps the
  // varying dates out of both comparisons.
  EXPECT_EQ(text.substr(0, text.find(" (")), "Growth of MURAC.LOG by file\nSince record 4");
  // Between records 4 and 5 only grow/brief changed, so here its deletion does count, and the
  // growth list is empty.
  EXPECT_EQ(text.substr(text.find("): 1 analysis")),
            "): 1 analysis\n\nFiles that took most space\n(none)\n\nFiles that freed most space\n"
            "        BYTES        SIZE  PATH\n     -1048576    -1.0 MiB  \\grow\\brief\n");

  // Records made before sizes were kept are named, not guessed.
  fs::remove(data + "/MURAC.SIZ");
  ASSERT_EQ(run("growth MURAC.LOG --files --format json"), 0) << errors();
  const json unknown = json::parse(output());
  EXPECT_EQ(unknown["unknown"], 4);
  // Without the size file the log still tells that grow/f changed by 3990 bytes, but not how large
  // it is, hence the null size.
  ASSERT_EQ(unknown["growth"].size(), 1u);  // the resized file: its change is in the log
  EXPECT_TRUE(unknown["growth"][0]["size"].is_null());
}

TEST_F(CliGrowth, SvgDrawsTheTopDirectoriesAndFilesAsBarsUnderTheDrivesName) {
  makeThreeRecords();
  for (const char* call : {"growth MURAC.LOG --format svg", "growth MURAC.LOG --files --format svg --top 1"}) {
    ASSERT_EQ(run(call), 0) << errors();
    const std::string svg = output();
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u) << call;
    EXPECT_NE(svg.find("of drive C: (" + tree + ")"), std::string::npos) << call;
    EXPECT_NE(svg.find(tree + "/grow/"), std::string::npos) << call;  // the largest growth
    // 3990 / 1024 is 3.896, shown as 3.9; the directory and its only changed file have the same
    // figure, so one check fits both calls.
    EXPECT_NE(svg.find("+3.9 KiB"), std::string::npos) << call;
    // The tab of a name is no control byte in the XML.
    EXPECT_EQ(svg.find('\t'), std::string::npos) << call;
  }
}

TEST_F(CliGrowth, WrongCallsSayHow) {
  // The log has to exist, so that status 2 comes from the call itself and not from a file that
  // cannot be opened.
  makeThreeRecords();
  for (const char* wrong : {"growth", "growth MURAC.LOG --by size", "growth MURAC.LOG --top 0",
                            "growth MURAC.LOG --files --by files", "growth MURAC.LOG --files \\a",
                            "growth MURAC.LOG --last", "growth MURAC.LOG MURAD.LOG", "dirs MURAC.LOG"}) {
    EXPECT_EQ(run(wrong), 2) << wrong;
    EXPECT_NE(errors().find("usage: mura-cli"), std::string::npos) << wrong;
  }
}

}  // namespace
}  // namespace mura::testing
