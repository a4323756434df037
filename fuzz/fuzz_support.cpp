/*
 * Prepares the surroundings the fuzz targets run in and checks what an analysis wrote. The first
 * setUp call installs the notices, makes the scratch folder, builds the small tree behind drive C:
 * and loads the seed files; it has to come before inScratch or freshFolder, which build on the
 * folder name it sets. A target then fills a fresh folder and may pass it to analyzeInto, which
 * turns a refusal into false and a malformed log into an abort.
 */
#include "fuzz_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/analysis_run.h"
#include "store/drives.h"
#include "store/files.h"
#include "store/notices.h"

namespace mura::fuzz {

namespace {

namespace fs = std::filesystem;

class QuietNotices : public Notices {
 public:
  NoticeReply message(std::string_view, NoticeKind, unsigned) override { return NoticeReply::ok; }
  // Must not return to the code that reported the error, so it leaves by an exception.
  [[noreturn]] void fatal(std::string_view text) override { throw Refused{std::string(text)}; }
  void outOfMemory() override {}
};

// Empty until makeRealFiles has run.
std::string scratchFolder;

void file(const std::string& tree, const std::string& relative, std::size_t size, int age) {
  const fs::path full = fs::path(tree) / relative;
  fs::create_directories(full.parent_path());
  writeFile(full.string(), std::string(size, 'x'));
  fs::last_write_time(full, fs::file_time_type::clock::now() - std::chrono::hours(age));
}

RealFiles makeRealFiles() {
  // Static because setNotices is handed its address and the notices are used long after this
  // function returns.
  static QuietNotices notices;
  setNotices(&notices);
  // A memory file system where there is one: the targets write their files for every input.
  std::string pattern = fs::is_directory("/dev/shm") ? "/dev/shm/mura-fuzz-XXXXXX" : "/tmp/mura-fuzz-XXXXXX";
  // mkdtemp writes the unique name over the X's in place, so pattern then holds the real folder.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  scratchFolder = pattern;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(scratchFolder, ignored);
  });
  if (!store::changeDirectory(scratchFolder)) std::abort();
  // The tree the seed files were made from (doc/fuzzing.md), as at their second analysis, and one
  // change more, so that an analysis against them logs changes of every kind.
  const std::string tree = inScratch("tree");
  // Nine files, sized by their second number: F0 has 10 bytes, F1 11 and F2 12.
  for (int d = 0; d < 3; ++d)
    for (int f = 0; f < 3; ++f) file(tree, "D" + std::to_string(d) + "/F" + std::to_string(f) + ".TXT", 10 + f, 48);
  file(tree, "D0/SUB/DEEP.DAT", 5, 48);
  file(tree, "ROOT.TXT", 1, 48);
  // Overwrites the 11-byte file made by the loop, giving it a new size and a later time.
  file(tree, "D1/F1.TXT", 99, 24);
  file(tree, "D2/NEW.TXT", 4, 48);
  fs::remove(fs::path(tree) / "D0/F2.TXT");
  fs::create_directories(fs::path(tree) / "D3/EMPTY");
  // Shrinks from 10 bytes to 7 and is only an hour old, the newest file time in the tree.
  file(tree, "D1/F0.TXT", 7, 1);
  store::setDriveMap({{'C', tree}});
  setReadAheadThreads(0);
  const std::string corpus = MURA_FUZZ_CORPUS;
  return {readFile(corpus + "/change_log/second-analysis.log"), readFile(corpus + "/drive_file/second-analysis.fil"),
          readFile(corpus + "/path_list/second-analysis.pth")};
}

}  // namespace

const RealFiles& setUp() {
  // A local static, so the setup runs at the first call only and later inputs share its result.
  static const RealFiles real = makeRealFiles();
  return real;
}

std::string inScratch(const std::string& name) {
  return scratchFolder + "/" + name;
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as empty text.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string freshFolder(const std::string& name) {
  const std::string folder = inScratch(name);
  // Clears what the previous input left, so no run depends on the one before.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void age(const std::string& path, int seconds) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

bool followsGrammar(const std::string& log) {
  constexpr std::size_t headSize = 11;
  // The head is skipped unchecked; a log no longer than it has no lines to test and passes.
  std::size_t at = headSize;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) return false;  // a record always ends with its line feed
    const std::string_view line(log.data() + at, end - at);
    at = end + 1;
    for (unsigned char c : line)
      if (c < 0x20 || c == 0x7F) return false;
    if (line.starts_with("<")) {
      bool known = false;
      for (std::string_view tag : {"</d>", "</bf>", "</u>", "</ps>", "</fs>", "</nd>", "</nf>", "<error> "})
        known = known || line.starts_with(tag);
      if (!known) return false;
      continue;
    }
    if (line.size() < 11 || line[5] != '\\') return false;
    // Searched from the right, so a path that itself contains " </" does not hide the tag. In
    // "abcde\X </n>" the blank is at 7 and the tag starts at 8.
    const std::size_t tag = line.rfind(" </");
    if (tag == std::string_view::npos) return false;
    const std::string_view end_ = line.substr(tag + 1);
    // Only "</b>" may have more text after it; the other three must end the line.
    if (end_ != "</n>" && end_ != "</a>" && end_ != "</t>" && !end_.starts_with("</b>")) return false;
  }
  return true;
}

bool analyzeInto(const std::string& folder) {
  try {
    auto outcomes = analyzeDrives("C", folder, AnalyzeOptions{.fatalEndsDrive = true});
    if (!outcomes || outcomes->empty() || outcomes->front().result != DriveOutcome::Result::analyzed)
      return false;
  } catch (const Refused&) {
    return false;
  }
  // Reached only when a record was stored. The whole log is checked, including records that were
  // there before the run.
  if (!followsGrammar(readFile(folder + "/MURAC.LOG"))) std::abort();
  return true;
}

}  // namespace mura::fuzz
