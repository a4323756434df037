#pragma once
// A drive C: mapped to a fresh tree, with a data folder of its own, and helpers to change the tree
// and read what the analysis stored.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "analysis/analysis_run.h"
#include "store/change_size_file.h"
#include "store/drive_commit.h"
#include "store/drive_lock.h"
#include "store/drives.h"
#include "store/stored_fields.h"
#include "support/lock_holder.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

namespace mura::testing {

namespace fs = std::filesystem;

class AnalysisTest : public ::testing::Test {
 public:
  AnalysisTest() {
    tree = temp.makeDir("tree");
    data = temp.makeDir("data");
    store::setDriveMap({{'C', tree}});
  }

  // A file of the tree with a given size (sparse) and modification time (calendar seconds).
  std::string file(const std::string& relative, std::uint64_t size = 0, std::int64_t mtime = baseTime) {
    std::string full = tree + "/" + relative;
    fs::create_directories(fs::path(full).parent_path());
    { std::ofstream(full, std::ios::binary | std::ios::app); }
    fs::resize_file(full, size);
    setTime(relative, mtime);
    return full;
  }
  void setTime(const std::string& relative, std::int64_t mtime) {
    fs::last_write_time(tree + "/" + relative, std::chrono::file_clock::from_sys(
                                                   std::chrono::sys_seconds{std::chrono::seconds{mtime}}));
  }
  std::string dir(const std::string& relative) {
    std::string full = tree + "/" + relative;
    fs::create_directories(full);
    return full;
  }
  void remove(const std::string& relative) { fs::remove_all(tree + "/" + relative); }
  void rename(const std::string& from, const std::string& to) {
    fs::rename(tree + "/" + from, tree + "/" + to);
  }

  void analyze(const std::string& letters = "C") { ASSERT_EQ(status(letters), 0); }
  // The exit status the command-line companion gives for this run (-1 when the data folder is missing).
  int status(const std::string& letters = "C", const AnalyzeOptions& options = {}) {
    auto outcomes = analyzeDrives(letters, data, options);
    return outcomes ? exitStatusOf(*outcomes) : -1;
  }

  std::string dataFile(const std::string& name) const { return temp.readFile("data/" + name); }
  // The data folder's files by name, but the locks and the run outcomes (MURAX.RUN), which every run
  // leaves, skipped or not.
  std::map<std::string, std::string> dataFiles() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(data)) {
      const std::string name = e.path().filename().string();
      if (!name.ends_with(".LCK") && !name.ends_with(".RUN")) out[name] = dataFile(name);
    }
    return out;
  }
  // The stored tree as a drive from before its seal has it, to edit by hand: then the readers' own
  // checks are what stands between a damaged file and the log.
  void unseal(const std::string& folder = "data") const { fs::remove(temp / (folder + "/MURAC.SUM")); }
  std::string log() const { return dataFile("MURAC.LOG"); }
  // The three stored files whole, to tell that a refused run changed none of them.
  struct Stored {
    std::string log, fil, pth;
    bool operator==(const Stored&) const = default;
  };
  Stored stored() const { return {dataFile("MURAC.LOG"), dataFile("MURAC.FIL"), dataFile("MURAC.PTH")}; }

  // The lines of every record after the log's head.
  static std::vector<std::vector<std::string>> records(const std::string& log) {
    std::vector<std::vector<std::string>> out;
    std::size_t at = 11;
    while (at < log.size()) {
      std::size_t end = log.find('\n', at);
      if (end == std::string::npos) end = log.size();
      std::string line = log.substr(at, end - at);
      if (line.rfind("</d>", 0) == 0) out.emplace_back();
      if (!out.empty()) out.back().push_back(line);
      at = end + 1;
    }
    return out;
  }
  // Every line a reader sees is a record line it knows: a totals line or a change line with its
  // backslash at the sixth place and a change tag at its end.
  static void expectGrammar(const std::string& log) {
    for (const auto& record : records(log)) {
      for (const auto& line : record) {
        SCOPED_TRACE(line);
        if (line[0] == '<') {
          bool known = false;
          for (const char* tag : {"</d>", "</bf>", "</u>", "</ps>", "</nd>", "</nf>", "<error> "})
            known = known || line.rfind(tag, 0) == 0;
          EXPECT_TRUE(known);
          continue;
        }
        ASSERT_GT(line.size(), 10u);
        EXPECT_EQ(line[5], '\\');
        bool tagged = line.ends_with(" </n>") || line.ends_with(" </a>") || line.ends_with(" </t>") ||
                      line.find(" </b>") != std::string::npos;
        EXPECT_TRUE(tagged);
        for (unsigned char c : line) EXPECT_GE(c, 0x20);
      }
    }
  }
  // Change lines and counts of every record, without the moments and free space.
  static std::vector<std::string> summary(const std::string& log) {
    std::vector<std::string> out;
    for (const auto& record : records(log)) {
      std::string text;
      for (const auto& line : record)
        if (line.rfind("</d>", 0) != 0 && line.rfind("</bf>", 0) != 0 && line.rfind("</u>", 0) != 0)
          text += line + "|";
      out.push_back(text);
    }
    return out;
  }
  // The size file beside a log as text, one "record number: change line = size" line per change: every
  // block must name a record of the log by its offset and time and give a size for each of its change
  // lines exactly, so that a size can never be taken for another file's.
  static std::string sizesInStep(const std::string& folder) {
    std::ifstream in(folder + "/MURAC.LOG", std::ios::binary);
    const std::string log(std::istreambuf_iterator<char>(in), {});
    store::ChangeSizeFile file(folder + "/MURAC.SIZ");
    std::string text;
    std::size_t record = 0;
    for (std::size_t at = 11; at < log.size(); ++record) {
      const std::size_t start = at;
      std::vector<std::pair<std::uint64_t, std::string>> changes;
      for (bool first = true; at < log.size() && (first || log.compare(at, 4, "</d>") != 0); first = false) {
        const std::size_t end = std::min(log.find('\n', at), log.size());
        if (log[at] != '<') changes.emplace_back(at - start, log.substr(at, end - at));
        at = end + 1;
      }
      auto sizes = file.sizesOf(start, std::stoll(log.substr(start + 4)));
      if (!sizes) continue;
      EXPECT_EQ(sizes->size(), changes.size()) << "record " << record + 1;
      for (std::size_t i = 0; i < std::min(sizes->size(), changes.size()); ++i) {
        EXPECT_EQ((*sizes)[i].offset, changes[i].first) << changes[i].second;
        text += std::to_string(record + 1) + ": " + changes[i].second + " = " + std::to_string((*sizes)[i].size) + "\n";
      }
    }
    EXPECT_FALSE(file.damaged());
    return text;
  }

  // The change lines of the last record (lines that are not totals lines).
  std::vector<std::string> lastChanges() const {
    auto all = records(log());
    std::vector<std::string> changes;
    if (all.empty()) return changes;
    for (const auto& line : all.back())
      if (line.empty() || line[0] != '<') changes.push_back(line);
    return changes;
  }
  std::string lastTotal(const std::string& tag) const {
    auto all = records(log());
    if (all.empty()) return "(no record)";
    for (const auto& line : all.back())
      if (line.rfind(tag, 0) == 0) return line.substr(tag.size());
    return "(none)";
  }

  // Runs the body in a child process whose standard error goes to the file "stderr" of the temporary
  // folder; the body's result is the child's exit status. Returns that status, or 128 + the signal
  // when a signal ended the child.
  template <class Body>
  int inChild(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (!std::freopen((temp / "stderr").c_str(), "w", stderr)) std::_Exit(99);
      const int status = body();
      std::fflush(stderr);
      std::_Exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Runs the analysis in a child process as the user nobody (so that directory permissions hold, as
  // they do not for root); its exit status, or -1 when the child could not become nobody. The data
  // folder must be nobody's.
  int statusAsNobody(const std::string& letters = "C") {
    pid_t child = ::fork();
    if (child == 0) {
      constexpr uid_t nobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(99);
      auto outcomes = analyzeDrives(letters, data);
      ::_exit(outcomes ? exitStatusOf(*outcomes) : 98);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 99) return -1;
    return WEXITSTATUS(status);
  }
  // Makes the temporary folder reachable and the data folder writable for nobody; false when the
  // tests do not run as root.
  bool shareWithNobody() {
    if (::geteuid() != 0) return false;
    fs::permissions(temp.path(), fs::perms(0755));
    return ::chown(data.c_str(), 65534, 65534) == 0;
  }

  // The stored drive file and path list read back whole: both count words equal the entries that
  // follow (below the saturation at 65535), the drive file ends with its closing mark, and the record's
  // directory count says the same.
  void expectStoredCountsMatch() const {
    std::istringstream fil(dataFile("MURAC.FIL")), pth(dataFile("MURAC.PTH"));
    fil.seekg(13);
    auto filCount = store::getWord(fil);
    fil.seekg(19);
    std::uint64_t filEntries = 0;
    while (fil.peek() != ']' && fil.peek() != EOF) {
      auto path = store::getString(fil);
      auto n = store::getWideWord(fil);
      ASSERT_TRUE(path && n) << "entry " << filEntries;
      for (std::uint64_t k = 0; k < *n; ++k) {
        store::getByte(fil);
        store::getLong(fil);
        store::getWideLong(fil);
        ASSERT_TRUE(store::getString(fil)) << *path;
      }
      ++filEntries;
    }
    EXPECT_EQ(fil.get(), ']');
    EXPECT_EQ(fil.peek(), EOF);
    pth.seekg(10);
    auto pthCount = store::getWord(pth);
    std::uint64_t pthEntries = 0;
    while (pth.peek() != EOF) {
      ASSERT_TRUE(store::getString(pth));
      ASSERT_TRUE(store::getWideWord(pth) && store::getLong(pth) && store::getWideLong(pth));
      ++pthEntries;
    }
    ASSERT_TRUE(filCount && pthCount);
    auto countSays = [](std::uint16_t count, std::uint64_t entries) {
      return count == 0xFFFF ? entries >= count : count == entries;
    };
    EXPECT_TRUE(countSays(*filCount, filEntries)) << *filCount << " counted, " << filEntries << " written";
    EXPECT_TRUE(countSays(*pthCount, pthEntries)) << *pthCount << " counted, " << pthEntries << " written";
    EXPECT_EQ(filEntries, pthEntries);
    EXPECT_EQ(lastTotal("</nd>"), std::to_string(filEntries));
  }

  // Runs the analysis of C: in a child that is killed outright (no flush, no clean-up) the nth time
  // it reaches the crash point.
  void analyzeKilledAt(const char* point, int nth) {
    crashAt = point;
    crashCountdown = nth;
    EXPECT_EXIT(
        {
          store::setCrashPointHook(crashHere);
          analyzeDrives("C", data);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(9), "");
  }

  static constexpr std::int64_t baseTime = 1700000000;  // 2023-11-14
  TempDir temp;
  RecordingNotices notices;
  std::string tree, data;

 private:
  static inline const char* crashAt = nullptr;
  static inline int crashCountdown = 0;
  static void crashHere(const char* point) {
    if (std::strcmp(point, crashAt) == 0 && --crashCountdown <= 0) std::_Exit(9);
  }
};

}  // namespace mura::testing
