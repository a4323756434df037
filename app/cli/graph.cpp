// mura-cli graph LOG free|files|dirs [WIDTH [HEIGHT]]: the trend graph as the graph window shows it,
// on standard output: the grid with its two markers, then the date lines and the value lines. With
// --format tsv|json: the series itself, one value per record.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/cli/commands.h"
#include "app/cli/lf_output.h"
#include "app/cli/log_files.h"
#include "app/cli/report_fields.h"
#include "app/cli/report_options.h"
#include "app/cli/svg_pictures.h"
#include "graphs/graph_labels.h"
#include "graphs/trend_plot.h"
#include "reports/series_format.h"

namespace mura::cli {

namespace {

constexpr char graphUsage[] =
    "usage: mura-cli graph LOG free|files|dirs [WIDTH [HEIGHT]] [--format text|tsv|json|svg]\n";
constexpr int maxSide = 10000;

bool parseSide(const std::string& text, int& out) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (errno != 0 || v < 1 || v > maxSide) return false;
  out = static_cast<int>(v);
  return true;
}

int wrongCall(const std::string& what) {
  std::fprintf(stderr, "mura-cli graph: %s\n%s", what.c_str(), graphUsage);
  return 2;
}

int writeSeries(LogReader& reader, const std::string& name, int series, Format format) {
  std::ostream& out = reportOutput();
  const auto& index = reader.index();
  if (format == Format::tsv) {
    TsvWriter tsv(out, {"record", "date", "value"});
    for (unsigned i = 0; i < index.size(); ++i) {
      if (!holdsRecord(index[i])) continue;
      auto row = recordFields(i, index[i].time);
      row.push_back(std::to_string(series::valueOf(index[i], series)));
      tsv.row(row);
    }
    return finishReport();
  }
  Json head = logDocument(reader.logName());
  head["series"] = name;
  JsonStream json(out);
  json.open(head, "points");
  for (unsigned i = 0; i < index.size(); ++i) {
    if (!holdsRecord(index[i])) continue;
    Json p;
    putRecord(p, i, index[i].time);
    p["value"] = series::valueOf(index[i], series);
    json.item(p);
  }
  json.close();
  return finishReport();
}

}  // namespace

int graph(const Args& args) {
  ReportOptions options;
  if (auto problem = parseReportOptions(args, optionFormat | optionSvg, options)) return wrongCall(*problem);
  const Args& words = options.operands;
  if (words.size() < 2 || words.size() > 4) return wrongCall("wrong number of arguments");
  int series = -1;
  if (words[1] == "free") series = 0;
  if (words[1] == "files") series = 1;
  if (words[1] == "dirs") series = 2;
  if (series < 0) return wrongCall("the series is free, files or dirs");
  int width = 78, height = 15;
  if (words.size() > 2 && !parseSide(words[2], width)) return wrongCall("WIDTH is a number from 1 to 10000");
  if (words.size() > 3 && !parseSide(words[3], height))
    return wrongCall("HEIGHT is a number from 1 to 10000");

  auto reader = openLog(words[0]);
  if (options.format == Format::svg) return trendPicture(*reader, series);
  if (options.format != Format::text) return writeSeries(*reader, words[1], series, options.format);

  TrendPlot plot;
  const std::optional<GraphRows> rows = plot.build(reader->logName(), width, height, series);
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
  reportOutput() << out;
  if (finishReport() != 0) return 1;
  // A graph without a single point is no success, whatever the reason (no record, no series file).
  const TrendPlot::Outcome outcome = plot.outcome();
  return outcome == TrendPlot::Outcome::cannotOpen || outcome == TrendPlot::Outcome::noPoints ? 1 : 0;
}

}  // namespace mura::cli
