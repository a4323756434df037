/*
 * Decides which pattern, if any, settles whether a file or directory is left out. add() parses
 * pattern text into patterns_, sorting each line into a kind and working out cheap checks for it.
 * Lookups go through patterns_ backwards, so the last matching line wins, a negated one included.
 * ExcludeRules::directory() keeps just the patterns that can apply in one directory, for asking
 * about many names there; ExcludeRules::decide() answers for a single name, and both rely on
 * testFor and passes. A Directory's tests point into the patterns, so it must not outlive its
 * rules.
 */
#include "analysis/exclude_rules.h"

#include <algorithm>

namespace mura {

namespace {

// A class "[...]" at p (past the "["): whether c is in it, and the end of the class. False for a class
// without its "]", which is then an ordinary "[".
bool matchClass(const char*& p, const char* end, char c, bool& in) {
  // Work on a copy: p moves past the class only on success, so after a false the caller can still
  // read the "[" as a plain byte.
  const char* q = p;
  bool negate = q < end && (*q == '!' || *q == '^');
  if (negate) ++q;
  in = false;
  // A "]" in first place is a member, not the end: "[]a]" takes "]" or "a".
  bool first = true;
  for (; q < end && (first || *q != ']'); first = false) {
    char lo = *q++;
    if (lo == '\\' && q < end) lo = *q++;
    char hi = lo;
    // A "-" just before the "]" is a plain member, so "[a-]" takes "a" or "-". A range written
    // backwards, such as "[z-a]", takes nothing.
    if (q + 1 < end && *q == '-' && q[1] != ']') {
      hi = q[1];
      q += 2;
      if (hi == '\\' && q < end) hi = *q++;
    }
    // Compared as unsigned bytes, so that bytes from 0x80 up sort above ASCII where char is
    // signed.
    const auto u = static_cast<unsigned char>(c);
    if (u >= static_cast<unsigned char>(lo) && u <= static_cast<unsigned char>(hi)) in = true;
  }
  if (q >= end) return false;
  p = q + 1;
  in = in != negate;
  return true;
}

// A match, none, or none because the text ran out: then a star before need try no later place, as
// the text after it only gets shorter. That keeps patterns of many stars from taking exponential time.
enum class Match { yes, no, endOfText };

// start stays the beginning of the whole pattern through the recursion; it is needed to tell
// whether a star opens a path component.
Match match(const char* start, const char* p, const char* pe, const char* t, const char* te) {
  while (p < pe) {
    if (*p == '*') {
      const bool whole =
          (p == start || p[-1] == '/') && p + 1 < pe && p[1] == '*' && (p + 2 == pe || p[2] == '/');
      if (whole) {
        if (p + 2 == pe)
          return Match::yes;       // a trailing "**": everything (the "/" before it asked for one more)
        const char* rest = p + 3;  // "**/": nothing, or anything up to a "/"
        Match m = match(start, rest, pe, t, te);
        for (const char* s = t; m == Match::no && s < te; ++s)
          if (*s == '/') m = match(start, rest, pe, s + 1, te);
        return m;
      }
      while (p < pe && *p == '*') ++p;
      // Tries the rest of the pattern at each place up to the next "/", which a single star cannot
      // cross. "*.o" on "a.o" fails at "a" and matches at ".o". The place at the "/" or at the end
      // is itself tried before giving up.
      for (const char* s = t;; ++s) {
        const Match m = match(start, p, pe, s, te);
        if (m != Match::no) return m;
        if (s == te || *s == '/') return Match::no;
      }
    }
    if (t == te) return Match::endOfText;
    if (*p == '?') {
      if (*t == '/') return Match::no;
    } else if (*p == '[') {
      const char* q = p + 1;
      bool in = false;
      if (*t != '/' && matchClass(q, pe, *t, in)) {
        if (!in) return Match::no;
        p = q;
        ++t;
        continue;
      }
      // Reached for an unclosed class, and also when the text is at a "/", which no class may
      // match.
      if (*t != '[') return Match::no;
    } else {
      // A backslash makes the next byte plain; one at the very end of the pattern stands for
      // itself.
      if (*p == '\\' && p + 1 < pe) ++p;
      if (*p != *t) return Match::no;
    }
    ++p;
    ++t;
  }
  // Leftover text is a plain no, not endOfText, so that an earlier star can still move on and take
  // more of it.
  return t == te ? Match::yes : Match::no;
}

// The backslash counts too: a name with escapes cannot be compared byte for byte and has to go
// through match().
bool hasWildcard(std::string_view s) {
  return s.find_first_of("*?[\\") != std::string_view::npos;
}

// The kind of a pattern of one name, and what it compares.
ExcludePattern::Kind nameKindOf(const std::string& glob, std::string& compared) {
  // An empty glob also leaves here, so glob[0] below exists.
  if (!hasWildcard(glob)) {
    compared = glob;
    return ExcludePattern::Kind::literal;
  }
  // "*.o" becomes the suffix ".o". A lone "*" becomes the empty suffix, which every name ends
  // with.
  if (glob[0] == '*' && !hasWildcard(std::string_view(glob).substr(1))) {
    compared = glob.substr(1);
    return ExcludePattern::Kind::suffix;
  }
  compared = glob;
  return ExcludePattern::Kind::glob;
}

// The bytes a glob's names begin and end with, where they are plain ones.
void fixedEnds(const std::string& glob, char& first, char& last) {
  // A 0 means that the end is not fixed and nameMatches skips that check: "a*b" gives "a" and "b",
  // "*b" gives 0 and "b".
  auto plain = [](char c) { return std::string_view("*?[]\\").find(c) == std::string_view::npos; };
  first = !glob.empty() && plain(glob.front()) ? glob.front() : 0;
  last = glob.size() >= 2 && plain(glob.back()) && glob[glob.size() - 2] != '\\' ? glob.back() : 0;
}

// The longest run of plain bytes: not wildcards, not "/", not escaped and not inside a class. Every
// run is in whatever the glob matches; breaking a run too often only makes the check weaker.
std::string longestPlainRun(std::string_view glob) {
  std::string_view best;
  std::size_t start = 0;
  // Runs one step past the end so that the last run is measured as well: "ab*cde?f" measures "ab",
  // "cde" and "f", and keeps "cde".
  for (std::size_t i = 0; i <= glob.size(); ++i) {
    if (i < glob.size() && std::string_view("*?[]\\/").find(glob[i]) == std::string_view::npos) continue;
    if (i - start > best.size()) best = glob.substr(start, i - start);
    if (i < glob.size() && glob[i] == '\\') {
      ++i;
    } else if (i < glob.size() && glob[i] == '[') {
      // As matchClass reads it: a "!" or "^", then a first byte that may be "]".
      std::size_t j = i + 1;
      if (j < glob.size() && (glob[j] == '!' || glob[j] == '^')) ++j;
      const std::size_t close = glob.find(']', j + 1);
      if (close != std::string_view::npos) i = close;
    }
    start = i + 1;
  }
  return std::string(best);
}

bool nameMatches(ExcludePattern::Kind kind, const std::string& compared, const ExcludePattern& p,
                 std::string_view name) {
  switch (kind) {
    case ExcludePattern::Kind::literal:
      return name == compared;
    case ExcludePattern::Kind::suffix:
      return name.ends_with(compared);
    default:
      // The checks on the ends and on mustHave can only turn a name down, sparing the slower glob;
      // a yes comes from globMatches alone.
      if ((p.first && (name.empty() || name.front() != p.first)) ||
          (p.last && (name.empty() || name.back() != p.last)))
        return false;
      if (!p.mustHave.empty() && name.find(p.mustHave) == std::string_view::npos) return false;
      return globMatches(compared, name);
  }
}

// The directory's path from a base ("" for the base itself), or false when it is not under it.
bool relativeTo(const std::string& base, std::string_view directory, std::string_view& out) {
  if (base == "/") {
    out = directory.substr(directory.empty() ? 0 : 1);
  } else if (directory == base) {
    // The byte after the base must be a "/", or "/data" would seem to contain "/database".
    out = {};
  } else if (directory.size() > base.size() && directory.starts_with(base) && directory[base.size()] == '/') {
    out = directory.substr(base.size() + 1);
  } else {
    return false;
  }
  return true;
}

bool under(const std::string& base, std::string_view directory) {
  std::string_view ignored;
  return relativeTo(base, directory, ignored);
}

// The depth of a relative path: "" is 0, "a" is 1 and "a/b" is 2.
std::size_t namesIn(std::string_view path) {
  return path.empty() ? 0 : static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')) + 1;
}

// Calls each(parent, name) for every directory below the first `from` bytes of path (root, or a
// directory below it) down to path, in that order, until it returns true.
template <typename Each>
bool forEachComponent(std::string_view path, std::size_t from, Each each) {
  if (path.size() <= from) return false;
  // from has to end at a component boundary. With "/a/b/c" and from 2, at starts at 3 and the
  // calls are ("/a", "b") and ("/a/b", "c").
  std::size_t at = from <= 1 ? 1 : from + 1;
  while (at < path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view parent = at == 1 ? std::string_view("/") : path.substr(0, at - 1);
    // Doubled slashes give empty names, which are passed over.
    if (end > at && each(parent, path.substr(at, end - at))) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

bool globMatches(std::string_view pattern, std::string_view text) {
  const char* p = pattern.data();
  return match(p, p, p + pattern.size(), text.data(), text.data() + text.size()) == Match::yes;
}

void ExcludeRules::add(const std::string& file, std::string_view text, const std::string& base) {
  // One base per call; the patterns refer to it by index, so directory() relates a path to each
  // base once, not once per pattern.
  bases_.push_back(base);
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank and comment lines are counted too, which keeps p.line equal to the line's place in the
    // text.
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    ExcludePattern p;
    p.file = file;
    p.line = number;
    p.text = std::string(line);
    p.base = bases_.size() - 1;
    // Trailing blanks go unless the last is escaped.
    while (line.ends_with(' ') && !(line.size() >= 2 && line[line.size() - 2] == '\\')) line.remove_suffix(1);
    if (line.empty()) continue;
    // A name that really begins with "!" or "#" is written with a backslash before it, which stays
    // in the glob as an escape.
    if (line[0] == '!') {
      p.negated = true;
      line.remove_prefix(1);
    }
    if (line.ends_with('/') && !line.ends_with("\\/")) {
      p.directoryOnly = true;
      line.remove_suffix(1);
    }
    bool anchored = false;
    if (line.starts_with('/')) {
      anchored = true;
      line.remove_prefix(1);
    }
    // The trailing "/" is already gone, so "build/" still applies at any depth below the base,
    // while "src/build" and "/build" are tied to it.
    if (line.find('/') != std::string_view::npos) anchored = true;
    p.glob = std::string(line);
    if (p.glob.empty()) {
      if (p.negated && !anchored && !p.directoryOnly) continue;  // "!" alone
      // Nothing is left of a line such as "/", which means the base directory itself. testFor
      // never accepts this kind; only rootExcluder looks at it.
      p.kind = ExcludePattern::Kind::base;
    } else if (anchored) {
      p.kind = ExcludePattern::Kind::path;
      p.literal = p.glob.substr(0, p.glob.find_first_of("*?[\\"));
      p.deep = p.glob.find("**") != std::string::npos;
      const std::size_t slash = p.glob.rfind('/');
      p.dirGlob = slash == std::string::npos ? std::string() : p.glob.substr(0, slash);
      p.depth = namesIn(p.dirGlob);
      p.nameKind = nameKindOf(slash == std::string::npos ? p.glob : p.glob.substr(slash + 1), p.name);
      if (p.nameKind == ExcludePattern::Kind::glob) {
        fixedEnds(p.name, p.first, p.last);
        p.mustHave = longestPlainRun(p.name);
      }
      // A deep pattern is matched against the whole relative path, so its run comes from the full
      // glob and replaces the one from the name.
      if (p.deep) p.mustHave = longestPlainRun(p.glob);
    } else {
      p.kind = nameKindOf(p.glob, p.literal);
      if (p.kind == ExcludePattern::Kind::glob) {
        fixedEnds(p.glob, p.first, p.last);
        p.mustHave = longestPlainRun(p.glob);
      }
    }
    patterns_.push_back(std::move(p));
  }
}

bool ExcludeRules::Directory::testFor(const ExcludePattern& p, std::string_view relative, std::size_t depth,
                                      Test& out) {
  switch (p.kind) {
    case ExcludePattern::Kind::literal:
    case ExcludePattern::Kind::suffix:
      out = {p.kind, &p.literal, &p};
      return true;
    case ExcludePattern::Kind::glob:
      out = {p.kind, &p.glob, &p};
      return true;
    case ExcludePattern::Kind::path:
      if (p.deep) {
        // Only when the directory's path and the bytes before the first wildcard agree.
        const std::size_t n = std::min(relative.size(), p.literal.size());
        out = {p.kind, &p.glob, &p};
        return relative.substr(0, n) == std::string_view(p.literal).substr(0, n) &&
               (relative.empty() || relative.size() >= p.literal.size() || p.literal[relative.size()] == '/');
      }
      out = {p.nameKind, &p.name, &p};
      // Without "**" no part of the pattern crosses a slash, so the depths must be equal; that
      // cheap check comes ahead of the glob.
      return depth == p.depth && globMatches(p.dirGlob, relative);
    case ExcludePattern::Kind::base:
      break;
  }
  return false;
}

bool ExcludeRules::Directory::passes(const Test& t, std::string_view relative, std::string_view name,
                                     bool directory) {
  if (t.pattern->directoryOnly && !directory) return false;
  if (t.kind != ExcludePattern::Kind::path) return nameMatches(t.kind, *t.text, *t.pattern, name);
  // Kept between calls to reuse its memory, one per thread.
  thread_local std::string path;
  path.assign(relative);
  if (!path.empty()) path += '/';
  path.append(name);
  if (!t.pattern->mustHave.empty() && path.find(t.pattern->mustHave) == std::string::npos) return false;
  return globMatches(*t.text, path);
}

ExcludeRules::Directory ExcludeRules::directory(std::string_view hostDirectory) const {
  Directory d;
  if (patterns_.empty()) return d;
  d.relative_.resize(bases_.size());
  std::vector<char> in(bases_.size());
  std::vector<std::size_t> depth(bases_.size());
  for (std::size_t b = 0; b < bases_.size(); ++b) {
    std::string_view relative;
    in[b] = relativeTo(bases_[b], hostDirectory, relative);
    d.relative_[b] = relative;
    depth[b] = namesIn(relative);
  }
  d.tests_.reserve(patterns_.size());
  Directory::Test t;
  // Last pattern first, so that Directory::decide can stop at its first hit.
  for (auto it = patterns_.rbegin(); it != patterns_.rend(); ++it)
    if (in[it->base] && Directory::testFor(*it, d.relative_[it->base], depth[it->base], t))
      d.tests_.push_back(t);
  return d;
}

// The pattern returned may be a negated one, which means the name is kept; null means that no
// pattern spoke. Callers have to look at negated.
const ExcludePattern* ExcludeRules::Directory::decide(std::string_view name, bool directory) const {
  for (const Test& t : tests_)
    if (passes(t, relative_[t.pattern->base], name, directory)) return t.pattern;
  return nullptr;
}

const ExcludePattern* ExcludeRules::decide(std::string_view hostDirectory, std::string_view name,
                                           bool directory) const {
  // As directory(hostDirectory).decide(), without making the directory's tests.
  thread_local std::vector<std::string_view> relative;
  thread_local std::vector<int> depth;  // -1: not under the base
  relative.resize(bases_.size());
  // -2 marks a base not yet looked at; its path is worked out when the first of its patterns comes
  // up.
  depth.assign(bases_.size(), -2);
  Directory::Test t;
  for (auto it = patterns_.rbegin(); it != patterns_.rend(); ++it) {
    const std::size_t b = it->base;
    if (depth[b] == -2)
      depth[b] =
          relativeTo(bases_[b], hostDirectory, relative[b]) ? static_cast<int>(namesIn(relative[b])) : -1;
    if (depth[b] < 0) continue;
    if (Directory::testFor(*it, relative[b], static_cast<std::size_t>(depth[b]), t) &&
        Directory::passes(t, relative[b], name, directory))
      return &*it;
  }
  return nullptr;
}

bool ExcludeRules::excludedDirectory(std::string_view root, std::string_view hostPath,
                                     std::size_t known) const {
  if (patterns_.empty()) return false;
  // Goes from the top down and stops at the first excluded directory, so a "!" pattern cannot
  // bring back anything beneath it. The first known bytes are taken as already found not excluded.
  return forEachComponent(
      hostPath, std::max(known, root.size()),
      [&](std::string_view parent, std::string_view name) { return excluded(parent, name, true); });
}

const ExcludePattern* ExcludeRules::rootExcluder(std::string_view root) const {
  for (auto it = patterns_.rbegin(); it != patterns_.rend(); ++it) {
    // Only patterns for a base directory that is the root or lies above it count here. The last of
    // them decides, and a negated one ends this search but not the check of the names below.
    if (it->kind != ExcludePattern::Kind::base || !under(bases_[it->base], root)) continue;
    if (!it->negated) return &*it;
    break;
  }
  const ExcludePattern* found = nullptr;
  // Judges the root's own path from "/" down, each directory by its parent and name, up to the
  // first one excluded.
  forEachComponent(root, 1, [&](std::string_view parent, std::string_view name) {
    const ExcludePattern* p = decide(parent, name, true);
    if (p && !p->negated) found = p;
    return found != nullptr;
  });
  return found;
}

bool ExcludedDirectories::operator()(std::string_view hostPath) {
  if (rules_.empty()) return false;
  // The longest directory that both the known one and this one lie in (or are).
  std::size_t common = 0;
  const std::size_t n = std::min(known_.size(), hostPath.size());
  while (common < n && known_[common] == hostPath[common]) ++common;
  auto boundary = [](std::string_view s, std::size_t at) { return at == s.size() || s[at] == '/'; };
  // The common bytes may end inside a name: "/r/ab" and "/r/ac" share "/r/a", which is cut back to
  // "/r". The test for 0 keeps common - 1 from wrapping around.
  if (!(boundary(known_, common) && boundary(hostPath, common))) {
    const std::size_t slash = common == 0 ? std::string_view::npos : hostPath.rfind('/', common - 1);
    common = slash == std::string_view::npos ? 0 : slash;
  }
  // The root itself is not judged here, so the check starts below it at the earliest.
  if (common < root_.size()) common = root_.size();
  if (rules_.excludedDirectory(root_, hostPath, common)) return true;
  // Remembered only when not excluded, since the next call skips the part it shares with known_.
  known_.assign(hostPath);
  return false;
}

}  // namespace mura
