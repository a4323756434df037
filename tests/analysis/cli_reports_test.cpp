// mura-cli's reports on logs made by real analyses: the JSON and TSV forms read back with a real
// parser and checked against the log, names with control bytes and invalid UTF-8 included; the
// history of one file; line ends; errors that name the file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <sstream>
#include <set>

#include "cli_fixture.h"

namespace mura::testing {
namespace {

using nlohmann::json;

// A JSON text field back to its bytes: the _hex form when there is one.
std::string bytesOf(const json& object, const std::string& key) {
  // The _hex form goes first because it holds the exact bytes of a name that JSON text cannot
  // carry. Without it the plain key must be present: reading a missing key of a const object is
  // undefined.
  if (object.contains(key + "_hex")) {
    const std::string hex = object[key + "_hex"];
    std::string bytes;
    // Two digits make one byte, so "e9" gives the single byte 0xE9.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
  }
  // A null becomes a visible word, so that a failed comparison shows it instead of throwing from
  // get.
  return object[key].is_null() ? "(null)" : object[key].get<std::string>();
}

// A TSV field back to its bytes: every %HH decoded.
std::string unescapeTsv(const std::string& field) {
  std::string bytes;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A percent sign with fewer than two characters after it is copied as it stands. Decoding is a
    // single pass: "%2541" gives "%41", since the decoded percent sign is not looked at again.
    if (field[i] == '%' && i + 2 < field.size()) {
      bytes.push_back(static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      bytes.push_back(field[i]);
    }
  }
  return bytes;
}

// The fixture's log has a first record of four files and a second with five changes: one resized,
// one redated, one absent and two new. The tests' expected numbers follow from these, so a change
// to the files here must be carried into them.
class CliReports : public Cli {
 public:
  // Two analyses: the second finds one file of each kind of change, two of them with strange names.
  void makeTwoRecords() {
    // This file is never touched again; it shows that an unchanged file gets no change line.
    file("src/keep.txt", 10);
    file("src/grow.txt", 10);
    file("src/touch.txt", 10);
    file("src/gone.txt", 10);
    analyze();
    // Size and time both change, and the tests expect one change of kind "resized" with a
    // difference of 15, not a second one for the date.
    file("src/grow.txt", 25, baseTime + 100);
    // The size stays at 10, so only the date can tell this file has changed.
    setTime("src/touch.txt", baseTime + 100);
    remove("src/gone.txt");
    file(controlName, 3);
    file(invalidName, 4);
    analyze();
  }
  // The name holds a tab and a line feed, the two characters that would split a TSV field or row
  // if they were written raw.
  const std::string controlName = "src/tab\there\nand line";
  // 0xE9 followed by a space is not valid UTF-8, and the space also ends the hex escape in the
  // source. The literal "%41" would come back as "A" if the TSV writer did not escape the percent
  // sign itself.
  const std::string invalidName = "src/caf\xe9 100%41.txt";
};

TEST_F(CliReports, JsonAndTsvHoldEveryChangeWithBothPathForms) {
  makeTwoRecords();
  // kind -> host path of the change, as the tree has it.
  const std::map<std::string, std::string> expected = {{"resized", tree + "/src/grow.txt"},
                                                       {"redated", tree + "/src/touch.txt"},
                                                       {"absent", tree + "/src/gone.txt"}};
  const std::set<std::string> newHosts = {tree + "/" + controlName, tree + "/" + invalidName};

  ASSERT_EQ(run("print MURAC.LOG --format json"), 0) << errors();
  const json printed = json::parse(output());
  EXPECT_EQ(printed["drive"], "C");
  ASSERT_EQ(printed["records"].size(), 2u);
  EXPECT_TRUE(printed["records"][0]["changes"].empty());
  const json& second = printed["records"][1];
  EXPECT_EQ(second["record"], 2);
  EXPECT_EQ(second["files"].get<std::int64_t>(), std::stoll(lastTotal("</nf>")));
  EXPECT_EQ(second["directories"].get<std::int64_t>(), std::stoll(lastTotal("</nd>")));
  std::set<std::string> hosts;
  std::vector<std::string> lines = lastChanges();
  ASSERT_EQ(second["changes"].size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const json& c = second["changes"][i];
    const std::string kind = c["kind"];
    // The stored path is the change line's text between the attribute field and the tag.
    EXPECT_EQ(lines[i].substr(5, lines[i].rfind(" </") - 5), bytesOf(c, "path")) << i;
    EXPECT_EQ(c["attributes"], "A");
    if (kind == "new") {
      hosts.insert(bytesOf(c, "host"));
    } else {
      EXPECT_EQ(bytesOf(c, "host"), expected.at(kind));
    }
    // The file's size, and the change of it, for every kind.
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"resized", {25, 15}}, {"redated", {10, 0}}, {"absent", {10, -10}}};
    if (kind == "new") {
      const int size = bytesOf(c, "host") == tree + "/" + controlName ? 3 : 4;
      EXPECT_EQ(c["size"], size);
      EXPECT_EQ(c["size_change"], size);
    } else {
      EXPECT_EQ(c["size"], sizes.at(kind).first) << kind;
      EXPECT_EQ(c["size_change"], sizes.at(kind).second) << kind;
    }
  }
  EXPECT_EQ(hosts, newHosts);

  ASSERT_EQ(run("print MURAC.LOG --format tsv"), 0) << errors();
  const auto rows = tsvRows(output());
  ASSERT_EQ(rows.size(), 1 + lines.size());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"record", "date", "kind", "attributes", "size", "size_change",
                                               "path", "host"}));
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), rows[0].size()) << i;
    EXPECT_EQ(rows[i][0], "2");
    const json& c = second["changes"][i - 1];
    EXPECT_EQ(rows[i][4], c["size"].dump());
    EXPECT_EQ(rows[i][5], c["size_change"].dump());
    EXPECT_EQ(unescapeTsv(rows[i][6]), bytesOf(c, "path"));
    EXPECT_EQ(unescapeTsv(rows[i][7]), bytesOf(c, "host"));
  }
  // A byte that is not UTF-8 reads as %E9 in TSV and in the text printout alike, never raw.
  EXPECT_NE(output().find("caf%E9 100%2541.txt"), std::string::npos) << output();
  ASSERT_EQ(run("print MURAC.LOG"), 0) << errors();
  EXPECT_NE(output().find("\\src\\caf%E9 100%2541.txt"), std::string::npos) << output();
  EXPECT_EQ(output().find('\xe9'), std::string::npos);
}

TEST_F(CliReports, SizesAreNullWhereTheRecordHasNone) {
  makeTwoRecords();
  // A record made before the size file: only what the log itself says is known.
  fs::remove(data + "/MURAC.SIZ");
  ASSERT_EQ(run("print MURAC.LOG --format json"), 0) << errors();
  const std::map<std::string, json> changes = {{"resized", 15}, {"redated", 0}, {"absent", nullptr}, {"new", nullptr}};
  const json printed = json::parse(output());
  for (const json& c : printed["records"][1]["changes"]) {
    EXPECT_TRUE(c["size"].is_null());
    EXPECT_EQ(c["size_change"], changes.at(c["kind"])) << c["kind"];
  }
  ASSERT_EQ(run("history MURAC.LOG '\\src\\gone.txt' --format tsv"), 0) << errors();
  const auto rows = tsvRows(output());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][4], "");
  EXPECT_EQ(rows[1][5], "");
}

// Every line one object that stands alone: for a log shipper the lines of many machines mix.
TEST_F(CliReports, NdjsonLinesStandAloneAndHoldWhatTheJsonHolds) {
  makeTwoRecords();
  const auto lines = [&] {
    std::vector<json> objects;
    std::istringstream in(output());
    for (std::string line; std::getline(in, line);) objects.push_back(json::parse(line));
    return objects;
  };
  const auto expectHead = [&](const json& o, const std::string& event) {
    EXPECT_EQ(o["event"], event);
    EXPECT_FALSE(o["hostname"].get<std::string>().empty());
    EXPECT_EQ(o["drive"], "C");
    EXPECT_EQ(o["root"], tree);
  };
  ASSERT_EQ(run("print MURAC.LOG --format json"), 0) << errors();
  const json document = json::parse(output());
  const json& second = document["records"][1];
  for (const std::string command : {"print MURAC.LOG --format ndjson", "print MURAC.LOG --last 1 --format ndjson"}) {
    SCOPED_TRACE(command);
    ASSERT_EQ(run(command), 0) << errors();
    const auto objects = lines();  // names with a line feed in them stay on their line
    ASSERT_EQ(objects.size(), second["changes"].size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
      expectHead(objects[i], "change");
      EXPECT_EQ(objects[i]["record"], 2);
      EXPECT_EQ(objects[i]["date"], second["date"]);
      for (const auto& [key, value] : second["changes"][i].items()) EXPECT_EQ(objects[i][key], value) << key;
    }
  }
  ASSERT_EQ(run("history MURAC.LOG '\\src\\grow.txt' --format ndjson"), 0) << errors();
  auto objects = lines();
  ASSERT_EQ(objects.size(), 1u);
  expectHead(objects[0], "change");
  EXPECT_EQ(objects[0]["kind"], "resized");
  EXPECT_EQ(objects[0]["record"], 2);

  ASSERT_EQ(run("growth MURAC.LOG --format ndjson"), 0) << errors();
  objects = lines();
  ASSERT_FALSE(objects.empty());
  for (const json& o : objects) {
    expectHead(o, "growth");
    EXPECT_EQ(o["from"]["record"], 1);
    EXPECT_EQ(o["to"]["record"], 2);
  }
  EXPECT_EQ(objects[0]["ranking"], "growth");
  EXPECT_EQ(objects[0]["path"], "\\src\\");

  // analyze: the changes of the new record, then the drive's outcome; a skipped drive has no counts.
  file("src/later.txt", 1);
  ASSERT_EQ(run("analyze CD --changes --format ndjson", "MURA_DRIVES=C=" + tree + ",D=" + tree + "/gone "), 3);
  objects = lines();
  ASSERT_EQ(objects.size(), 3u);
  expectHead(objects[0], "change");
  EXPECT_EQ(objects[0]["kind"], "new");
  EXPECT_EQ(objects[0]["record"], 3);
  expectHead(objects[1], "analysis");
  EXPECT_EQ(objects[1]["outcome"], "analyzed");
  EXPECT_TRUE(objects[1]["reason"].is_null());
  EXPECT_EQ(objects[1]["record"], 3);
  EXPECT_EQ(objects[1]["date"], objects[0]["date"]);
  EXPECT_EQ(objects[1]["new"], 1);
  EXPECT_EQ(objects[1]["files"], std::stoll(lastTotal("</nf>")));
  EXPECT_GE(objects[1]["seconds"].get<double>(), 0.0);
  EXPECT_EQ(objects[1]["started"].get<std::string>().size(), 25u);
  EXPECT_EQ(objects[2]["drive"], "D");
  EXPECT_EQ(objects[2]["outcome"], "skipped");
  EXPECT_EQ(objects[2]["reason"], "not present");
  EXPECT_TRUE(objects[2]["record"].is_null());
  EXPECT_TRUE(objects[2]["new"].is_null());

  // The JSON document names each drive's new record as well.
  ASSERT_EQ(run("analyze CD --format json", "MURA_DRIVES=C=" + tree + ",D=" + tree + "/gone "), 3);
  const json analyzed = json::parse(output());
  EXPECT_EQ(analyzed["drives"][0]["record"], 4);
  EXPECT_EQ(analyzed["drives"][0]["date"].get<std::string>().size(), 25u);
  EXPECT_TRUE(analyzed["drives"][1]["record"].is_null());
}

TEST_F(CliReports, SummaryFieldsMatchTheLogAndEveryRowIsAsWide) {
  makeTwoRecords();
  auto all = records(log());
  ASSERT_EQ(run("summary MURAC.LOG --format json"), 0) << errors();
  const json summary = json::parse(output());
  ASSERT_EQ(summary["records"].size(), 2u);
  auto text = [&](std::size_t r, const std::string& tag) {
    for (const auto& line : all[r])
      if (line.rfind(tag, 0) == 0) return line.substr(tag.size());
    return std::string("-1");
  };
  auto total = [&](std::size_t r, const std::string& tag) { return std::stoll(text(r, tag)); };
  for (std::size_t r = 0; r < 2; ++r) {
    const json& s = summary["records"][r];
    EXPECT_EQ(s["bytes_free"].get<std::int64_t>(), total(r, "</bf>"));
    EXPECT_EQ(s["percent_unused"].get<double>(), std::stod(text(r, "</u>")));
    EXPECT_EQ(s["files"].get<std::int64_t>(), total(r, "</nf>"));
    EXPECT_EQ(s["directories"].get<std::int64_t>(), total(r, "</nd>"));
    // The date is ISO 8601 with its offset (TZ is UTC here) and the record's own second.
    const std::int64_t seconds = std::stoll(all[r][0].substr(4));
    const std::time_t t = static_cast<std::time_t>(seconds);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", std::gmtime(&t));
    EXPECT_EQ(s["date"], text);
  }
  EXPECT_TRUE(summary["records"][0]["bytes_free_change"].is_null());
  EXPECT_EQ(summary["records"][1]["bytes_free_change"].get<std::int64_t>(), total(1, "</bf>") - total(0, "</bf>"));
  EXPECT_EQ(summary["records"][1]["files_change"], 1);  // two new, one absent
  EXPECT_EQ(summary["records"][1]["changed"], 5);

  ASSERT_EQ(run("summary MURAC.LOG --format tsv"), 0);
  const auto rows = tsvRows(output());
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& row : rows) EXPECT_EQ(row.size(), 9u);
  EXPECT_EQ(rows[0][6], "bytes_free_change");
  EXPECT_EQ(rows[1][6], "");  // no difference for the first record

  for (const std::string command :
       {"summary MURAC.LOG", "print MURAC.LOG", "dirs MURAC.LOG --by files", "dirs MURAC.LOG --subtree",
        "history MURAC.LOG '\\src\\grow.txt'", "graph MURAC.LOG files 20 5", "growth MURAC.LOG --files"}) {
    ASSERT_EQ(run(command), 0) << command << errors();
    EXPECT_EQ(output().find('\r'), std::string::npos) << command;
    EXPECT_EQ(output().back(), '\n') << command;
  }
}

// --last and --since as in the other reports; a difference is still from the record before.
TEST_F(CliReports, SummaryOfTheRecordsAskedFor) {
  makeTwoRecords();
  ASSERT_EQ(run("summary MURAC.LOG --format json"), 0) << errors();
  const json whole = json::parse(output());
  ASSERT_EQ(run("summary MURAC.LOG --last 1 --format json"), 0) << errors();
  const json last = json::parse(output());
  ASSERT_EQ(last["records"].size(), 1u);
  EXPECT_EQ(last["records"][0], whole["records"][1]);
  ASSERT_EQ(run("summary MURAC.LOG --since 2999-01-01 --format tsv"), 0) << errors();
  EXPECT_EQ(tsvRows(output()).size(), 1u);  // the header alone
  ASSERT_EQ(run("summary MURAC.LOG"), 0);
  const std::string text = output();
  ASSERT_EQ(run("summary MURAC.LOG --last 1"), 0);
  // The heading and the last line of the whole summary, its differences kept.
  EXPECT_EQ(output(), text.substr(0, text.find('\n') + 1) + text.substr(text.rfind('\n', text.size() - 2) + 1));
}

TEST_F(CliReports, DirsAndGraphInTheMachineForms) {
  makeTwoRecords();
  ASSERT_EQ(run("dirs MURAC.LOG --by files --format json"), 0) << errors();
  const json dirs = json::parse(output());
  EXPECT_EQ(dirs["by"], "files");
  // The analysis it ranks: the last one.
  ASSERT_EQ(run("summary MURAC.LOG --format json"), 0) << errors();
  EXPECT_EQ(dirs["record"], 2);
  EXPECT_EQ(dirs["date"], json::parse(output())["records"][1]["date"]);
  ASSERT_EQ(dirs["directories"].size(), 2u);
  EXPECT_EQ(dirs["directories"][0]["path"], "\\src\\");
  EXPECT_EQ(dirs["directories"][0]["host"], tree + "/src/");
  EXPECT_EQ(dirs["directories"][0]["files"], 5);
  EXPECT_EQ(dirs["directories"][0]["bytes"], 10 + 25 + 10 + 3 + 4);
  EXPECT_EQ(dirs["directories"][1]["path"], "\\");

  ASSERT_EQ(run("graph MURAC.LOG files --format tsv"), 0) << errors();
  const auto rows = tsvRows(output());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"record", "date", "value"}));
  EXPECT_EQ(rows[1][2], "4");
  EXPECT_EQ(rows[2][2], "5");
}

TEST_F(CliReports, HistoryIsOneFilesChangesByStoredOrHostPath) {
  // The names are near misses of src/new.c: one has it as its beginning, one has it as its end,
  // and one ends in new.c after a space. All of them change in the second analysis, so a loose
  // match would add entries to the history.
  for (const char* name : {"src/new.c", "src/new.cc", "old/src/new.c", "src/my new.c", "src/quiet.c"})
    file(name, 1);
  analyze();
  for (const char* name : {"src/new.c", "src/new.cc", "old/src/new.c", "src/my new.c"})
    file(name, 2, baseTime + 10);
  analyze();
  // Gives src/new.c its second change, and the third record its only one.
  remove("src/new.c");
  analyze();

  struct Case {
    std::string path;
    int status;
    std::vector<std::string> kinds;  // of the JSON history, in order
  };
  // The first four paths are forms of one file and must give the same history. By then it is gone
  // from the disk, so a host path has to be resolved by its text, "." and ".." included.
  const std::vector<Case> cases = {
      {"\\src\\new.c", 0, {"resized", "absent"}},
      {"C:\\src\\new.c", 0, {"resized", "absent"}},
      {tree + "/src/new.c", 0, {"resized", "absent"}},  // a host path, of a file that is gone
      {tree + "/src/../src/./new.c", 0, {"resized", "absent"}},
      {"\\src\\my new.c", 0, {"resized"}},
      {"\\src\\quiet.c", 0, {}},  // stored, never changed
      {"\\src\\never.c", 1, {}},
      {"/elsewhere/new.c", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The word list form quotes each word, so backslashes and spaces reach the program unchanged.
    ASSERT_EQ(run({"history", "MURAC.LOG", c.path, "--format", "json"}), c.status) << errors();
    if (c.status != 0) {
      // A failed lookup leaves standard output empty, so a script cannot take it for an empty
      // history.
      EXPECT_EQ(output(), "");
      EXPECT_EQ(errors().rfind("mura-cli: ", 0), 0u);
      continue;
    }
    const json h = json::parse(output());
    std::vector<std::string> kinds;
    for (const auto& change : h["changes"]) {
      kinds.push_back(change["kind"]);
      // The history names its path in the stored form, whatever form was asked for.
      EXPECT_EQ(change["path"], h["path"]);
    }
    EXPECT_EQ(kinds, c.kinds);
  }
  // This reads the message left by the last case of the loop, so /elsewhere/new.c has to stay last
  // in the list.
  EXPECT_EQ(errors(), "mura-cli: /elsewhere/new.c: not in the tree of drive C: (" + tree + ")\n");
  run({"history", "MURAC.LOG", "\\src\\never.c"});
  EXPECT_EQ(errors(), "mura-cli: \\src\\never.c: never logged in " + data +
                          "/MURAC.LOG and not among the drive's stored files\n");

  // Text, limited to the records asked for.
  ASSERT_EQ(run({"history", "MURAC.LOG", "\\src\\new.c", "--last", "1"}), 0);
  // Skips the heading line ("CHANGE\n" is 7 characters) and then the 14 characters of date and
  // time, which depend on when the test runs. What is left must be the whole rest of the output,
  // one line.
  EXPECT_EQ(output().substr(output().find("CHANGE\n") + 7).substr(14), "  absent\n");
  ASSERT_EQ(run({"history", "MURAC.LOG", "\\src\\new.c", "--since", "2999-01-01"}), 0);
  // With no record in the span the path and the heading are still printed, and the status is 0.
  EXPECT_EQ(output(), "\\src\\new.c\nYY/MM/DD  TIME  CHANGE\n");
  ASSERT_EQ(run({"print", "MURAC.LOG", "--last", "2", "--format", "json"}), 0);
  const json printed = json::parse(output());
  ASSERT_EQ(printed["records"].size(), 2u);
  // Limiting the records does not number them anew: the last two of three are records 2 and 3.
  EXPECT_EQ(printed["records"][0]["record"], 2);
}

TEST_F(CliReports, ALogKeptUnderAnotherNameNamesNoDrive) {
  makeTwoRecords();
  // The path list is copied under the same new name, because a report fails when the one beside
  // its log is missing.
  fs::copy_file(data + "/MURAC.LOG", data + "/backup.LOG");
  fs::copy_file(data + "/MURAC.PTH", data + "/backup.PTH");
  ASSERT_EQ(run("print backup.LOG --format json"), 0) << errors();
  const json printed = json::parse(output());
  EXPECT_TRUE(printed["drive"].is_null());
  // Without a drive letter there is no tree to place the path in, so the host path is null rather
  // than a guess.
  EXPECT_TRUE(printed["records"][1]["changes"][0]["host"].is_null());
  // Its stored paths still give a history; a host path cannot be placed.
  EXPECT_EQ(run("history backup.LOG '\\src\\grow.txt'"), 0) << errors();
  EXPECT_EQ(run({"history", "backup.LOG", tree + "/src/grow.txt"}), 1);
  EXPECT_EQ(errors(), "mura-cli: " + tree + "/src/grow.txt: the log's name names no drive (MURAX.LOG); give the "
                      "path as \\dir\\name\n");
}

TEST_F(CliReports, ErrorsNameTheFileAndTheReason) {
  file("a", 1);
  EXPECT_EQ(run("summary MURAQ.LOG"), 1);
  EXPECT_EQ(errors(), "mura-cli: MURAQ.LOG: no such file (QLR log 010)\n");
  analyze();
  fs::remove(data + "/MURAC.PTH");
  EXPECT_EQ(run("summary MURAC.LOG"), 1);
  EXPECT_EQ(errors(), "mura-cli: " + data + "/MURAC.PTH: no such file (QLR 001)\n");
  ASSERT_EQ(run("forget C"), 0);
  analyze();
  temp.writeFile("data/MURAD.LOG", "not a log at all");
  fs::copy_file(data + "/MURAC.PTH", data + "/MURAD.PTH");
  EXPECT_EQ(run("print MURAD.LOG"), 1);
  EXPECT_EQ(errors(),
            "mura-cli: " + data + "/MURAD.LOG: not a change log, or its head is cut short (QLR log 030)\n");

  for (const std::string wrong : {"summary MURAC.LOG --format xml", "print MURAC.LOG --last x",
                                  "history MURAC.LOG \\\\a --since yesterday", "dirs MURAC.LOG --by size"})
    EXPECT_EQ(run(wrong), 2) << wrong;
  // An option the command does not take is named, whether a word follows it or not.
  for (const std::string wrong : {"summary MURAC.LOG --changes", "summary MURAC.LOG --top 2", "graph --quiet"}) {
    EXPECT_EQ(run(wrong), 2) << wrong;
    EXPECT_NE(errors().find("unknown option --"), std::string::npos) << wrong << ": " << errors();
  }
}

// A damaged body is no success for any report: the reader's verdict, the file named, nothing on
// standard output (no row made up for a record that is not there).
TEST_F(CliReports, EveryReportRefusesADamagedLog) {
  file("a", 1);
  analyze();
  file("a", 5, baseTime + 60);
  analyze();
  const std::string logName = data + "/MURAC.LOG";
  const std::string good = dataFile("MURAC.LOG");
  ASSERT_TRUE(good.ends_with("\n</nf>1\n")) << good;
  const std::string lastLine = "</nf>1\n";
  const auto withCount = [&](char count) { return std::string(1, count) + good.substr(1); };
  // Three digits of the last record's date overwritten, as a bad sector or a stray write leaves them.
  std::string damagedDate = good;
  damagedDate.replace(good.rfind("</d>") + 6, 3, "\xFF\xFF\xFF");
  const std::string repair =
      "\nmura-cli: mura-cli repair MURAC.LOG keeps every whole record and copies the rest "
      "beside the log";
  const struct {
    const char* what;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"head count too high", withCount(3), "its head counts 3 records, its body holds 2 (GoR 003)" + repair},
      {"head count too low", withCount(1),
       "it holds more records than its head counts; the count is repaired, run again"},
      {"record cut inside a line", good.substr(0, good.size() - 2), "its last record is cut short" + repair},
      {"record cut before its files line", good.substr(0, good.size() - lastLine.size()),
       "its last record is cut short" + repair},
      {"digits of a date damaged", damagedDate, "record 2 is damaged: a number of it does not read" + repair},
      {"bad signature", good.substr(0, 2) + "MURA Lug" + good.substr(10),
       "not a change log, or its head is cut short (QLR log 030)"},
  };
  const std::string commands[] = {"summary MURAC.LOG",         "summary MURAC.LOG --format tsv",
                                  "print MURAC.LOG",           "print MURAC.LOG --format json",
                                  "dirs MURAC.LOG --by files", "history MURAC.LOG \\\\a",
                                  "graph MURAC.LOG files",     "growth MURAC.LOG --format tsv"};
  for (const auto& c : cases) {
    for (const std::string& command : commands) {
      SCOPED_TRACE(std::string(c.what) + ": " + command);
      fs::remove(data + "/MURAC.LRC");
      fs::remove(data + "/MURAC.LRW");
      temp.writeFile("data/MURAC.LOG", c.bytes);
      EXPECT_EQ(run(command), 1);
      EXPECT_EQ(output(), "");
      EXPECT_EQ(errors(), "mura-cli: " + logName + ": " + c.error + "\n");
    }
  }
  // The whole log reads as before.
  temp.writeFile("data/MURAC.LOG", good);
  EXPECT_EQ(run("print MURAC.LOG"), 0);
  EXPECT_EQ(errors(), "");
}

}  // namespace
}  // namespace mura::testing
