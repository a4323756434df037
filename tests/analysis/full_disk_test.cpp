// A disk that fills up while an analysis stores its work: the run says so and ends with status 1,
// and the stored state is either the old one or holds the analysis' record whole. Once there is room
// again the next run leaves exactly one complete record of the changes: never a cut one, never two.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include "analysis_fixture.h"
#include "support/tmpfs_mount.h"
#include "reports/growth.h"
#include "reports/log_reader.h"
#include "store/files.h"
#include "store/growth_file.h"

namespace mura::testing {
namespace {

// The fault hook's plan: the nth file operation of the run fails, or (full) every write and sync
// from the nth on, as on a disk that stays full; truncations, renames and removals still work there.
int failAt = 0;
bool failFromThereOn = false;
int operationsSeen = 0;
bool injectFault(const char* operation) {
  ++operationsSeen;
  if (failAt == 0 || operationsSeen < failAt) return false;
  if (!failFromThereOn) return operationsSeen == failAt;
  return std::strcmp(operation, "write") == 0 || std::strcmp(operation, "sync") == 0;
}

class FullDisk : public AnalysisTest {
 public:
  // Twenty folders of forty files, analyzed once, then every time stamp changed and one file grown:
  // 800 change lines and one directory of growth; and a new file below a directory stored under an
  // alias, so that the alias table is written too.
  void SetUp() override {
    for (int d = 0; d < 20; ++d)
      for (int f = 0; f < 40; ++f) file("dir" + std::to_string(d) + "/file" + std::to_string(f) + ".txt", 10);
    const std::string longDirectory = std::string(200, 'l') + "/" + std::string(60, 'm');
    file(longDirectory + "/new/x", 0);
    analyze();
    file(longDirectory + "/evil.so", 0);
    for (int d = 0; d < 20; ++d)
      for (int f = 0; f < 40; ++f)
        setTime("dir" + std::to_string(d) + "/file" + std::to_string(f) + ".txt", baseTime + 600);
    file("dir7/file0.txt", 25, baseTime + 600);
    before = temp / "before";
    fs::copy(data, before, fs::copy_options::recursive);
    const std::string reference = temp / "reference";
    fs::copy(data, reference, fs::copy_options::recursive);
    ASSERT_EQ(exitStatusOf(analyzeDrives("C", reference).value()), 0);
    refRecords = summary(temp.readFile("reference/MURAC.LOG"));
    ASSERT_EQ(refRecords.size(), 2u);
    refFil = temp.readFile("reference/MURAC.FIL");
    refPth = temp.readFile("reference/MURAC.PTH");
    refSizes = sizesInStep(reference);
    ASSERT_NE(refSizes.find("\\dir7\\file0.txt </b>+15 = 25\n"), std::string::npos);
    refAls = temp.readFile("reference/MURAC.ALS");
    refSum = temp.readFile("reference/MURAC.SUM");
  }

  // An analysis of C: into a data folder in a child process; its exit status and what it said. As the
  // full-screen program runs it (a fatal error ends the process) or, with driveOnly, as the command-line
  // companion does (a fatal error ends the drive's run, and the status tells).
  int analyzeInChild(const std::string& folder, std::string* said = nullptr, bool driveOnly = false) {
    const int status = inChild([&] {
      store::setFileFaultHook(failAt > 0 ? injectFault : nullptr);
      auto outcomes = analyzeDrives("C", folder, AnalyzeOptions{.fatalEndsDrive = driveOnly});
      for (const auto& outcome : *outcomes)
        if (outcome.result == DriveOutcome::Result::fatal) std::fprintf(stderr, "fatal: %s\n", outcome.message.c_str());
      return exitStatusOf(*outcomes);
    });
    if (said) *said = temp.readFile("stderr");
    return status;
  }

  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A log whose count is its number of records, each ended by its file count.
  static bool whole(const std::string& log) {
    auto recs = records(log);
    if (log.size() < 11 || log.back() != '\n') return false;
    if (static_cast<unsigned char>(log[0]) + 256u * static_cast<unsigned char>(log[1]) != recs.size())
      return false;
    for (const auto& r : recs)
      if (r.back().rfind("</nf>", 0) != 0) return false;
    return true;
  }

  // Every block of the growth file names a record the log holds (its offset and time); how many do.
  static std::size_t growthBlocksInStep(const std::string& folder) {
    LogReader reader(folder + "/MURAC.LOG");
    const auto& index = reader.index();
    store::GrowthFileReader growth(folder + "/MURAC.GRW");
    store::GrowthBlock block;
    std::size_t blocks = 0;
    while (growth.next(block)) {
      ++blocks;
      EXPECT_TRUE(std::any_of(index.begin(), index.end(), [&](const RecordIndexEntry& e) {
        return e.offset > 0 && static_cast<std::uint64_t>(e.offset) == block.recordOffset &&
               e.time == block.recordTime;
      })) << "a growth block of a record the log does not hold";
    }
    EXPECT_FALSE(growth.damaged());
    return blocks;
  }

  // After a run that said it failed (status 1): the old log, or the old log with the analysis'
  // complete record. A run that ends with status 0 has stored everything.
  void expectOldOrWhole(const std::string& folder, int status, const std::string& said) {
    const std::string log = read(folder + "/MURAC.LOG");
    const std::size_t growthBlocks = growthBlocksInStep(folder);
    const std::string sizes = sizesInStep(folder);
    if (status == 0) {
      EXPECT_EQ(growthBlocks, 1u) << "status 0 without the growth stored";
      EXPECT_EQ(sizes, refSizes) << "status 0 without the sizes stored";
      EXPECT_TRUE(summary(log) == refRecords && whole(log)) << "status 0 without the record stored";
      EXPECT_TRUE(read(folder + "/MURAC.FIL") == refFil && read(folder + "/MURAC.PTH") == refPth &&
                  read(folder + "/MURAC.ALS") == refAls);
      EXPECT_TRUE(read(folder + "/MURAC.SUM") == refSum);
      return;
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("fatal: "), std::string::npos) << said;
    if (log == read(before + "/MURAC.LOG")) return;
    EXPECT_TRUE(whole(log)) << "a cut log";
    EXPECT_TRUE(summary(log) == refRecords) << "not the analysis' record";
  }

  // After a run with room: the changes are logged once, completely, and the stored state is the new one.
  void expectOneCompleteRecord(const std::string& folder) {
    const std::string log = read(folder + "/MURAC.LOG");
    EXPECT_TRUE(whole(log));
    auto got = summary(log);
    ASSERT_GE(got.size(), 2u);
    ASSERT_LE(got.size(), 3u);
    EXPECT_EQ(got[1], refRecords[1]);
    if (got.size() == 3) {
      EXPECT_EQ(got[2].find(" </t>"), std::string::npos);  // nothing twice
    }
    EXPECT_EQ(read(folder + "/MURAC.FIL"), refFil);
    EXPECT_EQ(read(folder + "/MURAC.PTH"), refPth);
    EXPECT_EQ(read(folder + "/MURAC.ALS"), refAls);
    EXPECT_EQ(read(folder + "/MURAC.SUM"), refSum);
    for (const char* work : {"/MURAC.$$C", "/MURAC.$$R", "/MURAC.$$H", "/MURAC.$$A"}) EXPECT_FALSE(fs::exists(folder + work)) << work;
    // Each compared analysis has its growth, once, and over the log it is what changed.
    EXPECT_EQ(growthBlocksInStep(folder), got.size() - 1);
    EXPECT_EQ(sizesInStep(folder), refSizes);
    LogReader reader(folder + "/MURAC.LOG");
    const Growth g = computeGrowth(reader, 1, {});
    EXPECT_EQ(g.unknown, 0u);
    ASSERT_EQ(g.grown.size(), 1u);
    EXPECT_EQ(g.grown[0].path, "C:\\dir7\\");
    EXPECT_EQ(g.grown[0].bytes, 15);
    EXPECT_TRUE(g.shrunk.empty());
  }

  void restore(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    for (const auto& entry : fs::directory_iterator(before)) fs::copy(entry.path(), fs::path(folder) / entry.path().filename());
  }

  std::string before, refFil, refPth, refSizes, refAls, refSum;
  std::vector<std::string> refRecords;
};

// Every file operation of the run in turn fails once, or the disk fills there and stays full.
TEST_F(FullDisk, EveryFailedWriteSyncTruncationOrRenameIsReportedAndMendedByTheNextRun) {
  const std::string folder = temp / "faulty";
  fs::create_directory(folder);
  restore(folder);
  // How many operations a run makes: one more level than that lets it complete.
  failAt = 1 << 30;
  operationsSeen = 0;
  store::setFileFaultHook(injectFault);
  ASSERT_EQ(exitStatusOf(analyzeDrives("C", folder).value()), 0);
  store::setFileFaultHook(nullptr);
  const int operations = operationsSeen;
  ASSERT_GE(operations, 8);

  for (bool full : {false, true}) {
    for (int n = 1; n <= operations + 1; ++n) {
      SCOPED_TRACE((full ? "full from operation " : "failed operation ") + std::to_string(n));
      restore(folder);
      failAt = n;
      failFromThereOn = full;
      operationsSeen = 0;
      std::string said;
      const int status = analyzeInChild(folder, &said, n % 2 == 0);
      if (n > operations) {
        EXPECT_EQ(status, 0) << said;
      }
      expectOldOrWhole(folder, status, said);
      // Still full: a run that would have to finish an earlier one stops before it writes anything.
      if (full && fs::exists(folder + "/MURAC.$$C")) {
        const std::string stuck = read(folder + "/MURAC.LOG");
        failAt = 1;
        EXPECT_EQ(analyzeInChild(folder, &said, n % 2 == 0), 1);
        EXPECT_NE(said.find("Last analysis not finished"), std::string::npos) << said;
        EXPECT_TRUE(read(folder + "/MURAC.LOG") == stuck) << "the stuck run changed the log";
      }
      failAt = 0;
      EXPECT_EQ(analyzeInChild(folder, &said), 0) << said;
      expectOneCompleteRecord(folder);
    }
  }
}

// The same on a real small file system, filled to leave every level of room from none to enough.
TEST_F(FullDisk, SmallFileSystemAtEveryFillLevel) {
  const std::string mountPoint = temp.makeDir("small");
  TmpfsMount mount(mountPoint, "2m");
  if (!mount.mounted())
    GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << std::strerror(mount.error()) << "): needs root";

  const std::string folder = mountPoint + "/data";
  const std::string filler = mountPoint + "/filler";
  fs::create_directory(folder);
  // The room a run needs: its work files, the commit mark, the log's growth and sizes, with a page to spare.
  std::uint64_t need = 0;
  for (const char* name : {"MURAC.FIL", "MURAC.PTH", "MURAC.LOG", "MURAC.LOG", "MURAC.SIZ"})
    need += fs::file_size(temp / (std::string("reference/") + name)) + 4096;
  constexpr std::uint64_t page = 4096;
  bool sawFailure = false, sawSuccess = false;
  for (std::uint64_t room = 0; room <= need + 4 * page; room += page) {
    SCOPED_TRACE("room " + std::to_string(room));
    restore(folder);
    {
      const std::uint64_t available = fs::space(mountPoint).available;
      ASSERT_GT(available, room);
      std::ofstream fill(filler, std::ios::binary);
      const std::string block(page, '\0');
      for (std::uint64_t left = available - room; left > 0;) {
        const std::uint64_t n = std::min<std::uint64_t>(left, page);
        fill.write(block.data(), static_cast<std::streamsize>(n));
        left -= n;
      }
    }
    std::string said;
    const int status = analyzeInChild(folder, &said);
    (status == 0 ? sawSuccess : sawFailure) = true;
    expectOldOrWhole(folder, status, said);
    // The log itself opened; what failed was the room for the record.
    EXPECT_EQ(said.find("Can't open log"), std::string::npos) << said;
    fs::remove(filler);
    EXPECT_EQ(analyzeInChild(folder, &said), 0) << said;
    expectOneCompleteRecord(folder);
  }
  EXPECT_TRUE(sawFailure);
  EXPECT_TRUE(sawSuccess);
}

}  // namespace
}  // namespace mura::testing
