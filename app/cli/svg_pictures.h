#pragma once
// mura-cli's --format svg: the trend of a series and the growth of a span as SVG pictures on standard
// output (graphs/trend_svg.h, graphs/growth_svg.h), from values already parsed.
#include <string>
#include <vector>

#include "reports/file_growth.h"
#include "reports/growth.h"
#include "reports/log_reader.h"

namespace mura::cli {

// Series 0 bytes free, 1 files, 2 directories. Exit status 1 when the log has no point to draw.
int trendPicture(LogReader& reader, int series);
// The directories (or, with files, the files) that grew and shrank most, the first `top` of each.
int growthPicture(LogReader& reader, const Growth& growth, std::size_t top);
int fileGrowthPicture(LogReader& reader, const FileGrowth& growth, const std::string& within);

}  // namespace mura::cli
