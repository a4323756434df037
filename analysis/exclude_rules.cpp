#include "analysis/exclude_rules.h"

namespace mura {

namespace {

// A class "[...]" at p (past the "["): whether c is in it, and the end of the class. False for a class
// without its "]", which is then an ordinary "[".
bool matchClass(const char*& p, const char* end, char c, bool& in) {
  const char* q = p;
  bool negate = q < end && (*q == '!' || *q == '^');
  if (negate) ++q;
  in = false;
  bool first = true;
  for (; q < end && (first || *q != ']'); first = false) {
    char lo = *q++;
    if (lo == '\\' && q < end) lo = *q++;
    char hi = lo;
    if (q + 1 < end && *q == '-' && q[1] != ']') {
      hi = q[1];
      q += 2;
      if (hi == '\\' && q < end) hi = *q++;
    }
    const auto u = static_cast<unsigned char>(c);
    if (u >= static_cast<unsigned char>(lo) && u <= static_cast<unsigned char>(hi)) in = true;
  }
  if (q >= end) return false;
  p = q + 1;
  in = in != negate;
  return true;
}

bool match(const char* start, const char* p, const char* pe, const char* t, const char* te) {
  while (p < pe) {
    if (*p == '*') {
      const bool whole = (p == start || p[-1] == '/') && p + 1 < pe && p[1] == '*' && (p + 2 == pe || p[2] == '/');
      if (whole) {
        if (p + 2 == pe) return true;  // a trailing "**": everything (the "/" before it asked for one more)
        const char* rest = p + 3;      // "**/": nothing, or anything up to a "/"
        if (match(start, rest, pe, t, te)) return true;
        for (const char* s = t; s < te; ++s)
          if (*s == '/' && match(start, rest, pe, s + 1, te)) return true;
        return false;
      }
      while (p < pe && *p == '*') ++p;
      for (const char* s = t;; ++s) {
        if (match(start, p, pe, s, te)) return true;
        if (s == te || *s == '/') return false;
      }
    }
    if (t == te) return false;
    if (*p == '?') {
      if (*t == '/') return false;
    } else if (*p == '[') {
      const char* q = p + 1;
      bool in = false;
      if (*t != '/' && matchClass(q, pe, *t, in)) {
        if (!in) return false;
        p = q;
        ++t;
        continue;
      }
      if (*t != '[') return false;
    } else {
      if (*p == '\\' && p + 1 < pe) ++p;
      if (*p != *t) return false;
    }
    ++p;
    ++t;
  }
  return t == te;
}

bool hasWildcard(std::string_view s) {
  return s.find_first_of("*?[\\") != std::string_view::npos;
}

// The entry's path from a base, or false when the directory is not under it.
bool relativeTo(const std::string& base, std::string_view directory, std::string_view name, std::string& out) {
  std::string_view below;
  if (base == "/") {
    below = directory.substr(directory.empty() ? 0 : 1);
  } else if (directory == base) {
    below = {};
  } else if (directory.size() > base.size() && directory.starts_with(base) && directory[base.size()] == '/') {
    below = directory.substr(base.size() + 1);
  } else {
    return false;
  }
  out.assign(below);
  if (!out.empty()) out += '/';
  out.append(name);
  return true;
}

bool under(const std::string& base, std::string_view directory) {
  return base == "/" || directory == base ||
         (directory.size() > base.size() && directory.starts_with(base) && directory[base.size()] == '/');
}

// Calls each(parent, name) for every directory from below root down to path, in that order, until it
// returns true.
template <typename Each>
bool forEachComponent(std::string_view root, std::string_view path, Each each) {
  if (path.size() <= root.size()) return false;
  std::size_t at = root == "/" ? 1 : root.size() + 1;
  while (at < path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view parent = at == 1 ? std::string_view("/") : path.substr(0, at - 1);
    if (end > at && each(parent, path.substr(at, end - at))) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

bool globMatches(std::string_view pattern, std::string_view text) {
  const char* p = pattern.data();
  return match(p, p, p + pattern.size(), text.data(), text.data() + text.size());
}

void ExcludeRules::add(const std::string& file, std::string_view text, const std::string& base) {
  bases_.push_back(base);
  int number = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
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
    if (line.find('/') != std::string_view::npos) anchored = true;
    p.glob = std::string(line);
    if (p.glob.empty()) {
      if (p.negated && !anchored && !p.directoryOnly) continue;  // "!" alone
      p.kind = ExcludePattern::Kind::base;
    } else if (anchored) {
      p.kind = ExcludePattern::Kind::path;
      p.literal = p.glob.substr(0, p.glob.find_first_of("*?[\\"));
    } else if (!hasWildcard(p.glob)) {
      p.kind = ExcludePattern::Kind::literal;
      p.literal = p.glob;
    } else if (p.glob[0] == '*' && !hasWildcard(std::string_view(p.glob).substr(1))) {
      p.kind = ExcludePattern::Kind::suffix;
      p.literal = p.glob.substr(1);
    } else {
      p.kind = ExcludePattern::Kind::glob;
    }
    patterns_.push_back(std::move(p));
  }
}

const ExcludePattern* ExcludeRules::decide(std::string_view hostDirectory, std::string_view name,
                                           bool directory) const {
  return decideFor(hostDirectory, name, directory, false);
}

const ExcludePattern* ExcludeRules::decideFor(std::string_view hostDirectory, std::string_view name, bool directory,
                                              bool checkBase) const {
  if (patterns_.empty()) return nullptr;
  // The entry's path from each base, made once and only for path patterns.
  thread_local std::string relative[2];
  int made[2] = {0, 0};  // 0 not yet, 1 made, -1 not under the base
  for (auto it = patterns_.rbegin(); it != patterns_.rend(); ++it) {
    const ExcludePattern& p = *it;
    if (p.directoryOnly && !directory) continue;
    if (checkBase && !under(bases_[p.base], hostDirectory)) continue;
    switch (p.kind) {
      case ExcludePattern::Kind::literal:
        if (name == p.literal) return &p;
        break;
      case ExcludePattern::Kind::suffix:
        if (name.ends_with(p.literal)) return &p;
        break;
      case ExcludePattern::Kind::glob:
        if (globMatches(p.glob, name)) return &p;
        break;
      case ExcludePattern::Kind::path: {
        const std::size_t b = p.base < 2 ? p.base : 1;
        std::string scratch;
        std::string& rel = p.base < 2 ? relative[b] : scratch;
        if (p.base >= 2 || made[b] == 0) {
          const bool in = relativeTo(bases_[p.base], hostDirectory, name, rel);
          if (p.base < 2) made[b] = in ? 1 : -1;
          if (!in) continue;
        } else if (made[b] < 0) {
          continue;
        }
        if (rel.compare(0, p.literal.size(), p.literal) != 0) break;
        if (globMatches(p.glob, rel)) return &p;
        break;
      }
      case ExcludePattern::Kind::base:
        break;
    }
  }
  return nullptr;
}

bool ExcludeRules::excludedDirectory(std::string_view root, std::string_view hostPath) const {
  if (patterns_.empty()) return false;
  return forEachComponent(root, hostPath, [&](std::string_view parent, std::string_view name) {
    return excluded(parent, name, true);
  });
}

const ExcludePattern* ExcludeRules::rootExcluder(std::string_view root) const {
  for (auto it = patterns_.rbegin(); it != patterns_.rend(); ++it) {
    if (it->kind != ExcludePattern::Kind::base || !under(bases_[it->base], root)) continue;
    if (!it->negated) return &*it;
    break;
  }
  const ExcludePattern* found = nullptr;
  forEachComponent("/", root, [&](std::string_view parent, std::string_view name) {
    const ExcludePattern* p = decideFor(parent, name, true, true);
    if (p && !p->negated) found = p;
    return found != nullptr;
  });
  return found;
}

}  // namespace mura
