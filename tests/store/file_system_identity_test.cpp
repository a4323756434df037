#include "store/file_system_identity.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ext4_image.h"
#include "support/temp_dir.h"

namespace mura::store {
namespace {

TEST(FileSystemIdentity, OnlyTwoKnownIdentitiesOfAKindTellTwoDisksApart) {
  struct Case {
    FileSystemIdentity recorded, now;
    bool other;
  };
  const Case cases[] = {
      {{"a", "1"}, {"a", "1"}, false}, {{"a", "1"}, {"b", "1"}, true},  // the UUID decides where both know it
      {{"a", "1"}, {"a", "2"}, false}, {{"a", "1"}, {"", "2"}, true},   // else the FSID
      {{"a", ""}, {"", "2"}, false},                                    // nothing to compare
      {{"", ""}, {"b", "2"}, false},  // an identity that could not be read never skips
      {{"a", "1"}, {"", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded.text() + " / " + c.now.text());
    EXPECT_EQ(otherFileSystem(c.recorded, c.now), c.other);
  }
  EXPECT_EQ((FileSystemIdentity{"a", "1"}).text(), "UUID=a");
  EXPECT_EQ((FileSystemIdentity{"", "1"}).text(), "FSID=1");
  EXPECT_FALSE(fileSystemIdentity("/no/such/folder").known());
}

// Two disks on one mount point and one loop device name: the device number is the same, the
// identity is not; the first disk mounted again is known again.
TEST(FileSystemIdentity, TwoDisksOnOneMountPointDiffer) {
  testing::TempDir dir;
  testing::Ext4Image first(dir / "first.img"), second(dir / "second.img");
  if (!first.ready() || !second.ready()) GTEST_SKIP() << "needs root and mkfs.ext4";
  const std::string at = dir.makeDir("usb");
  if (!first.mount(at)) GTEST_SKIP() << "cannot mount a loop device here";
  const FileSystemIdentity a = fileSystemIdentity(at);
  ASSERT_TRUE(first.unmount());
  ASSERT_TRUE(second.mount(at));
  const FileSystemIdentity b = fileSystemIdentity(at);
  ASSERT_TRUE(second.unmount());
  ASSERT_TRUE(first.mount(at));
  EXPECT_EQ(fileSystemIdentity(at), a);
  EXPECT_FALSE(a.fsid.empty());  // ext4 gives its UUID's digest as f_fsid
  EXPECT_TRUE(otherFileSystem(a, b)) << a.text() << " " << b.text();

  // With udev's links the UUID is the device's that holds the file system.
  struct stat st {};
  ASSERT_EQ(::stat(at.c_str(), &st), 0);
  const std::string links = dir.makeDir("by-uuid");
  if (::mknod((dir / "disk").c_str(), S_IFBLK | 0600, st.st_dev) != 0 ||
      ::mknod((dir / "other").c_str(), S_IFBLK | 0600,
              ::makedev(::major(st.st_dev), ::minor(st.st_dev) + 1)) != 0)
    GTEST_SKIP() << "cannot make device nodes here";
  std::filesystem::create_symlink(dir / "other", links + "/0000-0000");
  std::filesystem::create_symlink(dir / "disk", links + "/3f1c-a2b4");
  EXPECT_EQ(fileSystemIdentity(at, links).uuid, "3f1c-a2b4");
  EXPECT_EQ(fileSystemIdentity(at, links).text(), "UUID=3f1c-a2b4");
}

}  // namespace
}  // namespace mura::store
