#include "store/files.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "store/drives.h"
#include "store/free_space.h"
#include "store/memory.h"
#include "store/system_services.h"
#include "support/temp_dir.h"

namespace mura::store {
namespace {

// Sets access and modification time alike, to the microsecond, so that a comparison does not
// depend on when the files were written.
void setTime(const std::string& path, long seconds, long micros) {
  struct timeval t[2] = {{seconds, micros}, {seconds, micros}};
  utimes(path.c_str(), t);
}

TEST(Files, CompareFileTimesCodes) {
  testing::TempDir dir;
  std::string a = dir.writeFile("a", "1"), b = dir.writeFile("b", "2");
  std::string locked = dir.writeFile("locked", "3");
  setTime(a, 1000000, 0);
  setTime(b, 1000000, 0);
  EXPECT_EQ(compareFileTimes(a, b), 0);
  setTime(b, 1000000, 1);  // a microsecond later still counts
  // The sign is that of the second file against the first: b is one microsecond newer, so (a, b)
  // gives 1 and (b, a) gives -1.
  EXPECT_EQ(compareFileTimes(a, b), 1);
  EXPECT_EQ(compareFileTimes(b, a), -1);
  // 99 lies outside -1, 0 and 1, so a file that cannot be compared is not taken for an equal or
  // older one, whichever side it is on.
  EXPECT_EQ(compareFileTimes(a, dir / "missing"), 99);
  EXPECT_EQ(compareFileTimes(dir / "missing", a), 99);
  chmod(locked.c_str(), 0);
  // Root may read a file of mode 0, so the refusal shows only for another user.
  if (geteuid() != 0) {
    EXPECT_EQ(compareFileTimes(a, locked), 99);
  }
}

TEST(Files, ExistsRemoveRenameAndSize) {
  testing::TempDir dir;
  std::string a = dir.writeFile("a", "hello"), b = dir.writeFile("b", "old");
  EXPECT_TRUE(fileExists(a));
  EXPECT_EQ(fileSize(a), 5u);
  EXPECT_TRUE(renameFile(a, b));  // replaces b
  EXPECT_FALSE(fileExists(a));
  EXPECT_EQ(dir.readFile("b"), "hello");
  EXPECT_TRUE(truncateFile(b, 2));
  EXPECT_EQ(dir.readFile("b"), "he");
  EXPECT_TRUE(removeFile(b));
  EXPECT_FALSE(removeFile(b));
  // A missing file has no size, which keeps it apart from an empty one of size 0.
  EXPECT_EQ(fileSize(b), std::nullopt);
  EXPECT_EQ(modificationTime(b), std::nullopt);
}

// Files flushed together: all of them, or false with the reason of the first in order that failed,
// a made-up fault included.
TEST(Files, SyncFilesReportsTheFirstFailureInOrder) {
  testing::TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 5; ++i) files.push_back(dir.writeFile("f" + std::to_string(i), "data"));
  EXPECT_TRUE(syncFiles(files));
  EXPECT_TRUE(syncFiles({}));
  files[3] = dir / "missing";
  errno = 0;
  EXPECT_FALSE(syncFiles(files));
  EXPECT_EQ(errno, ENOENT);
  // Being static, the counter needs no capture in the hook; it keeps its value between runs of the
  // test, hence the reset.
  static int syncs;
  syncs = 0;
  // Operations other than "sync" are not counted, so the second of the five files is the one that
  // fails.
  setFileFaultHook([](const char* operation) { return std::string_view(operation) == "sync" && ++syncs == 2; });
  // An existing file takes the missing one's place, which leaves the made-up fault as the only
  // cause of failure.
  files[3] = files[0];
  errno = 0;
  EXPECT_FALSE(syncFiles(files));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(syncs, 2);  // the files after the faulty one are not asked for
  setFileFaultHook(nullptr);
}

TEST(FreeSpaceAndMemory, ComeFromTheSystem) {
  testing::TempDir dir;
  setDriveMap({{'C', dir.path()}});
  FreeSpace space = freeSpace('C');
  EXPECT_TRUE(space.ok);
  EXPECT_GT(space.totalBytes, 0u);
  EXPECT_LE(space.bytesFree, space.totalBytes);
  EXPECT_FALSE(freeSpace('Q').ok);
  setDriveMap({{'C', "/"}});

  EXPECT_GT(freeMemory(), 0);
  EXPECT_FALSE(memoryLow());
  // The forced state is switched off again before the probe is set, so the last true can come only
  // from the probe.
  forceMemoryLow(true);
  EXPECT_TRUE(memoryLow());
  forceMemoryLow(false);
  setMemoryLowProbe([] { return true; });
  EXPECT_TRUE(memoryLow());
  setMemoryLowProbe(nullptr);
}

TEST(Printer, FeedsTheConfiguredCommand) {
  testing::TempDir dir;
  std::string out = dir / "printed";
  setenv("MURA_PRINTER", ("cat > '" + out + "'").c_str(), 1);
  std::string reason;
  auto printer = openPrinter(reason);
  ASSERT_TRUE(printer);
  *printer << "line 1\r\n" << std::string(100000, 'x');
  // Closing has to wait for the command to end, since the output file is read right after it. The
  // 100000 bytes are more than a Linux pipe holds by default, so the command must be reading while
  // the test writes.
  EXPECT_TRUE(closePrinter(printer, reason)) << reason;
  EXPECT_FALSE(printer);
  EXPECT_EQ(dir.readFile("printed"), "line 1\r\n" + std::string(100000, 'x'));
  unsetenv("MURA_PRINTER");
}

TEST(Printer, MissingCommandsAreReported) {
  setenv("MURA_PRINTER", "no-such-print-command-here", 1);
  std::string reason;
  auto printer = openPrinter(reason);
  ASSERT_TRUE(printer);                  // the shell starts; the command itself is missing
  *printer << std::string(200000, 'x');  // a closed pipe must not end the program
  EXPECT_FALSE(closePrinter(printer, reason));
  EXPECT_EQ(reason, "cannot start the print command 'no-such-print-command-here'");

  // Here the command does start, and the reason carries what it wrote to its error output.
  setenv("MURA_PRINTER", "echo no paper >&2; exit 3", 1);
  printer = openPrinter(reason);
  ASSERT_TRUE(printer);
  EXPECT_FALSE(closePrinter(printer, reason));
  EXPECT_EQ(reason, "the print command 'echo no paper >&2; exit 3' failed: no paper");

  unsetenv("MURA_PRINTER");
  // Copied into a string, because setenv may invalidate the pointer that getenv gave.
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", "/nonexistent", 1);
  // Without MURA_PRINTER the command is lpr, and its absence from PATH is already told on opening,
  // not on closing as above.
  EXPECT_FALSE(openPrinter(reason));
  EXPECT_EQ(reason, "cannot start the print command 'lpr'");
  setenv("PATH", path.c_str(), 1);
}

TEST(Shell, RunsTheNamedProgram) {
  // This program ends at once with success, so the test does not wait for anyone to type.
  setenv("COMSPEC", "/bin/true", 1);
  EXPECT_TRUE(runInteractiveShell());
  setenv("COMSPEC", "/nonexistent/shell", 1);
  EXPECT_FALSE(runInteractiveShell());
  unsetenv("COMSPEC");
}

}  // namespace
}  // namespace mura::store
