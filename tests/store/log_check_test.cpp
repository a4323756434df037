// The check of a change log before an analysis appends to it, on logs and record indexes made here:
// what the readers' index last saw and the records appended since, counted in blocks of the log.
#include "store/log_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/wide_index_format.h"
#include "support/temp_dir.h"

namespace mura::store {
namespace {

std::string little(std::uint64_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

std::string head(std::uint16_t count) {
  return little(count, 2) + std::string("MURA Log\0", 9);
}

std::string record(std::int64_t time, const std::string& changes = {}) {
  return "</d>" + std::to_string(time) + "\n</bf>100\n" + changes + "</nd>1\n</nf>2\n";
}

// A wide record index of the records at these offsets of a log of logLength bytes.
std::string wideIndex(const std::vector<std::uint64_t>& offsets, std::uint64_t logLength) {
  std::string out(wideindex::signature, sizeof wideindex::signature);
  out += little(offsets.size(), 8) + little(logLength, 8);
  for (std::uint64_t offset : offsets) {
    std::string entry(wideindex::entrySize, '\0');
    entry.replace(wideindex::entryOffsetField, 8, little(offset, 8));
    out += entry;
  }
  return out + little(wideindex::checksum(out), 8);
}

TEST(LogCheck, RecordsAppendedSinceTheIndexAreCountedAcrossBlocks) {
  testing::TempDir dir;
  const std::string first = record(1);
  const std::string indexed = head(1) + first;
  const std::string lrw = dir.writeFile("MURAC.LRW", wideIndex({11}, indexed.size()));
  // A second record just long enough that the third one's "</d>" is split by the end of the first
  // block the check reads (1 MiB from where the index ends).
  const std::size_t want = (1u << 20) - 2 - record(2).size();
  const std::string line = "A    \\dir\\file.txt </n>\n";
  std::string changes;
  while (changes.size() + line.size() + 40 < want) changes += line;
  changes += "A    \\" + std::string(want - changes.size() - 12, 'x') + " </n>\n";
  const std::string second = record(2, changes), third = record(3);
  ASSERT_EQ(second.size(), (1u << 20) - 2);
  const std::string body = first + second + third;
  const struct {
    const char* what;
    std::string log;
    std::string damage;
  } cases[] = {
      {"as the index saw it", indexed, ""},
      {"two records since, counted", head(3) + body, ""},
      {"two records since, one counted", head(2) + body, "its head counts 2 records, its body holds 3"},
      {"two records since, three counted", head(4) + body, "its head counts 4 records, its body holds 3"},
      {"a line with two date tags is one record", head(2) + first + "</d>5 </d>6\n</nd>1\n</nf>2\n", ""},
      {"the last record cut", head(3) + body.substr(0, body.size() - 1), "its last record is cut short"},
      {"shorter than indexed, yet whole", head(1) + "</d>1\n</bf>1\n</nd>1\n</nf>2\n",
       "it is shorter than when its records were last read: cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(logDamage(dir.writeFile("MURAC.LOG", c.log), lrw), c.damage);
  }
  // A damaged index is no index: the tail alone is checked.
  std::string damaged = wideIndex({11}, indexed.size());
  damaged[20] ^= 1;
  dir.writeFile("MURAC.LRW", damaged);
  EXPECT_EQ(logDamage(dir.writeFile("MURAC.LOG", head(2) + body), lrw), "");
}

}  // namespace
}  // namespace mura::store
