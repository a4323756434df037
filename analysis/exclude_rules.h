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
  // A path pattern without "**" is its directory's pattern, matched once per directory, and a name
  // pattern of the kinds above for the entries of the directories it matches.
  bool deep = false;      // holds "**": matched against every entry's whole path
  std::size_t depth = 0;  // names in dirGlob
  std::string dirGlob;    // the path up to its last "/"
  Kind nameKind = Kind::literal;
  std::string name;  // the last name's pattern, or its literal or end
  // For a glob of one name (glob, or name of a path): bytes a name must begin and end with (0: any),
  // looked at before the glob is tried.
  char first = 0, last = 0;
  // For a glob (of one name, or deep): its longest run of plain bytes, which what it matches holds.
  std::string mustHave;
  std::size_t base = 0;  // index of the file it came from
  std::string file;      // the rule file's name, for messages
  int line = 0;
  std::string text;  // the line as written
};

class ExcludeRules {
 public:
  // The rules as they apply to the entries of one host directory: made once per directory, asked for
  // each of its entries.
  class Directory {
   public:
    // The pattern that decides the entry, or null when none matches.
    const ExcludePattern* decide(std::string_view name, bool directory) const;
    bool excluded(std::string_view name, bool directory) const {
      const ExcludePattern* p = decide(name, directory);
      return p && !p->negated;
    }
    bool empty() const { return tests_.empty(); }

   private:
    friend class ExcludeRules;
    struct Test {
      ExcludePattern::Kind kind;
      const std::string* text;  // what the name (or for path, the whole path) is matched against
      const ExcludePattern* pattern;
    };
    // Whether the pattern can match an entry of the directory at relative (depth names) from its base,
    // and the test for its entries.
    static bool testFor(const ExcludePattern& p, std::string_view relative, std::size_t depth, Test& out);
    static bool passes(const Test& t, std::string_view relative, std::string_view name, bool directory);

    std::vector<Test> tests_;            // the last pattern first
    std::vector<std::string> relative_;  // per base: the directory's path from it
  };

  // Adds a rule file's patterns, taken from `base` (a host directory without trailing "/", or "/").
  void add(const std::string& file, std::string_view text, const std::string& base);
  bool empty() const { return patterns_.empty(); }
  std::size_t count() const { return patterns_.size(); }

  // The rules for the entries of a host directory (without trailing "/", or "/"). Patterns count only
  // for directories under their file's base.
  Directory directory(std::string_view hostDirectory) const;
  // One entry alone.
  const ExcludePattern* decide(std::string_view hostDirectory, std::string_view name, bool directory) const;
  bool excluded(std::string_view hostDirectory, std::string_view name, bool directory) const {
    const ExcludePattern* p = decide(hostDirectory, name, directory);
    return p && !p->negated;
  }
  // A directory at a host path below root, left out itself or inside a directory left out. known: the
  // length of a prefix of hostPath (up to a "/") that is known not to be left out, at least root's.
  bool excludedDirectory(std::string_view root, std::string_view hostPath, std::size_t known = 0) const;
  // The pattern that leaves out the directory root (or a directory above it), or null.
  const ExcludePattern* rootExcluder(std::string_view root) const;

 private:
  std::vector<ExcludePattern> patterns_;
  std::vector<std::string> bases_;
};

// Directories decided one after another, such as the stored order of a drive file, where a directory
// follows its siblings or its last child: the directories above the last one that was not left out
// are not decided again.
class ExcludedDirectories {
 public:
  ExcludedDirectories(const ExcludeRules& rules, std::string root) : rules_(rules), root_(std::move(root)) {}
  bool operator()(std::string_view hostPath);

 private:
  const ExcludeRules& rules_;
  std::string root_;
  std::string known_;  // not left out, nor any directory above it
};

// "*", "?", "[...]", "\" and "**" against a whole string; "*" and "?" never match "/".
bool globMatches(std::string_view pattern, std::string_view text);

}  // namespace mura
