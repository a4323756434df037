#include "app/cli/report_options.h"

#include <cstdio>

#include "reports/log_dates.h"

namespace mura::cli {

namespace {

std::optional<std::uint64_t> parseCount(const std::string& text) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoull(text);
}

}  // namespace

std::optional<std::string> parseReportOptions(const Args& args, unsigned allowed, ReportOptions& out,
                                              std::string* by) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.size() < 2 || word.compare(0, 2, "--") != 0) {
      out.operands.push_back(word);
      continue;
    }
    if (word == "--changes" && (allowed & optionChanges)) {
      out.changes = true;
      continue;
    }
    if (word == "--quiet" && (allowed & optionQuiet)) {
      out.quiet = true;
      continue;
    }
    if (word == "--subtree" && (allowed & optionSubtree)) {
      out.subtree = true;
      continue;
    }
    if (word == "--files" && (allowed & optionFiles)) {
      out.files = true;
      continue;
    }
    std::string name = word, value;
    const auto equals = word.find('=');
    if (equals != std::string::npos) name = word.substr(0, equals);
    // An option the command does not take is named as such, not said to lack its value.
    const bool known = (name == "--format" && (allowed & optionFormat)) ||
                       (name == "--since" && (allowed & optionSince)) ||
                       (name == "--last" && (allowed & optionLast)) || (name == "--top" && (allowed & optionTop)) ||
                       (name == "--by" && by);
    if (!known) return "unknown option " + name;
    if (equals != std::string::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return name + " needs a value";
    }
    if (name == "--format") {
      if (value == "text")
        out.format = Format::text;
      else if (value == "tsv")
        out.format = Format::tsv;
      else if (value == "json")
        out.format = Format::json;
      else if (value == "svg" && (allowed & optionSvg))
        out.format = Format::svg;
      else
        return (allowed & optionSvg) ? "--format is text, tsv, json or svg" : "--format is text, tsv or json";
    } else if (name == "--since") {
      out.since = parseIsoDate(value);
      if (!out.since) return "--since takes a date such as 2024-03-01 or 2024-03-01T08:00";
    } else if (name == "--last") {
      out.last = parseCount(value);
      if (!out.last) return "--last takes a number of records";
    } else if (name == "--top") {
      out.top = parseCount(value);
      if (!out.top || *out.top == 0) return "--top takes a number of rows";
    } else {  // --by
      *by = value;
    }
  }
  return std::nullopt;
}

int wrongCall(const std::string& problem, const char* usage) {
  if (!problem.empty()) std::fprintf(stderr, "mura-cli: %s\n", problem.c_str());
  std::fprintf(stderr, "usage: mura-cli %s\n", usage);
  return 2;
}

std::vector<bool> selectedRecords(const std::vector<RecordIndexEntry>& index, const ReportOptions& options) {
  std::vector<bool> selected(index.size(), true);
  if (options.since)
    for (std::size_t i = 0; i < index.size(); ++i) selected[i] = index[i].time >= *options.since;
  if (options.last) {
    std::uint64_t kept = 0;
    for (std::size_t i = index.size(); i-- > 0;)
      if (selected[i] && ++kept > *options.last) selected[i] = false;
  }
  return selected;
}

}  // namespace mura::cli
