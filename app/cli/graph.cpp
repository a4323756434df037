// mura-cli graph LOG free|files|dirs [WIDTH [HEIGHT]]: the trend graph as the graph window shows it,
// on standard output: the grid with its two markers, then the date lines and the value lines.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/cli/commands.h"
#include "graphs/graph_labels.h"
#include "graphs/trend_plot.h"

namespace mura::cli {

namespace {

constexpr char graphUsage[] = "usage: mura-cli graph LOG free|files|dirs [WIDTH [HEIGHT]]\n";
constexpr int maxSide = 10000;

bool parseSide(const std::string& text, int& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (errno != 0 || v < 1 || v > maxSide) return false;
  out = static_cast<int>(v);
  return true;
}

int wrongCall(const char* what) {
  std::fprintf(stderr, "mura-cli graph: %s\n%s", what, graphUsage);
  return 2;
}

}  // namespace

int graph(const Args& args) {
  if (args.size() < 2 || args.size() > 4) return wrongCall("wrong number of arguments");
  int series = -1;
  if (args[1] == "free") series = 0;
  if (args[1] == "files") series = 1;
  if (args[1] == "dirs") series = 2;
  if (series < 0) return wrongCall("the series is free, files or dirs");
  int width = 78, height = 15;
  if (args.size() > 2 && !parseSide(args[2], width)) return wrongCall("WIDTH is a number from 1 to 10000");
  if (args.size() > 3 && !parseSide(args[3], height)) return wrongCall("HEIGHT is a number from 1 to 10000");

  TrendPlot plot;
  const std::optional<GraphRows> rows = plot.build(args[0], width, height, series);
  if (!rows) return 1;  // "Graph unavailable" has been said
  const GraphMarkers m = findMarkers(*rows, width, height);
  std::string out;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The down-triangle is drawn last, as in the window: it wins where both markers meet.
      if (x == m.highX && y == m.highY)
        out += "\u25BC";
      else if (x == m.lowX && y == m.lowY)
        out += "\u25B2";
      else
        out += (*rows)[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    }
    out += '\n';
  }
  for (const std::string& line : graphDateLines(plot.hasPoints(), plot.firstDate(), plot.lastDate()))
    out += line + '\n';
  for (const std::string& line : graphValueLines(plot.highestValue(), plot.lowestValue())) out += line + '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  if (std::ferror(stdout)) return 1;
  return plot.outcome() == TrendPlot::Outcome::cannotOpen ? 1 : 0;
}

}  // namespace mura::cli
