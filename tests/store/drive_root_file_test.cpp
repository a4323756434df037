#include "store/drive_root_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace mura::store {
namespace {

using State = StoredRoot::State;

struct Case {
  std::string bytes;
  StoredRoot expected;
};

Case sound(std::string bytes, std::string root, std::string zone = {}, bool top = false,
           FileSystemIdentity fileSystem = {}) {
  return {std::move(bytes),
          StoredRoot{State::read, std::move(root), top, std::move(zone), std::move(fileSystem)}};
}

Case damaged(std::string bytes) {
  return {std::move(bytes), StoredRoot{State::damaged, {}, false, {}, {}}};
}

TEST(DriveRootFile, ReadsEveryFormAndRefusesDamage) {
  using namespace std::string_literals;
  const Case cases[] = {
      // Files of the version before the fields, read as they were.
      sound("MURA Root\n/srv/tree", "/srv/tree"),
      sound("MURA Mount\n/mnt/usb", "/mnt/usb", "", true),
      // A root may hold a line feed: it is the rest of the file.
      sound("MURA Root\nzone Asia/Tokyo\n/a\nzone x", "/a\nzone x", "Asia/Tokyo"),
      sound("MURA Mount\nzone EST5EDT\nuuid 1b2c-3d4e\nfsid 0a0b0c0d01020304\n/mnt/usb", "/mnt/usb",
            "EST5EDT", true, {"1b2c-3d4e", "0a0b0c0d01020304"}),
      // A field a later version adds is passed over.
      sound("MURA Root\nseal 99\nzone UTC\n/", "/", "UTC"),
      damaged(""),
      damaged("MURA Root\n"),
      damaged("MURA Root\nrelative"),
      damaged("MURA Root\nzone UTC\n"),    // no root
      damaged("MURA Root\nzone\n/x"),      // a field without its value
      damaged("MURA Root\nZone UTC\n/x"),  // not a field's name
      damaged("MURA Root\nzone UTC"),
      damaged("MURA Root\n/a\0b"s),
      damaged("MURA Rooted\n/x"),
  };
  testing::TempDir dir;
  EXPECT_EQ(readStoredRoot(dir / "MURAC.ROT").state, State::none);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const StoredRoot r = readStoredRoot(dir.writeFile("MURAC.ROT", c.bytes));
    EXPECT_EQ(r.state, c.expected.state);
    EXPECT_EQ(r.root, c.expected.root);
    EXPECT_EQ(r.zone, c.expected.zone);
    EXPECT_EQ(r.fileSystem, c.expected.fileSystem);
    EXPECT_EQ(r.fileSystemTop, c.expected.fileSystemTop);
  }
}

TEST(DriveRootFile, WritesTheFieldsThatReadBack) {
  testing::TempDir dir;
  const std::string file = dir / "MURAC.ROT";
  StoredRoot top{State::read, "/mnt/usb", true, "Europe/Berlin", {"1b2c", "0a0b0c0d01020304"}};
  ASSERT_TRUE(writeStoredRoot(file, top));
  EXPECT_EQ(dir.readFile("MURAC.ROT"),
            "MURA Mount\nzone Europe/Berlin\nuuid 1b2c\nfsid 0a0b0c0d01020304\n/mnt/usb");
  EXPECT_EQ(readStoredRoot(file).fileSystem, top.fileSystem);
  // The seal's binding leaves the fields out: taking them on must not unseal the stored tree.
  EXPECT_EQ(rootIdentity(readStoredRoot(file)), "MURA Mount\n/mnt/usb");

  // A tree that is no mount point has no file system of its own; a zone that would not read back
  // as one line is left out (the next analysis takes one).
  StoredRoot plain{State::read, "/srv/a\nb", false, "bad\nzone", {"1b2c", ""}};
  ASSERT_TRUE(writeStoredRoot(file, plain));
  EXPECT_EQ(dir.readFile("MURAC.ROT"), "MURA Root\n/srv/a\nb");
  EXPECT_EQ(rootIdentity(readStoredRoot(file)), "MURA Root\n/srv/a\nb");
}

}  // namespace
}  // namespace mura::store
