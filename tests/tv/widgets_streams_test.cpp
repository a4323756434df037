/*
 * Writes small binary files with ofpstream and reads them back with ifpstream, or does both
 * through one fpstream, comparing the results with the raw bytes on disk. Each test has its own
 * TempDir. Reads must follow the order and widths of the writes, since the expected bytes hold no
 * type marks.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "tv/data/streams.h"

namespace {

using mura::testing::TempDir;

TEST(Streams, EveryFieldRoundTripsWithItsExactBytes) {
  TempDir dir;
  std::string path = dir / "fields.bin";
  {
    ofpstream out(path);
    ASSERT_TRUE(out.good());
    out.writeByte(0xAB);
    out.writeWord(0x1234);
    out.writeLong(0xDEADBEEF);
    out.writeString("MURA Path");
    out.writeString(static_cast<const char*>(nullptr));
    out.writeString(std::string(""));
    // A string is a length byte and its text, so "MURA Path" takes 1 + 9; null is a lone 0xFF, the
    // empty string a lone 0x00.
    EXPECT_EQ(out.tellp(), std::streampos(1 + 2 + 4 + 10 + 1 + 1));
    EXPECT_TRUE(out.good());
  }
  // Numbers are stored low byte first. The count 19 keeps the final zero byte, which would
  // otherwise end the literal.
  EXPECT_EQ(dir.readFile("fields.bin"), std::string("\xAB\x34\x12\xEF\xBE\xAD\xDE\x09MURA Path\xFF\x00", 19));

  ifpstream in(path);
  ASSERT_TRUE(in.good());
  EXPECT_EQ(in.readByte(), 0xAB);
  EXPECT_EQ(in.readWord(), 0x1234);
  EXPECT_EQ(in.readLong(), 0xDEADBEEFu);
  std::string s;
  EXPECT_TRUE(in.readString(s));
  EXPECT_EQ(s, "MURA Path");
  EXPECT_FALSE(in.readString(s));  // no string, stream still good
  EXPECT_TRUE(in.good());
  char* empty = in.readString();
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  delete[] empty;
  EXPECT_TRUE(in.good());

  in.readByte();  // past the end
  EXPECT_TRUE(in.eof());
  EXPECT_TRUE(in.fail());
  in.seekg(7);  // a seek starts afresh
  EXPECT_TRUE(in.good());
  char buf[5];
  EXPECT_STREQ(in.readString(buf, sizeof buf), "MURA");  // cut to the buffer
  // The whole string is consumed despite the cut: 7 + 1 + 9 = 17.
  EXPECT_EQ(in.tellg(), std::streampos(17));
}

TEST(Streams, LongStringsAreCutTo254SoTheyNeverReadAsNoString) {
  TempDir dir;
  std::string path = dir / "long.bin";
  {
    ofpstream out(path);
    out.writeString(std::string(300, 'x'));
  }
  ifpstream in(path);
  std::string s;
  ASSERT_TRUE(in.readString(s));
  EXPECT_EQ(s, std::string(254, 'x'));
  // Fails at once: the 46 characters cut off were not written either.
  in.readByte();
  EXPECT_TRUE(in.eof());
}

TEST(Streams, ShortReadsFailAndMissingFilesAreBad) {
  TempDir dir;
  // The length byte promises five characters but two follow. The literal is split because a and b
  // would continue the hex escape.
  dir.writeFile("short.bin", std::string("\x05"
                                         "ab",
                                         3));
  ifpstream in(dir / "short.bin");
  std::string s;
  EXPECT_FALSE(in.readString(s));
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(in.readWord(), 0);  // a failed stream reads zeros

  ifpstream missing(dir / "none.bin");
  EXPECT_FALSE(missing.good());
  EXPECT_TRUE(missing.fail());
  EXPECT_EQ(missing.readLong(), 0u);

  ofpstream out;
  EXPECT_TRUE(out.fail());
  out.writeByte(1);
  EXPECT_TRUE(out.fail());
}

TEST(Streams, ReadWriteStreamSeeksWithinTheFile) {
  TempDir dir;
  std::string path = dir / "rw.bin";
  dir.writeFile("rw.bin", std::string(8, '\0'));
  // Opening with in and out does not create a file, so it is written beforehand.
  fpstream f(path, std::ios::in | std::ios::out);
  ASSERT_TRUE(f.good());
  f.seekp(2);
  f.writeWord(0xBEEF);
  f.seekg(0);
  // Bytes 00 00 EF BE, low byte first.
  EXPECT_EQ(f.readLong(), 0xBEEF0000u);
  f.close();
  EXPECT_TRUE(f.fail());
  EXPECT_EQ(dir.readFile("rw.bin"), std::string("\0\0\xEF\xBE\0\0\0\0", 8));
}

}  // namespace
