// The readers of a change log with the wide record index and without it, side by side with grep, on
// logs of 1,000 and 10,000 records of 500 change lines whose totals are beyond the narrow index
// (85 GB free, 400,000 files), so that only the wide index can spare the scan:
//   Summary, Graph, LogDetailOpen, History   in the process, with the index current ("Index") or
//                                            removed before every run ("Scan")
//   CliSummary, CliHistory                   mura-cli as a process, its output into a file
//   GrepF, GrepC                             grep -a -F PATH LOG and grep -a -c -F PATH LOG into a file
//                                            (grep stops at the first match when its output is
//                                            /dev/null)
//   FullScreenLogSummary                     the Log Summary command on the headless screen: the
//                                            file prompt, the report and the viewer; "flushes"
//                                            counts what reaches the screen
// The path asked for changes once in every record.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "app/app_notices.h"
#include "app/commands/commands.h"
#include "browser/log_detail_window.h"
#include "graphs/trend_plot.h"
#include "reports/log_reader.h"
#include "reports/log_summary.h"
#include "tv/tv.h"

namespace {

namespace fs = std::filesystem;

constexpr int changesPerRecord = 500;
constexpr char historyPath[] = "\\home\\ann\\notes.txt";

struct Fixture {
  fs::path dir;
  std::string log;
};

const Fixture& fixture(int records) {
  static std::map<int, Fixture> made;
  if (auto it = made.find(records); it != made.end()) return it->second;
  const fs::path dir = fs::temp_directory_path() / ("mura-bench-index-" + std::to_string(records));
  fs::create_directories(dir);
  Fixture f{dir, (dir / "MURAC.LOG").string()};
  std::ofstream(dir / "MURAC.PTH", std::ios::binary).write("\x09MURA Path\0\0", 12);
  std::ofstream log(f.log, std::ios::binary | std::ios::trunc);
  log.put(static_cast<char>(records & 0xFF)).put(static_cast<char>(records >> 8)).write("MURA Log", 9);
  std::mt19937 rng(5);
  static const char* tags[] = {" </n>", " </a>", " </t>", " </b>+4096", " </b>-12"};
  std::int64_t time = 1500000000, bytesFree = 85000000000, files = 400000;
  for (int r = 0; r < records; ++r) {
    log << "</d>" << time << "\n</bf>" << bytesFree << "\n</u>" << 41.5 << "\n";
    const int at = static_cast<int>(rng() % changesPerRecord);
    for (int c = 0; c < changesPerRecord; ++c) {
      if (c == at)
        log << "A    " << historyPath << " </b>+" << rng() % 1000 << "\n";
      else
        log << "A    \\home\\ann\\projects\\src" << rng() % 100 << "\\module" << rng() % 1000 << ".cpp"
            << tags[rng() % 5] << "\n";
    }
    log << "</nd>35100\n</nf>" << files << "\n";
    time += 86400;
    bytesFree -= static_cast<std::int64_t>(rng() % 100000000);
    files += static_cast<std::int64_t>(rng() % 3) - 1;
  }
  return made.emplace(records, std::move(f)).first->second;
}

// The headless screen with the program's own notices, for the whole run.
THeadlessBackend& screen() {
  static THeadlessBackend* backend = [] {
    THeadlessBackend* b = &installHeadlessBackend(80, 25);
    new TApplication();
    mura::installAppNotices();
    return b;
  }();
  return *backend;
}

// Makes the wide index current before the runs, or takes both index files away before each run.
class IndexState {
 public:
  IndexState(benchmark::State& state, const Fixture& f, bool keep) : state_(state), f_(f), keep_(keep) {
    mura::LogReader(f.log).index();
    // An index written in the clock tick of the log's last write is not trusted: make it newer.
    fs::last_write_time(f.dir / "MURAC.LRW", fs::last_write_time(f.log) + std::chrono::seconds(1));
  }
  void beforeRun() {
    if (keep_) return;
    state_.PauseTiming();
    fs::remove(f_.dir / "MURAC.LRW");
    fs::remove(f_.dir / "MURAC.LRC");
    state_.ResumeTiming();
  }

 private:
  benchmark::State& state_;
  const Fixture& f_;
  bool keep_;
};

void logCounters(benchmark::State& state, const Fixture& f) {
  state.counters["log_MB"] = static_cast<double>(fs::file_size(f.log)) / 1e6;
}

void BM_Summary(benchmark::State& state, bool keep) {
  const Fixture& f = fixture(static_cast<int>(state.range(0)));
  IndexState index(state, f, keep);
  for (auto _ : state) {
    index.beforeRun();
    mura::LogReader reader(f.log);
    std::ofstream out(f.dir / "logsum.tmp", std::ios::binary | std::ios::trunc);
    mura::writeLogSummary(reader, out, mura::LineEnd::crLf);
    if (reader.indexFromFile() != keep) state.SkipWithError("index not used as intended");
  }
  logCounters(state, f);
}

void BM_Graph(benchmark::State& state, bool keep) {
  const Fixture& f = fixture(static_cast<int>(state.range(0)));
  IndexState index(state, f, keep);
  for (auto _ : state) {
    index.beforeRun();
    mura::TrendPlot plot((f.dir / "MURAC.GRF").string());
    benchmark::DoNotOptimize(plot.build(f.log, 78, 15, 0));
  }
  logCounters(state, f);
}

void BM_LogDetailOpen(benchmark::State& state, bool keep) {
  const Fixture& f = fixture(static_cast<int>(state.range(0)));
  screen();
  IndexState index(state, f, keep);
  for (auto _ : state) {
    index.beforeRun();
    auto* w = new TLogDetailWindow(TProgram::deskTop->getExtent(), f.log);
    TProgram::deskTop->insert(w);
    w->drawView();
    TObject::destroy(w);
  }
  logCounters(state, f);
}

void BM_History(benchmark::State& state, bool keep) {
  const Fixture& f = fixture(static_cast<int>(state.range(0)));
  IndexState index(state, f, keep);
  for (auto _ : state) {
    index.beforeRun();
    mura::LogReader reader(f.log);
    std::ofstream out(f.dir / "dhist.tmp", std::ios::binary | std::ios::trunc);
    reader.writeFileHistory(out, mura::LineEnd::crLf, historyPath);
  }
  logCounters(state, f);
}

// A command in the fixture's folder; the time includes starting the process.
void runShell(benchmark::State& state, const Fixture& f, const std::string& command) {
  const std::string line = "cd '" + f.dir.string() + "' && " + command;
  for (auto _ : state)
    if (std::system(line.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  logCounters(state, f);
}

const std::string cli = std::string(MURA_DIST_DIR) + "/mura-cli";
const std::string quotedPath = std::string("'") + historyPath + "'";

void BM_CliSummary(benchmark::State& state) {
  const Fixture& f = fixture(static_cast<int>(state.range(0)));
  IndexState index(state, f, true);
  runShell(state, f, cli + " summary MURAC.LOG >summary.out");
}
void BM_CliHistory(benchmark::State& state) {
  const Fixture& f = fixture(static_cast<int>(state.range(0)));
  IndexState index(state, f, true);
  runShell(state, f, cli + " history MURAC.LOG " + quotedPath + " >history.out");
}
void BM_GrepF(benchmark::State& state) {
  runShell(state, fixture(static_cast<int>(state.range(0))),
           "grep -a -F -- " + quotedPath + " MURAC.LOG >grep.out");
}
void BM_GrepC(benchmark::State& state) {
  runShell(state, fixture(static_cast<int>(state.range(0))),
           "grep -a -c -F -- " + quotedPath + " MURAC.LOG >count.out");
}

// The command as the user runs it: the prompt takes the log's name, the viewer shows the summary
// and Esc closes it.
void BM_FullScreenLogSummary(benchmark::State& state) {
  const Fixture& f = fixture(static_cast<int>(state.range(0)));
  THeadlessBackend& s = screen();
  IndexState index(state, f, true);
  const int before = s.flushes();
  for (auto _ : state) {
    s.pushText(f.log);
    s.pushKey(kbEnter);
    s.pushKey(kbEsc);
    mura::logSummaryCommand();
  }
  state.counters["flushes"] = benchmark::Counter(s.flushes() - before, benchmark::Counter::kAvgIterations);
  logCounters(state, f);
}

#define SIDE_BY_SIDE(name)                                                                         \
  BENCHMARK_CAPTURE(BM_##name, Index, true)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(BM_##name, Scan, false)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
SIDE_BY_SIDE(Summary);
SIDE_BY_SIDE(Graph);
SIDE_BY_SIDE(LogDetailOpen);
SIDE_BY_SIDE(History);
BENCHMARK(BM_CliSummary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliHistory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepF)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepC)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullScreenLogSummary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
