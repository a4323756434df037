#include "store/drives.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/files.h"
#include "support/temp_dir.h"

namespace mura::store {
namespace {

using Map = std::vector<std::pair<char, std::string>>;

Map plain(const std::vector<DriveMapping>& m) {
  Map out;
  for (const auto& d : m) out.emplace_back(d.letter, d.root);
  return out;
}

TEST(DriveMap, ParsesTheEnvironmentForm) {
  EXPECT_EQ(plain(parseDriveMap("C=/,D=/home/,e=/srv/data")),
            (Map{{'C', "/"}, {'D', "/home"}, {'E', "/srv/data"}}));
  // A and B are never drives; malformed items and repeated letters are skipped.
  std::vector<std::string> skipped;
  EXPECT_EQ(plain(parseDriveMap("A=/a,C=/x,,D,F=relative,G=/g,C=/y,1=/z", &skipped)),
            (Map{{'C', "/x"}, {'G', "/g"}}));
  // Each is told, so that a typo is not a drive quietly gone.
  EXPECT_EQ(skipped, (std::vector<std::string>{"A=/a", "D", "F=relative", "C=/y", "1=/z"}));
}

TEST(DriveMap, TakesRealFileSystemsFromTheMountTable) {
  const char* table =
      "/dev/sda2 / ext4 rw,relatime 0 0\n"
      "proc /proc proc rw 0 0\n"
      "sysfs /sys sysfs rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "devtmpfs /dev devtmpfs rw 0 0\n"
      "devpts /dev/pts devpts rw 0 0\n"
      "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
      "/dev/loop0 /snap/core squashfs ro 0 0\n"
      "/dev/sdb1 /srv/my\\040data xfs rw 0 0\n"
      "/dev/sda1 /boot/efi vfat rw 0 0\n"
      "/dev/sda2 /var/lib/bind ext4 rw 0 0\n"  // a bind mount of the root
      "/dev/nvme0n1p3 /home btrfs rw,subvol=/@home 0 0\n"
      "/dev/nvme0n1p3 /data btrfs rw,subvol=/@data 0 0\n"
      "/dev/nvme0n1p3 /home2 btrfs rw,subvol=/@home 0 0\n"
      "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n"
      "overlay /var/lib/docker/x overlay rw 0 0\n";
  EXPECT_EQ(plain(driveMapFromMounts(table)),
            (Map{{'C', "/"}, {'D', "/boot/efi"}, {'E', "/data"}, {'F', "/home"}, {'G', "/srv/my data"}}));
}

TEST(DriveMap, RootIsDriveCEvenInAContainer) {
  EXPECT_EQ(plain(driveMapFromMounts("overlay / overlay rw 0 0\n/dev/vda1 /work ext4 rw 0 0\n")),
            (Map{{'C', "/"}, {'D', "/work"}}));
}

TEST(DriveMap, LettersOnceGivenAreKeptWhateverIsMountedLater) {
  auto mounts = [](std::vector<std::string> roots) {
    std::vector<DriveMapping> m{{'C', "/"}};
    char letter = 'D';
    for (auto& r : roots) m.push_back({letter++, r});
    return m;
  };
  struct Case {
    std::vector<std::string> mounted;
    std::string kept;
    Map map;
    std::vector<bool> present;
    std::string keptAfter;
  };
  const Case cases[] = {
      // the first use keeps the letters the mounts give
      {{"/home", "/srv"},
       "",
       {{'C', "/"}, {'D', "/home"}, {'E', "/srv"}},
       {true, true, true},
       "D=/home\nE=/srv\n"},
      // a new mount that sorts first takes a free letter and shifts nothing
      {{"/aaa", "/home", "/srv"},
       "D=/home\nE=/srv\n",
       {{'C', "/"}, {'D', "/home"}, {'E', "/srv"}, {'F', "/aaa"}},
       {true, true, true, true},
       "D=/home\nE=/srv\nF=/aaa\n"},
      // an unmounted file system keeps its letter, not present; a new one fills no gap it left
      {{"/srv", "/usb"},
       "D=/home\nE=/srv\n",
       {{'C', "/"}, {'D', "/home"}, {'E', "/srv"}, {'F', "/usb"}},
       {true, false, true, true},
       "D=/home\nE=/srv\nF=/usb\n"},
      // lines that are not letters of trees are dropped, and so is a second line for a letter or a tree
      {{"/home"},
       "junk\nC=/x\nD=/home\nD=/other\nE=/home\n",
       {{'C', "/"}, {'D', "/home"}},
       {true, true},
       "D=/home\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    StableMap stable = stableDriveMap(mounts(c.mounted), c.kept);
    EXPECT_EQ(plain(stable.map), c.map);
    std::vector<bool> present;
    for (const auto& m : stable.map) present.push_back(m.mounted);
    EXPECT_EQ(present, c.present);
    EXPECT_EQ(stable.kept, c.keptAfter);
  }
}

TEST(Drives, PresentDrivesGoOnAfterAGapAndFollowTheirRoots) {
  testing::TempDir dir;
  std::string d = dir.makeDir("d"), f = dir.makeDir("f");
  setDriveMap({{'C', dir.path()}, {'d', d}, {'E', dir / "missing"}, {'F', f}});
  EXPECT_EQ(listPresentDrives(), "CDF");
  EXPECT_EQ(currentDrive(), 2);
  setCurrentDrive(4);  // E: has no root
  EXPECT_EQ(currentDrive(), 2);
  setCurrentDrive(5);
  EXPECT_EQ(currentDrive(), 5);
  setCurrentDrive(2);
  setDriveMap({});
  EXPECT_EQ(listPresentDrives(), "");
}

TEST(Drives, HostPathDecodesStoredNamesAndStaysInTheTree) {
  testing::TempDir dir;
  setDriveMap({{'C', "/"}, {'D', dir.path()}});
  EXPECT_EQ(hostPath("C:\\"), "/");
  EXPECT_EQ(hostPath("C:\\home\\ann\\"), "/home/ann/");
  EXPECT_EQ(hostPath("c:\\etc"), "/etc");
  EXPECT_EQ(hostPath("D:\\"), dir.path());
  EXPECT_EQ(hostPath("D:\\a%0Ab\\x%5Cy\\"), dir.path() + "/a\nb/x\\y/");
  EXPECT_EQ(hostPath("D:\\..\\etc\\"), std::nullopt);
  EXPECT_EQ(hostPath("D:\\a\\\\b"), std::nullopt);
  EXPECT_EQ(hostPath("D:\\a%2Fb\\"), std::nullopt);  // no decoded slash
  EXPECT_EQ(hostPath("E:\\"), std::nullopt);
  EXPECT_EQ(hostPath("D"), std::nullopt);
  setDriveMap({{'C', "/"}});
}

TEST(Drives, StoredPathOfAHostPathUnderTheRoot) {
  testing::TempDir dir;
  const std::string root = dir.makeDir("tree");
  dir.makeDir("tree/sub");
  const std::string link = dir.path() + "/link";
  std::filesystem::create_directory_symlink(root + "/sub", link);
  const std::string here = currentDirectory();
  ASSERT_TRUE(changeDirectory(root + "/sub"));
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {root + "/sub/a b.txt", "\\sub\\a b.txt"},
      {root, "\\"},
      {root + "//sub/./x/../y", "\\sub\\y"},
      {root + "/sub/tab\there\\x", "\\sub\\tab%09here%5Cx"},  // names in their stored form
      {"rel.txt", "\\sub\\rel.txt"},                          // from the current directory
      {link + "/gone.txt", "\\sub\\gone.txt"},                // through a link to a folder of the tree
      {root + "x/a", std::nullopt},                           // a sibling with the same beginning
      {"/etc/hosts", std::nullopt},
  };
  for (const auto& [host, stored] : cases) EXPECT_EQ(storedPathBelow(root, host), stored) << host;
  EXPECT_EQ(storedPathBelow("/", "/etc/hosts"), "\\etc\\hosts");
  changeDirectory(here);
}

}  // namespace
}  // namespace mura::store
