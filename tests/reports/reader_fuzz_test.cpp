// Damaged logs, path lists and record index files: every reader must end in a defined state (a result
// or one of its fatal texts), never a crash.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>

#include "log_fixture.h"
#include "reports/log_summary.h"
#include "reports/path_summary.h"
#include "reports/print_log.h"
#include "reports/wide_record_index.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

namespace mura {
namespace {

// Pieces of real log lines mixed with random bytes.
std::string randomBody(std::mt19937& rng) {
  static const char* pieces[] = {"</d>",
                                 "</bf>",
                                 "</u>",
                                 "</nd>",
                                 "</nf>",
                                 "</ps>",
                                 "</fs>",
                                 "<error>",
                                 "</a>",
                                 "</b>",
                                 "</n>",
                                 "</t>",
                                 "A    \\",
                                 "C:\\",
                                 "\n",
                                 "\r",
                                 "-",
                                 "+",
                                 "99999999999999999999",
                                 "1700000000",
                                 "12.5e3",
                                 " ",
                                 "\\",
                                 ".",
                                 "\0"};
  std::string body;
  const int n = std::uniform_int_distribution<int>(0, 400)(rng);
  for (int i = 0; i < n; ++i) {
    if (rng() % 4 == 0)
      body.push_back(static_cast<char>(rng()));
    else
      body += pieces[rng() % std::size(pieces)];
  }
  return body;
}

std::string randomBytes(std::mt19937& rng, int most) {
  std::string s(std::uniform_int_distribution<int>(0, most)(rng), '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

TEST(ReaderFuzz, RandomBodiesPathListsAndIndexFilesAreReadSafely) {
  testing::useUtc();
  testing::RecordingNotices notices;
  std::mt19937 rng(20240601);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    testing::TempDir dir;
    // A count above any body's records (at most 400 pieces), so no body holds more than the head says.
    const std::string log = dir.writeFile("MURAC.LOG", testing::logHead(1000) + randomBody(rng));
    std::string paths = testing::pathListBytes(rng() % 2 ? 65535 : rng() % 8, {{"C:\\", 2, 5, 19}});
    dir.writeFile("MURAC.PTH", paths + randomBytes(rng, 200));
    if (round % 3 == 0) {
      // A whole, current wide index whose random entries pass its checks (rising offsets inside the
      // log), so they are trusted although they do not match the log.
      const auto logSize = std::filesystem::file_size(log);
      std::vector<RecordIndexEntry> entries(1000);
      std::int64_t offset = 10;
      for (auto& e : entries) {
        offset += 1 + static_cast<std::int64_t>(rng() % 40);
        if (offset >= static_cast<std::int64_t>(logSize)) break;
        e = {.time = static_cast<std::int32_t>(rng()),
             .bytesFree = static_cast<std::int64_t>(rng()) << (rng() % 32),
             .percentUnused = static_cast<float>(rng() % 1000) / 7,
             .changes = static_cast<std::int64_t>(rng() % 100000),
             .files = static_cast<std::int32_t>(rng()),
             .directories = static_cast<std::int16_t>(rng()),
             .offset = offset};
      }
      dir.writeFile("MURAC.LRW", wideindex::encode(entries, logSize));
      std::filesystem::last_write_time(dir / "MURAC.LRW",
                                       std::filesystem::last_write_time(log) + std::chrono::seconds(5));
    }
    LogReader reader(log);
    std::ostringstream out;
    writeLogSummary(reader, out, LineEnd::crLf);
    EXPECT_EQ(reader.indexFromFile(), round % 3 == 0);
    writePathSummary(reader, out, LineEnd::crLf, round % 2 ? PathOrder::byFiles : PathOrder::byBytes);
    reader.writeSeries(round % 4, out);
    reader.writeFileHistory(out, LineEnd::crLf, "\\A");
    for (unsigned r = 0; r < 5; ++r) {
      reader.readRecord(r, out, LineEnd::crLf);
      const auto& e = reader.index()[r];
      // Only records that are really there can be printed; the others end with "GoR 003".
      if (e.offset >= 11 && e.offset < reader.logSize() && !reader.indexFromFile())
        printRecord(reader, out, LineEnd::crLf, r);
    }
  }
}

TEST(ReaderFuzz, RandomFilesEndWithAHeadText) {
  testing::RecordingNotices notices;
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    testing::TempDir dir;
    dir.writeFile("MURAC.PTH", rng() % 2 ? testing::pathListBytes(1, {}) : randomBytes(rng, 40));
    const std::string log = dir.writeFile("MURAC.LOG", randomBytes(rng, 40));
    EXPECT_EXIT(LogReader{log}, ::testing::ExitedWithCode(1), "^fatal: ( QLR log 030| QLR path 003)\n$");
  }
}

}  // namespace
}  // namespace mura
