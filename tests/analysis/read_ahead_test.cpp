// Reading ahead on many threads changes nothing the analysis stores: on a tree of thousands of
// directories with changes of every kind, each analysis gives the drive file, the path list and the
// log's lines byte for byte as an analysis on the analysis thread alone.
#include <gtest/gtest.h>

#include <random>

#include "analysis/read_ahead.h"
#include "analysis_fixture.h"
#include "store/change_log_format.h"

namespace mura::testing {
namespace {

class ReadAhead : public AnalysisTest {
 protected:
  ReadAhead() : threaded(temp.makeDir("threaded")) {}
  ~ReadAhead() override { setReadAheadThreads(ReadAheadPool::defaultThreads()); }

  // The log without the lines that hold the clock and the free space, which differ between two runs.
  static std::string withoutRunLines(const std::string& log) {
    const std::string_view free = changelog::totalsTags[changelog::tagBytesFree].tag;
    const std::string_view unused = changelog::totalsTags[changelog::tagPercentUnused].tag;
    // The head (count and signature) runs into the first record's date line.
    std::size_t at = std::min(log.size(), changelog::headSize);
    std::string kept = log.substr(0, at);
    while (at < log.size()) {
      std::size_t end = log.find('\n', at);
      end = end == std::string::npos ? log.size() : end + 1;
      std::string_view line(log.data() + at, end - at);
      if (!line.starts_with(changelog::dateTag) && !line.starts_with(free) && !line.starts_with(unused))
        kept += line;
      at = end;
    }
    return kept;
  }

  void analyzeBoth(unsigned threads) {
    setReadAheadThreads(0);
    analyze();
    setReadAheadThreads(threads);
    auto outcomes = analyzeDrives("C", threaded);
    ASSERT_TRUE(outcomes && exitStatusOf(*outcomes) == 0);
    for (const char* name : {"MURAC.FIL", "MURAC.PTH"}) {
      std::string alone = dataFile(name), many = temp.readFile(std::string("threaded/") + name);
      ASSERT_FALSE(alone.empty()) << name;
      EXPECT_TRUE(alone == many) << name << " differs with " << threads << " threads";
    }
    std::string log = withoutRunLines(dataFile("MURAC.LOG"));
    EXPECT_EQ(log, withoutRunLines(temp.readFile("threaded/MURAC.LOG")));
  }

  std::string threaded;

  // Directories a few levels deep, a few files each, one of them large.
  void makeTree(std::mt19937& random) {
    std::vector<std::string> dirs{""};
    for (int i = 0; dirs.size() < 2500; ++i) {
      const std::string& parent = dirs[random() % dirs.size()];
      if (std::count(parent.begin(), parent.end(), '/') > 5) continue;
      dirs.push_back(parent + "d" + std::to_string(i) + "/");
      dir(dirs.back());
    }
    for (std::size_t i = 0; i < dirs.size(); ++i)
      for (unsigned k = random() % 7; k > 0; --k) file(dirs[i] + "f" + std::to_string(k), random() % 5000);
    for (int k = 0; k < 3000; ++k) file("d1/big/f" + std::to_string(k), k);
    file("d1/Mura.dat");
    file(std::string("d2/line\nbreak"));
    file("d2/back\\slash");
    fs::create_directory_symlink(tree + "/d1", tree + "/link-to-d1");
  }

  // Every kind of change, at random places.
  void change(std::mt19937& random) {
    std::vector<std::string> files, dirs;
    for (auto it = fs::recursive_directory_iterator(tree); it != fs::recursive_directory_iterator(); ++it) {
      std::string relative = it->path().string().substr(tree.size() + 1);
      if (it->is_symlink()) continue;
      (it->is_directory() ? dirs : files).push_back(relative);
    }
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    for (int k = 0; k < 60; ++k) {
      std::string f = pick(files);
      if (!fs::exists(tree + "/" + f)) continue;
      switch (k % 5) {
        case 0: setTime(f, baseTime + 3600 * (k + 1)); break;  // re-dated
        case 1: file(f, 9000 + k, baseTime + 7200); break;     // grown
        case 2: {                                               // resized under its old time stamp
          auto stamp = fs::last_write_time(tree + "/" + f);
          fs::resize_file(tree + "/" + f, 7 + k);
          fs::last_write_time(tree + "/" + f, stamp);
          break;
        }
        case 3: remove(f); break;
        case 4: file(f + "-new", k); break;
      }
    }
    for (int k = 0; k < 12; ++k) {
      std::string d = pick(dirs);
      if (d.rfind("d1", 0) == 0 || !fs::exists(tree + "/" + d)) continue;
      switch (k % 4) {
        case 0: remove(d); break;
        case 1: file(d + "/new" + std::to_string(k) + "/deeper/f", k); break;
        case 2: rename(d, d + "-renamed"); break;
        case 3:  // a directory became a file
          remove(d);
          file(d, 1);
          break;
      }
    }
    file("d1/big/f17", 1, baseTime + 60);
    remove("d1/big/f18");
    file("d1/big/new", 2);
  }
};

TEST_F(ReadAhead, ManyThreadsStoreTheBytesOfOneThread) {
  std::mt19937 random(11);
  makeTree(random);
  analyzeBoth(8);
  for (unsigned threads : {8u, 3u, 1u}) {
    change(random);
    analyzeBoth(threads);
  }
  EXPECT_GT(lastChanges().size(), 20u);
}

// A directory large enough to have its entries examined on several threads at once.
TEST_F(ReadAhead, ALargeDirectoryReadOnManyThreadsStoresTheBytesOfOneThread) {
  for (int k = 0; k < 6000; ++k) file("large/f" + std::to_string(k), k % 977);
  for (int k = 0; k < 40; ++k) file("large/d" + std::to_string(k) + "/f", k);
  fs::create_directory_symlink(tree + "/large/d1", tree + "/large/link");
  analyzeBoth(8);
  for (int k = 0; k < 6000; k += 97) setTime("large/f" + std::to_string(k), baseTime + 3600 + k);
  for (int k = 1; k < 6000; k += 211) remove("large/f" + std::to_string(k));
  for (int k = 0; k < 30; ++k) file("large/new" + std::to_string(k), k);
  remove("large/d3");
  analyzeBoth(8);
  EXPECT_GT(lastChanges().size(), 100u);
}

}  // namespace
}  // namespace mura::testing
