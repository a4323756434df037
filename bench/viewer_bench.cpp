// The text viewer on a 100 MB report: opening it (one counting pass under the busy box), jumping to
// its end, to its middle and back to the top, and a search through it, on the headless screen. The file is never
// loaded whole: the counter "peak_rss_mb" shows the process's peak memory, which stays far below
// the file's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tv/tv.h"
#include "viewer/text_viewer.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t fileBytes = 100ull * 1024 * 1024;

const std::string& bigFile() {
  static const std::string path = [] {
    const fs::path p = fs::temp_directory_path() / "mura-bench-viewer.txt";
    if (!fs::exists(p) || fs::file_size(p) != fileBytes) {
      std::ofstream out(p, std::ios::binary | std::ios::trunc);
      std::string line;
      std::uint64_t written = 0;
      for (std::uint64_t i = 0; written < fileBytes; ++i) {
        line = "A    \\home\\ann\\projects\\src" + std::to_string(i % 977) + "\\module" + std::to_string(i) +
               ".cpp  +4096 bytes\r\n";
        if (written + line.size() > fileBytes) line.resize(fileBytes - written);
        out << line;
        written += line.size();
      }
    }
    return p.string();
  }();
  return path;
}

double peakRssMb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(1 << 20, '\n');
  }
  return 0;
}

struct Screen {
  Screen() {
    TBackend::install(std::make_unique<THeadlessBackend>(80, 25));
    app = new TApplication();
  }
  ~Screen() { TObject::destroy(app); }
  TApplication* app;
};

// A viewer dialog as viewTextFile builds it, left on the desktop instead of run modally.
struct Viewer {
  explicit Viewer(const std::string& path) {
    TRect r = TProgram::deskTop->getExtent();
    dialog = new TDialog(r, "BENCH");
    r.grow(-1, -1);
    TScrollBar* v = dialog->standardScrollBar(sbVertical | sbHandleKeyboard);
    TScrollBar* h = dialog->standardScrollBar(sbHorizontal | sbHandleKeyboard);
    scroller = new mura::TTextFileScroller(r, h, v, path);
    dialog->insert(scroller);
    TProgram::deskTop->insert(dialog);
  }
  ~Viewer() { TObject::destroy(dialog); }
  TDialog* dialog;
  mura::TTextFileScroller* scroller;
};

void BM_OpenAndScrollToTheEnd(benchmark::State& state) {
  const std::string& path = bigFile();
  Screen screen;
  for (auto _ : state) {
    Viewer v(path);
    v.scroller->scrollTo(0, v.scroller->limit.y);
    benchmark::DoNotOptimize(v.scroller->lineNumber());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
  state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_OpenAndScrollToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

// Once open: the end, the middle and the top again, as a user jumps with the scroll bar.
void BM_JumpsInAnOpenFile(benchmark::State& state) {
  const std::string& path = bigFile();
  Screen screen;
  Viewer v(path);
  const int end = v.scroller->limit.y;
  for (auto _ : state) {
    v.scroller->scrollTo(0, end);
    v.scroller->scrollTo(0, end / 2);
    v.scroller->scrollTo(0, end / 2 - 1);
    v.scroller->scrollTo(0, 0);
  }
  state.counters["rows"] = static_cast<double>(v.scroller->rowCount());
  state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_JumpsInAnOpenFile)->Unit(benchmark::kMicrosecond);

// A search from the top for a text that only a line near the end holds: one pass over the file.
void BM_SearchToNearTheEnd(benchmark::State& state) {
  const std::string& path = bigFile();
  Screen screen;
  Viewer v(path);
  v.scroller->setSearchText("MODULE" + std::to_string(v.scroller->rowCount() - 10) + ".cpp");
  bool found = false;
  for (auto _ : state) {
    v.scroller->scrollTo(0, 0);
    found = v.scroller->findNext();
  }
  if (!found) state.SkipWithError("the text was not found");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}
BENCHMARK(BM_SearchToNearTheEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
