// The log browser on a record of 100,000 change lines, on the headless screen:
//   BM_OpenRecord      the window opens on the record: its lines are extracted, sorted on disk into
//                      the change file, indexed and the first page drawn
//   BM_PageDown        one PgDn key handled by the list (one seek and read per row drawn)
//   BM_IndexLines      indexing the sorted change file alone
//   BM_CursorKeyWithSkipList
//                      one Down key in a record of 2,000 changes, beside a skip list of n lines
//   BM_BackAndNext     Back or Next between two records of 100,000 change lines each, both shown
//                      before: the window lists the change files it sorted at the first visits
// The counters give the change file's size and the offset table's (8 bytes a line): the memory the
// window holds for the record; peak_rss_kib is the process's high-water mark.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "browser/change_list_viewer.h"
#include "browser/line_indexed_file.h"
#include "browser/log_detail_window.h"
#include "store/notices.h"
#include "tv/tv.h"

namespace {

namespace fs = std::filesystem;

constexpr int changeLines = 100000;

class QuietNotices : public mura::Notices {
 public:
  mura::NoticeReply message(std::string_view, mura::NoticeKind, unsigned) override {
    return mura::NoticeReply::ok;
  }
  [[noreturn]] void fatal(std::string_view text) override {
    std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(text.size()), text.data());
    std::exit(1);
  }
  void outOfMemory() override {}
};

// A folder of its own for a log, made the current directory, with an empty path list.
fs::path logFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / name;
  fs::create_directories(dir);
  fs::current_path(dir);
  std::ofstream paths("MURAC.PTH", std::ios::binary | std::ios::trunc);
  paths.write("\x09MURA Path\x00\x00", 12);
  return dir;
}

// A log of two records, the second holding changeLines change lines in no particular order, an empty
// path list and a skip list beside it; made once in a folder that becomes the current directory.
std::string bigLog() {
  static const std::string name = [] {
    const fs::path dir = logFolder("mura-bench-browser");
    std::ofstream log("MURAC.LOG", std::ios::binary | std::ios::trunc);
    log.write("\x02\x00MURA Log\x00", 11);
    std::mt19937 rng(7);
    static const char* changes[] = {"</n>", "</a>", "</b>+4096", "</b>-12", "</t>"};
    static const char* top[] = {"home", "var", "usr", "opt", "srv"};
    log << "</d>820000000\n</bf>1000\n</u>50\n</nd>1\n</nf>1\n";
    log << "</d>820086400\n</bf>512110190592\n</u>45.67\n";
    for (int i = 0; i < changeLines; ++i) {
      log << "A    \\" << top[rng() % 5] << "\\user" << rng() % 40 << "\\project" << rng() % 300
          << "\\src\\file" << rng() % 100000 << ".cpp " << changes[rng() % 5] << "\n";
    }
    log << "</nd>31234\n</nf>352101\n";
    // A skip list of 20 directories: every item drawn is compared with each.
    std::ofstream skip("MURAC.PSK", std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 20; ++i) skip << "C:\\home\\user" << i << "\\skipped\\\r\n";
    return (dir / "MURAC.LOG").string();
  }();
  return name;
}

long peakRssKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// The application on the headless screen, for the whole run.
TApplication& application() {
  static QuietNotices notices;
  static TApplication* app = [] {
    mura::setNotices(&notices);
    installHeadlessBackend(80, 25);
    return new TApplication();
  }();
  return *app;
}

// The window on the log, in the application's desktop.
TLogDetailWindow* openWindow(const std::string& log) {
  application();
  auto* w = new TLogDetailWindow(TProgram::deskTop->getExtent(), log);
  TProgram::deskTop->insert(w);
  return w;
}

void setCounters(benchmark::State& state, TLogDetailWindow* w) {
  TChangeListViewer* list = w->changeList();
  const double lines = list ? list->range : 0;
  state.counters["lines"] = lines;
  state.counters["offset_table_bytes"] = lines * sizeof(std::int64_t);
  std::ifstream changeFile(w->changeFileName(), std::ios::binary | std::ios::ate);
  state.counters["change_file_bytes"] = static_cast<double>(changeFile.tellg());
  state.counters["peak_rss_kib"] = static_cast<double>(peakRssKib());
}

void BM_OpenRecord(benchmark::State& state) {
  const std::string log = bigLog();
  application();
  TLogDetailWindow* last = nullptr;
  for (auto _ : state) {
    if (last) TObject::destroy(last);
    last = new TLogDetailWindow(TProgram::deskTop->getExtent(), log);
    TProgram::deskTop->insert(last);
    last->drawView();
  }
  setCounters(state, last);
  TObject::destroy(last);
}
BENCHMARK(BM_OpenRecord)->Unit(benchmark::kMillisecond);

void BM_PageDown(benchmark::State& state) {
  TLogDetailWindow* w = openWindow(bigLog());
  TChangeListViewer* list = w->changeList();
  for (auto _ : state) {
    TEvent key{};
    key.what = evKeyDown;
    key.keyDown.keyCode = list->focused + 20 < list->range ? kbPgDn : kbCtrlPgUp;
    list->handleEvent(key);
  }
  setCounters(state, w);
  TObject::destroy(w);
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond);

void BM_IndexLines(benchmark::State& state) {
  const std::string log = bigLog();
  application();
  auto* w = new TLogDetailWindow(TProgram::deskTop->getExtent(), log);
  const std::string changeFile = w->changeFileName();
  std::size_t lines = 0;
  for (auto _ : state) {
    mura::LineIndexedFile f;
    f.open(changeFile);
    lines = f.lineCount();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  TObject::destroy(w);
}
BENCHMARK(BM_IndexLines)->Unit(benchmark::kMillisecond);

// The same index over change lines of ASCII names (arg 0) and of Japanese ones (arg 1), whose widths
// in cells are measured as the list shows them.
void BM_IndexLinesByCells(benchmark::State& state) {
  const fs::path file = logFolder("mura-bench-cells") / "cells.REC";
  const std::string name = state.range(0) != 0 ? "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" : "nihongo-x";
  {
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < changeLines; ++i)
      out << "A    \\docs\\" << name << "\\" << name << i << ".txt   new\r\n";
  }
  std::size_t widest = 0;
  for (auto _ : state) {
    mura::LineIndexedFile f;
    f.open(file.string());
    widest = f.longestLine();
    benchmark::DoNotOptimize(widest);
  }
  state.counters["cells"] = static_cast<double>(widest);
}
BENCHMARK(BM_IndexLinesByCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A log of one record of 2,000 change lines beside a skip list of the given number of lines, in a
// folder of its own; the window is opened on it.
TLogDetailWindow* windowBesideSkipList(int skipLines) {
  const fs::path dir = logFolder("mura-bench-skip-" + std::to_string(skipLines));
  {
    std::ofstream log("MURAC.LOG", std::ios::binary | std::ios::trunc);
    log.write("\x01\x00MURA Log\x00", 11);
    log << "</d>820086400\n</bf>512110190592\n</u>45.67\n";
    for (int i = 0; i < 2000; ++i) log << "A    \\home\\user" << i % 50 << "\\file" << i << ".txt </n>\n";
    log << "</nd>31234\n</nf>352101\n";
    std::ofstream skip("MURAC.PSK", std::ios::binary | std::ios::trunc);
    for (int i = 0; i < skipLines; ++i) skip << "C:\\srv\\skipped" << i << "\\\r\n";
  }
  return openWindow((dir / "MURAC.LOG").string());
}

void BM_CursorKeyWithSkipList(benchmark::State& state) {
  TLogDetailWindow* w = windowBesideSkipList(static_cast<int>(state.range(0)));
  TChangeListViewer* list = w->changeList();
  for (auto _ : state) {
    TEvent key{};
    key.what = evKeyDown;
    key.keyDown.keyCode = list->focused + 1 < list->range ? kbDown : kbCtrlPgUp;
    list->handleEvent(key);
  }
  state.counters["skip_lines"] = static_cast<double>(state.range(0));
  TObject::destroy(w);
}
BENCHMARK(BM_CursorKeyWithSkipList)->Arg(20)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_BackAndNext(benchmark::State& state) {
  const fs::path dir = logFolder("mura-bench-browser-two");
  {
    std::ofstream log("MURAC.LOG", std::ios::binary | std::ios::trunc);
    log.write("\x02\x00MURA Log\x00", 11);
    std::mt19937 rng(9);
    for (int r = 0; r < 2; ++r) {
      log << "</d>" << 820000000 + 86400 * r << "\n</bf>512110190592\n</u>45.67\n";
      for (int i = 0; i < changeLines; ++i)
        log << "A    \\home\\user" << rng() % 40 << "\\project" << rng() % 300 << "\\file" << rng() % 100000
            << ".cpp </n>\n";
      log << "</nd>31234\n</nf>352101\n";
    }
  }
  TLogDetailWindow* w = openWindow((dir / "MURAC.LOG").string());
  auto move = [&](ushort command) {
    TEvent e{};
    e.what = evCommand;
    e.message.command = command;
    w->handleEvent(e);
  };
  move(cmPrevRecord);  // both records sorted once
  for (auto _ : state) move(w->currentIndex() == 0 ? cmNextRecord : cmPrevRecord);
  setCounters(state, w);
  TObject::destroy(w);
}
BENCHMARK(BM_BackAndNext)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
