// Reading ahead on many threads changes nothing the analysis stores: on a tree of thousands of
// directories with changes of every kind, each analysis gives the drive file, the path list and the
// log's lines byte for byte as an analysis on the analysis thread alone.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "analysis/read_ahead.h"
#include "analysis_fixture.h"
#include "store/change_log_format.h"
#include "store/stored_fields.h"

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
    for (const char* name : {"MURAC.FIL", "MURAC.PTH", "MURAC.ALS"}) {
      std::string alone = dataFile(name), many = temp.readFile(std::string("threaded/") + name);
      ASSERT_FALSE(alone.empty()) << name;
      EXPECT_TRUE(alone == many) << name << " differs with " << threads << " threads";
    }
    std::string log = withoutRunLines(dataFile("MURAC.LOG"));
    EXPECT_EQ(log, withoutRunLines(temp.readFile("threaded/MURAC.LOG")));
  }

  std::string threaded;

  // The path list of a data folder with the drive file positions of its large directories (1,024
  // files or more) pointing at the next entry's, and their file counts off by one every other time.
  void misplaceLargeDirectories(const std::string& folder) {
    unseal(folder);
    std::istringstream in(temp.readFile(folder + "/MURAC.PTH"));
    std::string head(12, '\0');
    ASSERT_TRUE(in.read(head.data(), 12));
    struct Entry {
      std::string path;
      std::uint64_t files;
      std::uint32_t bytes;
      std::uint64_t position;
    };
    std::vector<Entry> entries;
    while (in.peek() != EOF) {
      auto path = store::getString(in);
      auto files = store::getWideWord(in);
      auto bytes = store::getLong(in);
      auto position = store::getWideLong(in);
      ASSERT_TRUE(path && files && bytes && position);
      entries.push_back({*path, *files, *bytes, *position});
    }
    std::string out = head;
    int misplaced = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Entry e = entries[i];
      if (e.files >= 1024 && i + 1 < entries.size()) {
        e.position = entries[i + 1].position;
        if (++misplaced % 2 == 0) ++e.files;
      }
      store::putString(out, e.path);
      if (e.files < 0xFFFF) {
        out += static_cast<char>(e.files & 0xFF);
        out += static_cast<char>(e.files >> 8);
      } else {
        out += "\xFF\xFF";
        for (int b = 0; b < 8; ++b) out += static_cast<char>((e.files >> (8 * b)) & 0xFF);
      }
      store::putLong(out, e.bytes);
      store::putWideLong(out, e.position);
    }
    ASSERT_GE(misplaced, 2);
    temp.writeFile(folder + "/MURAC.PTH", out);
  }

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
    // Directories stored under aliases for their long paths, one of them below another.
    const std::string longName(130, 'p');
    for (int k = 0; k < 3; ++k) file("d3/" + longName + "/" + longName + std::to_string(k) + "/f", k);
    file("d3/" + longName + "/" + longName + "0/" + longName + "/" + longName + "/g", 1);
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

// Large directories far along the stored order are asked for long before the comparison reaches them,
// from where the path list says their entries are in the drive file. A path list that says wrong
// changes nothing stored.
TEST_F(ReadAhead, LargeDirectoriesAskedForEarlyStoreTheBytesOfOneThread) {
  const std::vector<std::string> large{"a-large", "m-large", "small/s2999/large"};
  for (int i = 0; i < 3000; ++i) file("small/s" + std::to_string(i) + "/f", i);
  for (const auto& d : large)
    for (int k = 0; k < 1500; ++k) file(d + "/f" + std::to_string(k), k);
  analyzeBoth(8);
  for (int round = 0; round < 2; ++round) {
    for (const auto& d : large) {
      for (int k = round; k < 1500; k += 101) setTime(d + "/f" + std::to_string(k), baseTime + 3600 + k);
      remove(d + "/f" + std::to_string(50 + round));
      file(d + "/new" + std::to_string(round), 3);
    }
    if (round == 1) {
      misplaceLargeDirectories("data");
      misplaceLargeDirectories("threaded");
    }
    analyzeBoth(8);
    // What the large directories' comparisons found, whoever made them.
    for (const auto& d : large) {
      std::string dos = "A    \\" + d + "\\";
      std::replace(dos.begin(), dos.end(), '/', '\\');
      int redated = 0, absent = 0, added = 0;
      for (const auto& line : lastChanges()) {
        if (line.rfind(dos, 0) != 0 || line.find('\\', dos.size()) != std::string::npos) continue;
        redated += line.ends_with(" </t>");
        absent += line == dos + "f" + std::to_string(50 + round) + " </a>";
        added += line == dos + "new" + std::to_string(round) + " </n>";
      }
      EXPECT_EQ(redated, 15) << d;
      EXPECT_EQ(absent, 1) << d;
      EXPECT_EQ(added, 1) << d;
    }
  }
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
