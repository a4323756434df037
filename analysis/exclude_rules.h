#pragma once
// The user's exclude rules: what an analysis leaves out. Pure: texts in, decisions out, no file or
// system call, so that the walk's worker threads may ask it at once.
//
// A rule file holds one pattern a line, with the rules of gitignore files: blank lines and lines
// beginning with "#" are passed over ("\#" for a name that begins with it); trailing blanks are cut
// unless escaped; "!" takes a path back in ("\!" for a name that begins with it); a trailing "/" matches
// directories only. A pattern without a "/" (but the trailing one) is a name at any depth; any other is
// a path from the file's base ("/" for the host file, the drive's root for the drive's own), a leading
// "/" only anchoring it. "*" and "?" match within a name, "[...]" a class of bytes, "**/" any number of
// directories, a trailing "/**" everything inside. The last pattern that matches decides, the drive's
// file after the host file. A directory left out is not looked into, so nothing inside it can be taken
// back in.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mura {

struct ExcludePattern {
  enum class Kind {
    literal,  // a name to compare whole
    suffix,   // "*" and a name's end
    glob,     // any other name pattern
    path,     // a pattern of the whole path from the base
    base,     // "/" alone: the base directory itself
  };
  Kind kind = Kind::literal;
  std::string glob;     // without "!", anchoring "/" and trailing "/"
  std::string literal;  // literal: the name; suffix: its end; path: the bytes before the first wildcard
  bool negated = false;
  bool directoryOnly = false;
  std::size_t base = 0;  // index of the file it came from
  std::string file;      // the rule file's name, for messages
  int line = 0;
  std::string text;  // the line as written
};

class ExcludeRules {
 public:
  // Adds a rule file's patterns, taken from `base` (a host directory without trailing "/", or "/").
  void add(const std::string& file, std::string_view text, const std::string& base);
  bool empty() const { return patterns_.empty(); }
  std::size_t count() const { return patterns_.size(); }
  const std::vector<ExcludePattern>& patterns() const { return patterns_; }

  // The pattern that decides an entry of a host directory (without trailing "/", or "/"), or null when
  // none matches.
  const ExcludePattern* decide(std::string_view hostDirectory, std::string_view name, bool directory) const;
  bool excluded(std::string_view hostDirectory, std::string_view name, bool directory) const {
    const ExcludePattern* p = decide(hostDirectory, name, directory);
    return p && !p->negated;
  }
  // A directory at a host path below root, left out itself or inside a directory left out.
  bool excludedDirectory(std::string_view root, std::string_view hostPath) const;
  // The pattern that leaves out the directory root (or a directory above it), or null.
  const ExcludePattern* rootExcluder(std::string_view root) const;

 private:
  // checkBase: a pattern counts only for directories under its file's base (above the drive's root).
  const ExcludePattern* decideFor(std::string_view hostDirectory, std::string_view name, bool directory,
                                  bool checkBase) const;

  std::vector<ExcludePattern> patterns_;
  std::vector<std::string> bases_;
};

// "*", "?", "[...]", "\" and "**" against a whole string; "*" and "?" never match "/".
bool globMatches(std::string_view pattern, std::string_view text);

}  // namespace mura
