// Random trees and random changes, several analyses in a row: the change lines equal those of an
// independent model of the comparison, in its order, and so do the counts. Among the changes are
// sizes changed under kept time stamps, directories made unreadable (the analysis then runs as the
// user nobody), file systems mounted over directories and taken away again, and moves of the root.
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "analysis/drive_maintenance.h"

#include "analysis_fixture.h"
#include "store/change_log_format.h"
#include "store/directory_search.h"
#include "store/growth_file.h"

namespace mura::testing {
namespace {

using Lines = std::vector<std::string>;

// The model compares only time stamp and size. The attribute is just printed, so a change of
// attribute alone gives no line.
struct Recorded {
  std::uint8_t attr;
  std::uint32_t timestamp;
  std::uint64_t size;
};

class Model {
 public:
  // Directories made unreadable (mode 000) and directories with another file system mounted on them,
  // relative to the root.
  explicit Model(std::string tree, const std::set<std::string>& locked, const std::set<std::string>& mounted)
      : tree_(std::move(tree)), locked_(locked), mounted_(mounted) {}
  // Everything stored is keyed by path relative to the root, so a move changes only where the tree
  // is read and gives no lines.
  void moveTo(std::string tree) { tree_ = std::move(tree); }

  // The lines an analysis gives for the tree as it is now; the model then holds that analysis.
  Lines analyze(std::int64_t& directories, std::int64_t& files, std::int64_t& skipped) {
    Lines lines;
    sized.clear();
    std::vector<std::string> order;
    std::map<std::string, std::map<std::string, Recorded>> next;
    skipped = 0;
    if (order_.empty()) {
      firstWalk("", order, next, skipped);
    } else {
      for (const auto& rel : order_) {
        auto& stored = stored_[rel];
        // Unreadable, or below one, or covered by another file system: carried over as it was.
        if (hidden(rel)) {
          order.push_back(rel);
          next[rel] = stored;
          ++skipped;
          continue;
        }
        if (!fs::is_directory(fs::symlink_status(host(rel)))) {
          for (const auto& [name, r] : stored) add(lines, line(r.attr, rel, name, " </a>"), r.size);
          continue;
        }
        auto current = listing(rel);
        std::map<std::string, Recorded> now(current.begin(), current.end());
        for (const auto& [name, r] : stored) {
          auto it = now.find(name);
          if (it == now.end())
            add(lines, line(r.attr, rel, name, " </a>"), r.size);
          else if (it->second.timestamp != r.timestamp || it->second.size != r.size)
            add(lines,
                line(it->second.attr, rel, name,
                     it->second.size == r.size ? " </t>" : " </b>" + diff(it->second.size, r.size)),
                it->second.size);
        }
        for (const auto& [name, r] : now)
          if (!stored.count(name)) add(lines, line(r.attr, rel, name, " </n>"), r.size);
        order.push_back(rel);
        next[rel] = now;
      }
      std::vector<std::string> all;
      allDirectories("", all);
      std::vector<std::pair<std::string, std::string>> fresh;  // DOS path, relative
      for (const auto& rel : all)
        if (!stored_.count(rel)) fresh.push_back({dos(rel), rel});
      std::sort(fresh.begin(), fresh.end());
      for (const auto& [path, rel] : fresh) {
        if (locked_.count(rel)) {  // a new directory that cannot be read: written empty
          ++skipped;
          order.push_back(rel);
          next[rel] = {};
          continue;
        }
        auto current = listing(rel);
        for (const auto& [name, r] : current) add(lines, line(r.attr, rel, name, " </n>"), r.size);
        order.push_back(rel);
        next[rel] = std::map<std::string, Recorded>(current.begin(), current.end());
      }
    }
    files = 0;
    for (const auto& rel : order) files += static_cast<std::int64_t>(next[rel].size());
    directories = static_cast<std::int64_t>(order.size());
    order_ = order;
    stored_ = next;
    return lines;
  }
  // Files and bytes of the analysis the model holds.
  std::pair<std::int64_t, std::int64_t> totals() const {
    std::pair<std::int64_t, std::int64_t> t{0, 0};
    for (const auto& [rel, files] : stored_)
      for (const auto& [name, r] : files) {
        ++t.first;
        t.second += static_cast<std::int64_t>(r.size);
      }
    return t;
  }
  // Each line of the last analysis with its file's size, as the size file must give it.
  Lines sized;

 private:
  std::string host(const std::string& rel) const { return rel.empty() ? tree_ : tree_ + "/" + rel; }
  static std::string dos(const std::string& rel) {
    std::string d = "C:\\";
    for (char c : rel) d += c == '/' ? '\\' : c;
    if (!rel.empty()) d += '\\';
    return d;
  }
  void add(Lines& lines, std::string text, std::uint64_t size) {
    sized.push_back(text + " = " + std::to_string(size));
    lines.push_back(std::move(text));
  }
  static std::string line(std::uint8_t attr, const std::string& rel, const std::string& name,
                          const std::string& tail) {
    return changelog::attributeField(attr) + dos(rel).substr(2) + name + tail;
  }
  static std::string diff(std::uint64_t now, std::uint64_t before) {
    std::int64_t d = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(before);
    return (d > 0 ? "+" : "") + std::to_string(d);
  }
  // Files of a directory in search order.
  std::vector<std::pair<std::string, Recorded>> listing(const std::string& rel) const {
    std::vector<store::DirEntry> entries;
    store::readHostDirectory(host(rel), entries);
    std::vector<std::pair<std::string, Recorded>> out;
    for (const auto& e : entries)
      if (!e.isDirectory()) out.push_back({e.name(), Recorded{e.attr, e.timestamp, e.size}});
    return out;
  }
  std::vector<std::string> subdirectories(const std::string& rel) const {
    std::vector<store::DirEntry> entries;
    store::readHostDirectory(host(rel), entries);
    std::vector<std::string> out;
    for (const auto& e : entries)
      if (e.isDirectory()) out.push_back(rel.empty() ? e.name() : rel + "/" + e.name());
    return out;
  }
  void firstWalk(const std::string& rel, std::vector<std::string>& order,
                 std::map<std::string, std::map<std::string, Recorded>>& next, std::int64_t& skipped) const {
    if (locked_.count(rel)) {
      ++skipped;
      next[rel] = {};
    } else {
      for (const auto& sub : subdirectories(rel)) firstWalk(sub, order, next, skipped);
      auto current = listing(rel);
      next[rel] = std::map<std::string, Recorded>(current.begin(), current.end());
    }
    order.push_back(rel);
  }
  void allDirectories(const std::string& rel, std::vector<std::string>& out) const {
    out.push_back(rel);
    if (locked_.count(rel)) return;
    for (const auto& sub : subdirectories(rel)) allDirectories(sub, out);
  }
  bool hidden(const std::string& rel) const {
    for (std::string at = rel; !at.empty(); at = fs::path(at).parent_path().string())
      if (locked_.count(at) || mounted_.count(at)) return true;
    return false;
  }

  std::string tree_;
  const std::set<std::string>& locked_;
  const std::set<std::string>& mounted_;
  std::vector<std::string> order_;
  std::map<std::string, std::map<std::string, Recorded>> stored_;
};

class ModelProperty : public AnalysisTest {
 public:
  // Undone here while the base class's tree path still exists, also when a test ends early.
  ~ModelProperty() override { undoMountsAndLocks(); }

  std::mt19937 random{1};
  std::int64_t clock = baseTime;
  bool asNobody = false;  // directories can be made unreadable only for another user than root
  bool canMount = true;
  std::set<std::string> locked, mounted;

  void undoMountsAndLocks() {
    // Detached lazily, so that a mount still in use goes away too.
    for (const auto& m : mounted) ::umount2((tree + "/" + m).c_str(), MNT_DETACH);
    for (const auto& l : locked) fs::permissions(tree + "/" + l, fs::perms(0755));
    mounted.clear();
    locked.clear();
  }
  // A path that holds, or lies in, an unreadable or mounted directory is left alone by renames and
  // removals, so that the model knows where those are.
  bool touchesHidden(const std::string& path) const {
    // True for the same path, one above or one below. The added slash keeps ab from passing as
    // something below a.
    for (const auto* set : {&locked, &mounted})
      for (const auto& h : *set)
        if (h == path || h.starts_with(path + "/") || path.starts_with(h + "/")) return true;
    return false;
  }

  // Gives 0 to n - 1. n must be at least 1, so callers check for an empty list first.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  std::string name() {
    // Some of these characters sort before the backslash and some after it, which puts the path
    // order to the test.
    static const std::string letters = "aAbBcCxyZ019._-]~";
    std::string n;
    int length = 1 + below(6);
    for (int i = 0; i < length; ++i) n += letters[below(static_cast<int>(letters.size()))];
    // These two names are taken by the file system. As n is no longer a single dot afterwards, the
    // dot added below cannot make one of them again.
    if (n == "." || n == "..") n += "q";
    if (below(8) == 0) n = "." + n;
    return n;
  }
  std::vector<std::string> entries(bool directories) {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(tree); it != fs::recursive_directory_iterator(); ++it) {
      std::string rel = fs::relative(it->path(), tree).string();
      // The mounted directory is listed but not its contents, so later changes do not pick files
      // or directories inside the mount.
      if (mounted.count(rel)) it.disable_recursion_pending();
      if (it->is_directory() == directories) out.push_back(rel);
    }
    // The file system gives entries in no fixed order; sorted, the same random number picks the
    // same entry.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string someDirectory() {
    auto dirs = entries(true);
    dirs.push_back("");
    return dirs[static_cast<std::size_t>(below(static_cast<int>(dirs.size())))];
  }
  std::string join(const std::string& dir, const std::string& n) { return dir.empty() ? n : dir + "/" + n; }
  // Moves on by 2, 4 or 6, so each stamp is later than the one before.
  std::int64_t tick() { return clock += 2 * (1 + below(3)); }

  // Makes one random change, or none when the chosen kind finds nothing to work on or its target
  // is taken. New files have two of the eleven cases. Creating and rewriting files is not kept out
  // of locked directories, so hidden changes pile up there until the lock is lifted.
  void change() {
    auto files = entries(false);
    auto dirs = entries(true);
    auto pick = [&](const std::vector<std::string>& v) {
      return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
    };
    switch (below(11)) {
      case 0:
      case 1: {
        std::string path = join(someDirectory(), name());
        if (!fs::exists(tree + "/" + path)) file(path, static_cast<std::uint64_t>(below(5000)), tick());
        break;
      }
      case 2:
        if (!files.empty()) {
          std::string f = pick(files);
          if (!touchesHidden(f)) fs::remove(tree + "/" + f);
        }
        break;
      case 3:
        if (!files.empty()) {
          std::string f = pick(files);
          if (below(2))
            file(f, static_cast<std::uint64_t>(below(5000)), tick());
          else
            setTime(f, tick());
        }
        break;
      case 4:
        if (!files.empty()) {
          std::string f = pick(files), to = join(fs::path(f).parent_path().string(), name());
          if (!fs::exists(tree + "/" + to) && !touchesHidden(f)) rename(f, to);
        }
        break;
      case 5:
        if (!dirs.empty()) {
          std::string d = pick(dirs), to = join(fs::path(d).parent_path().string(), name());
          if (!fs::exists(tree + "/" + to) && !touchesHidden(d) && !touchesHidden(to)) rename(d, to);
        }
        break;
      case 6: {
        std::string d = join(someDirectory(), name());
        if (fs::exists(tree + "/" + d)) break;
        dir(d);
        for (int i = below(4); i > 0; --i) {
          std::string f = join(d, name());
          if (!fs::exists(tree + "/" + f)) file(f, static_cast<std::uint64_t>(below(100)), tick());
        }
        break;
      }
      case 7:
        if (!dirs.empty()) {
          std::string d = pick(dirs);
          if (!touchesHidden(d)) remove(d);
        }
        break;
      case 8:  // a new size under the kept time stamp (cp -p, rsync -t, tar)
        if (!files.empty()) {
          std::string f = pick(files);
          auto kept = fs::last_write_time(tree + "/" + f);
          fs::resize_file(tree + "/" + f, static_cast<std::uint64_t>(below(5000)));
          // Resizing sets a new time, so the old one is put back afterwards.
          fs::last_write_time(tree + "/" + f, kept);
        }
        break;
      case 9:  // a directory becomes unreadable, or readable again
        if (!asNobody || dirs.empty()) break;
        if (!locked.empty() && below(2)) {
          auto it = std::next(locked.begin(), below(static_cast<int>(locked.size())));
          fs::permissions(tree + "/" + *it, fs::perms(0755));
          locked.erase(it);
        } else {
          std::string d = pick(dirs);
          // Keeps locks and mounts from nesting, so each can be undone by itself.
          if (touchesHidden(d)) break;
          fs::permissions(tree + "/" + d, fs::perms::none);
          locked.insert(d);
        }
        break;
      case 10:  // another file system is mounted on a directory, or taken away again
        if (!canMount || dirs.empty()) break;
        if (!mounted.empty() && below(2)) {
          auto it = std::next(mounted.begin(), below(static_cast<int>(mounted.size())));
          ASSERT_EQ(::umount2((tree + "/" + *it).c_str(), 0), 0);
          mounted.erase(it);
        } else {
          std::string d = pick(dirs);
          if (touchesHidden(d)) break;
          if (::mount("none", (tree + "/" + d).c_str(), "tmpfs", 0, "size=1m") != 0) {
            // One failed mount ends all further tries for the rest of the test.
            canMount = false;
            break;
          }
          mounted.insert(d);
          // Must not appear in the lines if the directory was already stored, since that is then
          // carried over as it was.
          std::ofstream(tree + "/" + d + "/on-the-mount") << "x";
        }
        break;
    }
  }

  int analyzeOnce() { return asNobody ? statusAsNobody() : status(); }

  // The size file gives each change line of the last record its file's size, and only those.
  void expectSizesOfLastRecord(const Lines& expected) {
    const std::string prefix = std::to_string(records(log()).size()) + ": ";
    std::istringstream all(sizesInStep(data));
    Lines got;
    for (std::string line; std::getline(all, line);)
      if (line.rfind(prefix, 0) == 0) got.push_back(line.substr(prefix.size()));
    EXPECT_EQ(got, expected);
  }

  // The tree moves to another path: refused for the old history, until the drive is moved with it.
  // The last record's growth block adds up to the change of the drive's files and bytes.
  void expectGrowthOfLastRecord(std::int64_t files, std::int64_t bytes) {
    store::GrowthFileReader reader(data + "/MURAC.GRW");
    store::GrowthBlock block, last;
    while (reader.next(block)) last = block;
    EXPECT_FALSE(reader.damaged());
    EXPECT_EQ(std::to_string(last.recordTime), records(log()).back().front().substr(4));
    std::int64_t sumFiles = 0, sumBytes = 0;
    for (const auto& c : last.changes) {
      sumFiles += c.files;
      sumBytes += c.bytes;
    }
    EXPECT_EQ(sumFiles, files);
    EXPECT_EQ(sumBytes, bytes);
  }
  void moveRoot(int n) {
    const std::string moved = temp.path() + "/moved" + std::to_string(n);
    const std::string before = log();
    fs::rename(tree, moved);
    store::setDriveMap({{'C', moved}});
    ASSERT_EQ(analyzeOnce(), 3);
    ASSERT_EQ(log(), before);
    ASSERT_EQ(moveDriveRoot('C', data), MaintenanceResult::done);
    // Files are their writer's alone (0600): what root wrote in nobody's data folder goes to nobody.
    if (asNobody) {
      for (const auto& e : fs::directory_iterator(data))
        ASSERT_EQ(::chown(e.path().c_str(), 65534, 65534), 0);
    }
    tree = moved;
  }
};

TEST_F(ModelProperty, ChangeLinesEqualTheModelOverSeveralAnalyses) {
  std::map<char, int> tags;  // every kind of line occurs: the comparison is not vacuous
  int skippedRuns = 0, moves = 0;
  const std::string firstTree = tree;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    random.seed(seed);
    undoMountsAndLocks();
    fs::remove_all(tree);
    fs::remove_all(data);
    tree = firstTree;
    store::setDriveMap({{'C', tree}});
    fs::create_directories(tree);
    fs::create_directories(data);
    asNobody = shareWithNobody() && statusAsNobody("") == 0;
    Model model(tree, locked, mounted);
    for (int i = 0; i < 25; ++i) change();
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE("analysis " + std::to_string(round + 1));
      if (round > 0 && mounted.empty() && below(5) == 0) {
        moveRoot(++moves);
        model.moveTo(tree);
      }
      std::int64_t directories = 0, files = 0, skipped = 0;
      const auto before = model.totals();
      Lines expected = model.analyze(directories, files, skipped);
      ASSERT_EQ(analyzeOnce(), 0);
      if (round > 0) expectGrowthOfLastRecord(model.totals().first - before.first,
                                              model.totals().second - before.second);
      ASSERT_EQ(lastChanges(), expected);
      expectSizesOfLastRecord(model.sized);
      for (const auto& l : expected) ++tags[l[l.rfind("</") + 2]];
      ASSERT_EQ(lastTotal("</nd>"), std::to_string(directories));
      ASSERT_EQ(lastTotal("</nf>"), std::to_string(files));
      ASSERT_EQ(lastTotal("</ps>"), skipped ? std::to_string(skipped) : "(none)");
      if (skipped) ++skippedRuns;
      expectStoredCountsMatch();
      for (int i = 1 + below(12); i > 0; --i) change();
    }
  }
  for (char tag : {'n', 'a', 'b', 't'}) EXPECT_GT(tags[tag], 3) << tag;
  EXPECT_GT(moves, 3);
  if (asNobody || canMount) {
    EXPECT_GT(skippedRuns, 3);
  }
}

}  // namespace
}  // namespace mura::testing
