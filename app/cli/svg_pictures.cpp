/*
 * Turns figures that are already computed into SVG text and writes it as the command's report. The
 * trend picture collects points from the log's index, while the two growth pictures turn ranked
 * rows into one list of bars for growth and one for shrinkage. All three end in put, whose result
 * is the exit status of the write. Names and paths from outside pass through validText before they
 * enter a title or label.
 */
#include "app/cli/svg_pictures.h"

#include "app/cli/report_fields.h"
#include "app/cli/standard_output.h"
#include "graphs/growth_svg.h"
#include "graphs/trend_svg.h"
#include "reports/directory_paths.h"
#include "reports/human_size.h"
#include "reports/log_dates.h"
#include "reports/series_format.h"

namespace mura::cli {

namespace {

// "drive C: (/srv/data)", or the log's name when it names no drive.
std::string driveText(const LogReader& reader) {
  const LogTree tree = logTree(reader.logName());
  const char drive = tree.drive;
  const std::string& name = reader.logName();
  // For a bare name rfind finds no slash and gives npos; adding 1 wraps to 0, so the whole name is
  // kept.
  if (!drive) return validText(name.substr(name.rfind('/') + 1));
  const auto& root = tree.root;
  return "drive " + std::string(1, drive) + ":" + (root ? " (" + validText(*root) + ")" : "");
}

// A ranked path as the picture labels it: the host path when there is one, else the stored path.
std::string pathLabel(const LogTree& tree, std::string_view storedPath) {
  // Kept in a local, because the view passed to validText points into it.
  const auto host = hostOf(tree, storedPath);
  return validText(host ? std::string_view(*host) : storedPath);
}

std::string spanText(unsigned baseline, std::int64_t baselineTime, unsigned last, std::int64_t lastTime,
                     unsigned analyses) {
  return "since record " + std::to_string(baseline) + " (" + formatShortDate(baselineTime) + ") to record " +
         std::to_string(last) + " (" + formatShortDate(lastTime) + "): " + std::to_string(analyses) +
         (analyses == 1 ? " analysis" : " analyses");
}

// Gives 0, or 1 when the report could not be written.
int put(const std::string& svg) {
  reportOutput() << svg;
  return finishReport();
}

}  // namespace

int trendPicture(LogReader& reader, int series) {
  // Indexed by series, which must be 0, 1 or 2; it is not checked here.
  static constexpr const char* titles[] = {"Bytes free", "Files", "Directories"};
  std::vector<TrendPoint> points;
  for (const RecordIndexEntry& e : reader.index()) {
    if (!holdsRecord(e)) continue;
    // A free space that could not be read is no point of the line.
    if (series == series::bytesFree && e.bytesFree == -999) continue;
    points.push_back({e.time, series::valueOf(e, series)});
  }
  const int written = put(trendSvg(points, std::string(titles[series]) + " on " + driveText(reader),
                                   series == series::bytesFree));
  // An empty picture is still written when there are no points, but the status is 1, as for a
  // failed write.
  return written != 0 || points.empty() ? 1 : 0;
}

int growthPicture(LogReader& reader, const Growth& g, std::size_t top) {
  const LogTree tree = logTree(reader.logName());
  std::vector<GrowthBar> grown, shrunk;
  // One loop fills both lists, each cut at top by itself: with top 10, 25 grown and 4 shrunk rows
  // give 10 and 4 bars. The drive is taken off each path first, since pathLabel expects the stored
  // form.
  for (const auto& [rows, bars] : {std::pair{&g.grown, &grown}, std::pair{&g.shrunk, &shrunk}})
    for (std::size_t i = 0; i < rows->size() && i < top; ++i)
      bars->push_back({pathLabel(tree, withoutDrive((*rows)[i].path)), (*rows)[i].bytes});
  std::string subtitle = g.last == 0 ? "the log holds no analysis"
                                     : spanText(g.baseline, g.baselineTime, g.last, g.lastTime, g.analyses) +
                                           "; the drive changed by " + humanChange(g.bytes);
  return put(growthSvg("Growth of " + driveText(reader), subtitle, grown, shrunk));
}

int fileGrowthPicture(LogReader& reader, const FileGrowth& g, const std::string& within) {
  const LogTree tree = logTree(reader.logName());
  std::vector<GrowthBar> grown, shrunk;
  for (const auto& [rows, bars] : {std::pair{&g.grown, &grown}, std::pair{&g.shrunk, &shrunk}})
    for (const FileGrowthRow& r : *rows) bars->push_back({pathLabel(tree, r.path), r.bytes});
  // A last record of 0 stands for a log without analyses, so no span is put into words.
  std::string subtitle = g.last == 0 ? "the log holds no analysis"
                                     : spanText(g.baseline, g.baselineTime, g.last, g.lastTime, g.analyses);
  // The title names the directory only when the list was narrowed to one.
  const std::string where = within.empty() ? "" : " in " + pathLabel(tree, within);
  return put(growthSvg("Files of " + driveText(reader) + where, subtitle, grown, shrunk));
}

}  // namespace mura::cli
