// mura-cli graph LOG free|files|dirs [WIDTH [HEIGHT]]: the trend graph as the graph window shows it,
// on standard output: the grid with its two markers, then the date lines and the value lines. With
// --format tsv|json: the series itself, one value per record.
#include <string>

#include "app/cli/commands.h"
#include "app/cli/log_files.h"
#include "app/cli/report_fields.h"
#include "app/cli/report_options.h"
#include "app/cli/standard_output.h"
#include "app/cli/svg_pictures.h"
#include "graphs/graph_labels.h"
#include "graphs/trend_plot.h"
#include "reports/series_format.h"

namespace mura::cli {

namespace {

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

int graph(const ReportOptions& options) {
  const int series = options.series == "free" ? 0 : options.series == "files" ? 1 : 2;
  const int width = options.width, height = options.height;
  auto reader = openLog(options.log);
  if (options.format == Format::svg) return trendPicture(*reader, series);
  if (options.format != Format::text) return writeSeries(*reader, options.series, series, options.format);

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
