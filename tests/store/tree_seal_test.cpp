// The seal of the stored tree: its digests and its file, byte for byte.
#include <gtest/gtest.h>

#include <xxhash.h>

#include "store/field_reader.h"
#include "store/file_digest.h"
#include "store/tree_seal.h"
#include "support/temp_dir.h"

namespace mura::testing {
namespace {

// A head with its count word at offset 3, and a body.
const std::string counted = std::string("HD\x07\x05\x00", 5) + "the entries";

TEST(FileDigest, TheCountWordIsTakenLastWhereverItIsWrittenFrom) {
  // As the reader sees the file: in pieces of any size.
  store::FileDigest read(3);
  read.add(0, counted.data(), 4);
  read.add(4, counted.data() + 4, counted.size() - 4);
  // As the writer makes it: the count word written as 0, then over it when the file is complete.
  std::string first = counted;
  first[3] = first[4] = 0;
  store::FileDigest written(3);
  written.add(0, first.data(), first.size());
  written.overwrite(3, std::string("\x05\x00", 2));
  ASSERT_TRUE(read.value() && written.value());
  EXPECT_EQ(*read.value(), *written.value());
  EXPECT_EQ(read.length(), counted.size());
  // What it is: XXH3-64 of the bytes with the count word as 0, then the count word.
  EXPECT_EQ(*read.value(), XXH3_64bits((first + std::string("\x05\x00", 2)).data(), first.size() + 2));

  store::FileDigest other(3);
  std::string changed = counted;
  changed[3] = 6;
  other.add(0, changed.data(), changed.size());
  EXPECT_NE(other.value(), read.value());
}

TEST(FileDigest, BytesOutOfOrderOrOverwrittenOutsideTheCountWordLeaveItUnknown) {
  store::FileDigest gap(3);
  gap.add(0, counted.data(), 4);
  gap.add(5, counted.data() + 5, 2);
  EXPECT_FALSE(gap.value());
  store::FileDigest overwritten(3);
  overwritten.add(0, counted.data(), counted.size());
  overwritten.overwrite(6, "x");
  EXPECT_FALSE(overwritten.value());
}

TEST(FileDigest, AFieldReaderDigestsTheWholeFileOnceReadToItsEnd) {
  TempDir temp;
  temp.writeFile("f", counted);
  store::FileDigest digest(3), whole(3);
  whole.add(0, counted.data(), counted.size());
  store::FieldReader in(temp / "f", 4, &digest);
  EXPECT_TRUE(in.getWord() && in.getLong());
  EXPECT_TRUE(in.readToEnd());
  EXPECT_EQ(digest.value(), whole.value());
}

TEST(TreeSeal, WrittenAndReadBackByteForByte) {
  TempDir temp;
  const store::TreeSeal seal{0x0123456789abcdefULL, 26, 0xfedcba9876543210ULL, 26, 0x42};
  ASSERT_TRUE(store::writeTreeSeal(temp / "MURAC.SUM", seal));
  const std::string text =
      "MURA Seal\ndrive 0123456789abcdef 26\npaths fedcba9876543210 26\nroot 0000000000000042\nend\n";
  EXPECT_EQ(temp.readFile("MURAC.SUM"), text);
  const store::StoredSeal read = store::readTreeSeal(temp / "MURAC.SUM");
  ASSERT_EQ(read.state, store::StoredSeal::State::read);
  EXPECT_EQ(read.seal, seal);
  EXPECT_EQ(store::readTreeSeal(temp / "MURAD.SUM").state, store::StoredSeal::State::none);

  // Anything but the exact form is damaged, never a seal read from part of it.
  for (const std::string& damaged : {
           text.substr(0, text.size() - 1),                              // the last line feed cut
           text + "\n",                                                  // a line more
           "MURA Seal\ndrive 0123456789ABCDEF 26\n" + text.substr(36),   // upper-case digits
           "MURA Seal\ndrive 0123456789abcde 26\n" + text.substr(36),    // fifteen digits
           "MURA Seal\ndrive 0123456789abcdef  26\n" + text.substr(36),  // two blanks
           "MURA Seal\ndrive 0123456789abcdef 26x\n" + text.substr(36),  // a length that does not parse
           "MURA Seal\ndrive 0123456789abcdef\n" + text.substr(36),      // no length
           "MURA Seal\npaths 0123456789abcdef 26\n" + text.substr(36),   // a line out of place
           std::string("MURA Seal\0", 10),
       }) {
    SCOPED_TRACE(damaged);
    temp.writeFile("MURAC.SUM", damaged);
    EXPECT_EQ(store::readTreeSeal(temp / "MURAC.SUM").state, store::StoredSeal::State::damaged);
  }
}

}  // namespace
}  // namespace mura::testing
