// mura-cli growth: which directories grew and shrank most over a span of a drive's analyses, as the
// growth report's text, or its facts as TSV (one row per ranked directory) or one JSON document.
#include <algorithm>
#include <string>

#include "app/cli/commands.h"
#include "app/cli/file_growth_report.h"
#include "app/cli/log_files.h"
#include "app/cli/report_fields.h"
#include "app/cli/report_options.h"
#include "app/cli/report_output.h"
#include "app/cli/standard_output.h"
#include "app/cli/svg_pictures.h"
#include "reports/growth.h"
#include "reports/growth_text.h"

namespace mura::cli {

namespace {

Json rowsJson(const LogTree& tree, const std::vector<GrowthRow>& rows) {
  Json list = Json::array();
  for (const GrowthRow& r : rows) list.push_back(directoryJson(tree, r.path, r.files, r.bytes));
  return list;
}


}  // namespace

int growth(const ReportOptions& options) {
  const std::string by = options.by.empty() ? "bytes" : options.by;
  auto reader = openLog(options.log);

  // The span: the analyses --since and --last leave, measured from the record before the first.
  unsigned baseline = 1;
  if (options.since) baseline = std::max(baseline, baselineSince(*reader, *options.since));
  if (options.last)
    baseline = std::max(
        baseline,
        baselineForLast(*reader, static_cast<unsigned>(std::min<std::uint64_t>(*options.last, 0xFFFFFFFFu))));
  if (options.files) return fileGrowthReport(*reader, baseline, options.format, options.top, options.within);
  GrowthOptions growthOptions;
  growthOptions.by = by == "files" ? GrowthKey::files : GrowthKey::bytes;
  growthOptions.subtree = options.subtree;
  growthOptions.top = options.top ? static_cast<std::size_t>(*options.top) : 0;
  const Growth g = computeGrowth(*reader, baseline, growthOptions);

  std::ostream& out = reportOutput();
  const std::string& name = reader->logName();
  if (options.format == Format::text) {
    writeGrowthText(g, growthOptions, name.substr(name.rfind('/') + 1), out, LineEnd::lf, reader->aliases());
    return finishReport();
  }
  // A picture of every directory would be unreadable: the first 20 unless --top says otherwise.
  if (options.format == Format::svg) return growthPicture(*reader, g, options.top ? *options.top : 20);
  const LogTree tree = logTree(name);
  if (options.format == Format::tsv) {
    TsvWriter tsv(out, {"ranking", "rank", "path", "host", "files", "bytes"});
    forEachRanked(g.grown, g.shrunk, [&](const char* ranking, std::size_t rank, const GrowthRow& r) {
      std::vector<std::string> row{ranking, std::to_string(rank)};
      appendDirectoryFields(row, tree, r.path, r.files, r.bytes);
      tsv.row(row);
    });
    return finishReport();
  }
  if (options.format == Format::ndjson) {
    forEachRanked(g.grown, g.shrunk, [&](const char* ranking, std::size_t rank, const GrowthRow& r) {
      Json row = eventHead("growth", tree);
      putSpan(row, g.baseline, g.baselineTime, g.last, g.lastTime);
      row["by"] = by;
      row["subtree"] = options.subtree;
      row["ranking"] = ranking;
      row["rank"] = rank;
      row.update(directoryJson(tree, r.path, r.files, r.bytes));
      writeJsonLine(out, row);
    });
    return finishReport();
  }
  Json document = logDocument(name);
  document["by"] = by;
  document["subtree"] = options.subtree;
  putSpan(document, g.baseline, g.baselineTime, g.last, g.lastTime);
  document["analyses"] = g.analyses;
  document["unknown"] = g.unknown;
  document["files"] = g.files;
  document["bytes"] = g.bytes;
  document["growth"] = rowsJson(tree, g.grown);
  document["shrinkage"] = rowsJson(tree, g.shrunk);
  writeJson(out, document);
  return finishReport();
}

}  // namespace mura::cli
