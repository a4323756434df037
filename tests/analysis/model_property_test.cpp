// Random trees and random changes, several analyses in a row: the change lines equal those of an
// independent model of the comparison, in its order, and so do the counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "analysis_fixture.h"
#include "store/change_log_format.h"
#include "store/directory_search.h"

namespace mura::testing {
namespace {

using Lines = std::vector<std::string>;

struct Recorded {
  std::uint8_t attr;
  std::uint32_t timestamp;
  std::uint64_t size;
};

class Model {
 public:
  explicit Model(std::string tree) : tree_(std::move(tree)) {}

  // The lines an analysis gives for the tree as it is now; the model then holds that analysis.
  Lines analyze(std::int64_t& directories, std::int64_t& files) {
    Lines lines;
    std::vector<std::string> order;
    std::map<std::string, std::map<std::string, Recorded>> next;
    if (order_.empty()) {
      firstWalk("", order, next);
    } else {
      for (const auto& rel : order_) {
        auto& stored = stored_[rel];
        if (!fs::is_directory(fs::symlink_status(host(rel)))) {
          for (const auto& [name, r] : stored) lines.push_back(line(r.attr, rel, name, " </a>"));
          continue;
        }
        auto current = listing(rel);
        std::map<std::string, Recorded> now(current.begin(), current.end());
        for (const auto& [name, r] : stored) {
          auto it = now.find(name);
          if (it == now.end())
            lines.push_back(line(r.attr, rel, name, " </a>"));
          else if (it->second.timestamp != r.timestamp)
            lines.push_back(
                line(it->second.attr, rel, name,
                     it->second.size == r.size ? " </t>" : " </b>" + diff(it->second.size, r.size)));
        }
        for (const auto& [name, r] : now)
          if (!stored.count(name)) lines.push_back(line(r.attr, rel, name, " </n>"));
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
        auto current = listing(rel);
        for (const auto& [name, r] : current) lines.push_back(line(r.attr, rel, name, " </n>"));
        order.push_back(rel);
        next[rel] = std::map<std::string, Recorded>(current.begin(), current.end());
      }
      directories = static_cast<std::int64_t>(all.size());
    }
    files = 0;
    for (const auto& rel : order) files += static_cast<std::int64_t>(next[rel].size());
    if (order_.empty()) directories = static_cast<std::int64_t>(order.size());
    order_ = order;
    stored_ = next;
    return lines;
  }

 private:
  std::string host(const std::string& rel) const { return rel.empty() ? tree_ : tree_ + "/" + rel; }
  static std::string dos(const std::string& rel) {
    std::string d = "C:\\";
    for (char c : rel) d += c == '/' ? '\\' : c;
    if (!rel.empty()) d += '\\';
    return d;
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
      if (!e.isDirectory()) out.push_back({e.name, Recorded{e.attr, e.timestamp, e.size}});
    return out;
  }
  std::vector<std::string> subdirectories(const std::string& rel) const {
    std::vector<store::DirEntry> entries;
    store::readHostDirectory(host(rel), entries);
    std::vector<std::string> out;
    for (const auto& e : entries)
      if (e.isDirectory()) out.push_back(rel.empty() ? e.name : rel + "/" + e.name);
    return out;
  }
  void firstWalk(const std::string& rel, std::vector<std::string>& order,
                 std::map<std::string, std::map<std::string, Recorded>>& next) const {
    for (const auto& sub : subdirectories(rel)) firstWalk(sub, order, next);
    auto current = listing(rel);
    next[rel] = std::map<std::string, Recorded>(current.begin(), current.end());
    order.push_back(rel);
  }
  void allDirectories(const std::string& rel, std::vector<std::string>& out) const {
    out.push_back(rel);
    for (const auto& sub : subdirectories(rel)) allDirectories(sub, out);
  }

  std::string tree_;
  std::vector<std::string> order_;
  std::map<std::string, std::map<std::string, Recorded>> stored_;
};

class ModelProperty : public AnalysisTest {
 public:
  std::mt19937 random{1};
  std::int64_t clock = baseTime;

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
  std::string name() {
    static const std::string letters = "aAbBcCxyZ019._-]~";
    std::string n;
    int length = 1 + below(6);
    for (int i = 0; i < length; ++i) n += letters[below(static_cast<int>(letters.size()))];
    if (n == "." || n == "..") n += "q";
    if (below(8) == 0) n = "." + n;
    return n;
  }
  std::vector<std::string> entries(bool directories) {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(tree); it != fs::recursive_directory_iterator(); ++it)
      if (it->is_directory() == directories) out.push_back(fs::relative(it->path(), tree).string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string someDirectory() {
    auto dirs = entries(true);
    dirs.push_back("");
    return dirs[static_cast<std::size_t>(below(static_cast<int>(dirs.size())))];
  }
  std::string join(const std::string& dir, const std::string& n) { return dir.empty() ? n : dir + "/" + n; }
  std::int64_t tick() { return clock += 2 * (1 + below(3)); }

  void change() {
    auto files = entries(false);
    auto dirs = entries(true);
    auto pick = [&](const std::vector<std::string>& v) {
      return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
    };
    switch (below(8)) {
      case 0:
      case 1: {
        std::string path = join(someDirectory(), name());
        if (!fs::exists(tree + "/" + path)) file(path, static_cast<std::uint64_t>(below(5000)), tick());
        break;
      }
      case 2:
        if (!files.empty()) fs::remove(tree + "/" + pick(files));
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
          if (!fs::exists(tree + "/" + to)) rename(f, to);
        }
        break;
      case 5:
        if (!dirs.empty()) {
          std::string d = pick(dirs), to = join(fs::path(d).parent_path().string(), name());
          if (!fs::exists(tree + "/" + to)) rename(d, to);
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
        if (!dirs.empty()) remove(pick(dirs));
        break;
    }
  }
};

TEST_F(ModelProperty, ChangeLinesEqualTheModelOverSeveralAnalyses) {
  std::map<char, int> tags;  // every kind of line occurs: the comparison is not vacuous
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    random.seed(seed);
    fs::remove_all(tree);
    fs::remove_all(data);
    fs::create_directories(tree);
    fs::create_directories(data);
    Model model(tree);
    for (int i = 0; i < 25; ++i) change();
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE("analysis " + std::to_string(round + 1));
      std::int64_t directories = 0, files = 0;
      Lines expected = model.analyze(directories, files);
      analyze();
      ASSERT_EQ(lastChanges(), expected);
      for (const auto& l : expected) ++tags[l[l.rfind("</") + 2]];
      ASSERT_EQ(lastTotal("</nd>"), std::to_string(directories));
      ASSERT_EQ(lastTotal("</nf>"), std::to_string(files));
      for (int i = 1 + below(12); i > 0; --i) change();
    }
  }
  for (char tag : {'n', 'a', 'b', 't'}) EXPECT_GT(tags[tag], 3) << tag;
}

}  // namespace
}  // namespace mura::testing
