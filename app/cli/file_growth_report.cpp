/*
 * Ranks the files that grew and shrank most over a span of a log's records and writes both
 * rankings as text, TSV, NDJSON, one JSON document or a picture. A directory to stay within is
 * first turned into its stored form, and one that cannot be ends the report with status 1 before
 * anything is computed. The growth is then computed once, and each format is written from that
 * same result.
 */
#include "app/cli/file_growth_report.h"

#include <cstdio>

#include "app/cli/report_fields.h"
#include "app/cli/report_output.h"
#include "app/cli/standard_output.h"
#include "app/cli/svg_pictures.h"
#include "reports/file_growth.h"
#include "reports/growth_text.h"
#include "store/drives.h"

namespace mura::cli {

namespace {

// The directory as change lines begin their paths: "\src\". A host path is one of the tree the log
// was made from.
std::optional<std::string> storedDirectory(const LogTree& tree, const std::string& asked) {
  auto path = storedPathOf(tree, asked);
  if (path && (path->empty() || path->back() != '\\')) *path += '\\';
  return path;
}

Json rowsJson(const LogTree& tree, const std::vector<FileGrowthRow>& rows) {
  Json list = Json::array();
  for (const FileGrowthRow& r : rows) list.push_back(fileGrowthJson(tree, r));
  return list;
}

}  // namespace

int fileGrowthReport(LogReader& reader, unsigned baseline, Format format, std::optional<std::uint64_t> top,
                     const std::string& within) {
  const std::string& name = reader.logName();
  const LogTree tree = logTree(name);
  std::string directory;
  if (!within.empty()) {
    const auto stored = storedDirectory(tree, within);
    if (!stored) {
      std::fprintf(stderr, "mura-cli: %s: not a directory of the drive's tree (give it as \\dir\\)\n",
                   within.c_str());
      return 1;
    }
    directory = *stored;
  }
  // A picture of every file would be unreadable: the first 20 of each list unless --top says otherwise.
  if (!top && format == Format::svg) top = 20;
  // Without a top, 0 is passed and stands for no limit; a picture never gets here without one, as
  // it was just given 20.
  const FileGrowth g = computeFileGrowth(reader, baseline, top ? static_cast<std::size_t>(*top) : 0, directory);
  if (format == Format::svg) return fileGrowthPicture(reader, g, directory);
  std::ostream& out = reportOutput();
  if (format == Format::text) {
    // Only the file name is shown: data/x.log gives x.log. For a name without a slash rfind
    // returns npos, and npos + 1 wraps to 0, which keeps the whole name.
    writeFileGrowthText(g, name.substr(name.rfind('/') + 1), directory, out, LineEnd::lf, reader.aliases());
    return finishReport();
  }
  if (format == Format::tsv) {
    std::vector<std::string> columns{"ranking", "rank"};
    columns.insert(columns.end(), fileGrowthColumns.begin(), fileGrowthColumns.end());
    TsvWriter tsv(out, columns);
    forEachRanked(g.grown, g.shrunk, [&](const char* ranking, std::size_t rank, const FileGrowthRow& file) {
      // These two fields fill the columns ranking and rank; the rest must follow in the order of
      // fileGrowthColumns, or values land under the wrong headings.
      std::vector<std::string> row{ranking, std::to_string(rank)};
      appendFileGrowthFields(row, tree, file);
      tsv.row(row);
    });
    return finishReport();
  }
  if (format == Format::ndjson) {
    forEachRanked(g.grown, g.shrunk, [&](const char* ranking, std::size_t rank, const FileGrowthRow& file) {
      Json row = eventHead("file_growth", tree);
      putSpan(row, g.baseline, g.baselineTime, g.last, g.lastTime);
      row["ranking"] = ranking;
      row["rank"] = rank;
      row.update(fileGrowthJson(tree, file));
      writeJsonLine(out, row);
    });
    return finishReport();
  }
  Json document = logDocument(name);
  putText(document, "within", directory.empty() ? std::nullopt : std::optional<std::string>(directory));
  putSpan(document, g.baseline, g.baselineTime, g.last, g.lastTime);
  document["analyses"] = g.analyses;
  document["unknown"] = g.unknown;
  document["growth"] = rowsJson(tree, g.grown);
  document["shrinkage"] = rowsJson(tree, g.shrunk);
  writeJson(out, document);
  return finishReport();
}

}  // namespace mura::cli
