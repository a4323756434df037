#pragma once
// mura-cli growth --files: the files that took the most space over the span and those that freed the
// most, from values already parsed.
#include <cstdint>
#include <optional>
#include <string>

#include "app/cli/report_options.h"
#include "reports/log_reader.h"

namespace mura::cli {

// The span begins after the baseline record (from 1); top rows per list (none: all); within is a
// directory the files must lie in, as stored (\src\, C:\src\) or a host path under the drive's root,
// empty for the whole drive. Returns the exit status.
int fileGrowthReport(LogReader& reader, unsigned baseline, Format format, std::optional<std::uint64_t> top,
                     const std::string& within);

}  // namespace mura::cli
