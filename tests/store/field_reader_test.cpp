// The buffered field reader reads what the stream readers of the same fields read, whatever the block
// size, across seeks and up to the file's end.
#include <gtest/gtest.h>

#include <sstream>

#include "store/field_reader.h"
#include "store/stored_fields.h"
#include "support/temp_dir.h"

namespace mura::store {
namespace {

using testing::TempDir;

TEST(FieldReader, ReadsEveryFieldAcrossBlocksAndSeeks) {
  std::ostringstream out;
  putString(out, "MURA Path");
  putWord(out, 7);
  putWideWord(out, 0x12345);
  putWideLong(out, 0x1FFFFFFFFull);
  putLong(out, 0xFFFFFFFEu);
  putString(out, std::string(254, 'x'));
  putByte(out, 200);
  const std::string bytes = out.str();
  TempDir temp;
  const std::string file = temp.writeFile("fields", bytes);
  for (std::size_t block : {1u, 3u, 64u, 1u << 20}) {
    FieldReader in(file, block);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(in.getString(), "MURA Path");
    EXPECT_EQ(in.getWord(), 7);
    EXPECT_EQ(in.getWideWord(), 0x12345u);
    EXPECT_EQ(in.getWideLong(), 0x1FFFFFFFFull);
    EXPECT_EQ(in.getLong(), 0xFFFFFFFEu);
    const std::uint64_t at = in.offset();
    EXPECT_EQ(in.getString(), std::string(254, 'x'));
    std::string copied = ">";
    EXPECT_TRUE(in.copy(1, copied));
    EXPECT_EQ(copied, ">\xC8");
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(in.offset(), bytes.size());
    EXPECT_FALSE(in.getByte());
    in.seek(at);  // back, into what was read or before it
    EXPECT_EQ(in.getString(), std::string(254, 'x'));
    in.seek(0);
    EXPECT_EQ(in.getString(), "MURA Path") << block;
    in.seek(bytes.size() - 1);
    EXPECT_EQ(in.getByte(), 200);
  }
}

TEST(FieldReader, ACutFieldAMissingFileAndAFolderAreNotRead) {
  TempDir temp;
  std::string cut = "\x05" "ab";
  FieldReader in(temp.writeFile("cut", cut), 2);
  EXPECT_FALSE(in.getString());
  std::string copied;
  FieldReader again(temp.writeFile("cut", cut));
  EXPECT_FALSE(again.copy(4, copied));
  EXPECT_TRUE(again.good());  // the end of a file is no fault
  // Once a field ran past the end the reader stays at its end, as a stream does, until it moves.
  FieldReader sticky(temp.writeFile("short", std::string("\x02" "ab", 3)));
  EXPECT_FALSE(sticky.getLong());
  EXPECT_TRUE(sticky.atEnd());
  EXPECT_FALSE(sticky.getByte());
  sticky.seek(0);
  EXPECT_EQ(sticky.getString(), "ab");
  EXPECT_FALSE(FieldReader(temp / "missing").good());
  EXPECT_FALSE(FieldReader(temp.makeDir("folder")).good());
}

}  // namespace
}  // namespace mura::store
