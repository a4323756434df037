#pragma once
// Work files private to one run. Each is made with a name no other run can take (O_EXCL): the
// pattern's file name with a dash and six random characters before its extension, in the pattern's
// folder ("logsum.tmp" -> "logsum-q3ZxT0.tmp" in the current directory, "logs/MURAC.REC" ->
// "logs/MURAC-Jw81bQ.REC"). Two readers of one log, or a reader beside an analysis, never share one.
//
// Every live work file is also listed in a process-wide table that survives any way out: the
// destructor removes the file; exit() (the fatal path) removes whatever is still listed; and so does
// a signal that ends the program (TERM, HUP, INT, QUIT, PIPE and the crash signals), before the
// handler that was there before it runs. SIGKILL alone cannot be caught: a run holds a lock on each of
// its files while they live, and making a file of a pattern removes the files of that pattern that
// no run holds and that are older than a minute (the leavings of a run killed outright).
#include <string>
#include <string_view>

namespace mura::store {

class TemporaryFile {
 public:
  TemporaryFile() = default;
  // Makes a new, empty file named after the pattern; an empty object when it cannot be made.
  static TemporaryFile create(std::string_view pattern);

  ~TemporaryFile();
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool made() const { return !path_.empty(); }
  explicit operator bool() const { return made(); }
  // The file's path: in the pattern's folder, relative when the pattern was.
  const std::string& path() const { return path_; }
  // Removes the file now (no harm when it is already gone); the object is empty afterwards.
  void remove();
  // Puts the file in place of path in one step, private to its owner (0600) as it was made, so
  // a reader meanwhile finds the old file or the new one, never a part; the object is empty afterwards.
  // False (and the file removed) when it cannot be done.
  bool replace(const std::string& path);

 private:
  // Drops the file from the table and lets go of it, without removing it.
  void forget();

  std::string path_;
  int slot_ = -1;  // its line in the table, or -1 when the table was full
  int fd_ = -1;    // open, with the file's lock, while the file lives
};

// Puts a file with these bytes in place of path in one step: written whole into a work file beside it
// (named after path with ".tmp" added, so that "metrics.prom" is never read half made as one) and
// renamed. False, with path left as it was, when it cannot be done.
bool replaceFileContents(const std::string& path, std::string_view bytes);

// Removes every work file of this process that is still listed. The exit and signal paths call it.
void removeTemporaryFiles();

}  // namespace mura::store
