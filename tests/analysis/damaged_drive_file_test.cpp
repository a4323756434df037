// A damaged drive file never aborts the run, never leads to a log line the format does not allow and
// never to a drive file that the next run refuses: a stored path or name that the analysis could not
// have written ends the run with the damaged drive file's fatal text, and nothing stored changes.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "analysis_fixture.h"
#include "store/stored_fields.h"

namespace mura::testing {
namespace {

using namespace std::string_literals;

struct StoredDirectory {
  std::string path;
  std::vector<std::string> names;
};

// A drive file and its path list holding these directories, each file with the same record.
std::pair<std::string, std::string> storedFiles(const std::vector<StoredDirectory>& directories) {
  std::ostringstream fil, pth;
  store::putByte(fil, 2);
  store::putByte(fil, '[');
  store::putString(fil, "MURA Drive");
  store::putWord(fil, static_cast<std::uint16_t>(directories.size()));
  store::putWord(fil, 10);
  store::putWord(fil, 10);
  store::putString(pth, "MURA Path");
  store::putWord(pth, static_cast<std::uint16_t>(directories.size()));
  for (const auto& d : directories) {
    const auto at = static_cast<std::uint32_t>(fil.tellp());
    store::putString(fil, d.path);
    store::putWord(fil, static_cast<std::uint16_t>(d.names.size()));
    for (const auto& name : d.names) {
      store::putByte(fil, 0x20);
      store::putLong(fil, 0x21);
      store::putLong(fil, 1);
      store::putString(fil, name);
    }
    store::putString(pth, d.path);
    store::putWord(pth, static_cast<std::uint16_t>(d.names.size()));
    store::putLong(pth, static_cast<std::uint32_t>(d.names.size()));
    store::putLong(pth, at);
  }
  store::putByte(fil, ']');
  return {fil.str(), pth.str()};
}

class DamagedDriveFile : public AnalysisTest {
 public:
  // The analysis in a child process: its exit status (128 + the signal when it was killed by one).
  int analyzeInChild() {
    return inChild([this] {
      try {
        auto outcomes = analyzeDrives("C", data);
        return outcomes ? exitStatusOf(*outcomes) : 98;
      } catch (...) {
        return 134;  // what an uncaught exception would do to the program
      }
    });
  }
};

TEST_F(DamagedDriveFile, PathsAndNamesTheAnalysisNeverWritesAreFatal) {
  file("DOS/X.COM", 3);
  file("ROOT.TXT", 4);
  analyze();
  const std::string goodFil = dataFile("MURAC.FIL");
  const struct {
    const char* what;
    std::vector<StoredDirectory> directories;
  } cases[] = {
      {"an empty path", {{"C:\\", {"ROOT.TXT"}}, {"", {"X.COM"}}}},
      {"a path of one byte", {{"C:\\", {"ROOT.TXT"}}, {"C", {"X.COM"}}}},
      {"another drive's path", {{"C:\\", {"ROOT.TXT"}}, {"D:\\DOS\\", {"X.COM"}}}},
      {"a path without its drive", {{"C:\\", {"ROOT.TXT"}}, {"\\DOS\\", {"X.COM"}}}},
      {"no trailing backslash", {{"C:\\", {"ROOT.TXT"}}, {"C:\\DOS", {"X.COM"}}}},
      {"an empty component", {{"C:\\", {"ROOT.TXT"}}, {"C:\\\\DOS\\", {"X.COM"}}}},
      {"a component ..", {{"C:\\", {"ROOT.TXT"}}, {"C:\\..\\", {"X.COM"}}}},
      {"a line feed in a path", {{"C:\\", {"ROOT.TXT"}}, {"C:\\D\nOS\\", {"X.COM"}}}},
      {"a broken escape in a path", {{"C:\\", {"ROOT.TXT"}}, {"C:\\D%4a\\", {"X.COM"}}}},
      {"an empty name", {{"C:\\", {""}}}},
      {"a line feed in a name", {{"C:\\", {"ROOT.TXT\nA    \\FORGED </n>"}}}},
      {"a backslash in a name", {{"C:\\", {"A\\B"}}}},
      {"a tag in a name", {{"C:\\", {"X </n>"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto [fil, pth] = storedFiles(c.directories);
    unseal();
    temp.writeFile("data/MURAC.FIL", fil);
    temp.writeFile("data/MURAC.PTH", pth);
    const Stored before = stored();
    EXPECT_EQ(analyzeInChild(), 1);
    EXPECT_EQ(temp.readFile("stderr"), "fatal:  647 \n");
    EXPECT_TRUE(stored() == before);
  }
  // The cases of the report: the first stored path's length byte set to 0 and to 1.
  for (char length : {'\0', '\1'}) {
    std::string fil = goodFil;
    fil[19] = length;
    unseal();
    temp.writeFile("data/MURAC.FIL", fil);
    EXPECT_EQ(analyzeInChild(), 1);
    EXPECT_EQ(temp.readFile("stderr"), "fatal:  647 \n");
  }
}

// Random damage to a real drive file: whatever a run accepts gives a log of the grammar and stored
// files that the next run accepts; whatever it refuses leaves everything as it was.
TEST_F(DamagedDriveFile, WhateverARunAcceptsTheNextRunAcceptsToo) {
  for (int d = 0; d < 4; ++d) {
    file("d" + std::to_string(d) + "/sub/f.txt", 5);
    for (int f = 0; f < 3; ++f) file("d" + std::to_string(d) + "/file" + std::to_string(f), 10 + f);
  }
  analyze();
  setTime("d1/file1", baseTime + 60);
  file("d2/new.txt", 7);
  const Stored good = stored();
  std::mt19937 random(13);
  int accepted = 0, refused = 0;
  for (int round = 0; round < 300; ++round) {
    std::string fil = good.fil;
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < changes; ++k) {
      std::size_t at = 19 + random() % (fil.size() - 20);  // the entries, not the head's signature
      fil[at] = static_cast<char>(random() % 4 == 0 ? fil[at] ^ (1 << (random() % 8)) : random() % 256);
    }
    SCOPED_TRACE("round " + std::to_string(round));
    unseal();  // the analysis' own reading of the damage; an accepted run seals what it stored
    temp.writeFile("data/MURAC.LOG", good.log);
    temp.writeFile("data/MURAC.FIL", fil);
    temp.writeFile("data/MURAC.PTH", good.pth);
    const Stored before = stored();
    const int status = analyzeInChild();
    ASSERT_TRUE(status == 0 || status == 1) << status << " " << temp.readFile("stderr");
    if (status == 1) {
      ++refused;
      EXPECT_TRUE(stored() == before);
      continue;
    }
    ++accepted;
    expectGrammar(log());
    EXPECT_EQ(analyzeInChild(), 0) << temp.readFile("stderr");
    expectGrammar(log());
  }
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace mura::testing
