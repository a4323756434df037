#pragma once
// The metrics of every drive of the map in the text format of node_exporter's textfile collector
// (metrics.cpp lists the gauges), for mura-cli metrics and analyze --metrics.
#include <optional>
#include <string>

namespace mura::cli {

// The text, with the data folder made the current directory; nullopt (after saying why) when that
// folder cannot be entered. allRead is false when a drive's log could not be read (it was told).
std::optional<std::string> metricsText(bool& allRead);
// Puts the text in place of the file in one step, as the collector requires; false after saying why.
bool writeMetricsFile(const std::string& path, const std::string& text);
// A path given on the command line, made absolute from the current directory.
std::string fromHere(const std::string& path);

}  // namespace mura::cli
