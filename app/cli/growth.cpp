// mura-cli growth: which directories grew over a span of a drive's analyses.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "app/cli/commands.h"
#include "reports/growth.h"
#include "reports/growth_text.h"
#include "reports/log_reader.h"
#include "store/clock.h"

namespace mura::cli {

namespace {

constexpr char usage[] =
    "growth LOG [--since DATE | --last N] [--by bytes|files] [--subtree] [--top N] [--format text]";

int wrongCall() {
  std::fprintf(stderr, "usage: mura-cli %s\n", usage);
  return 2;
}

std::optional<unsigned> count(const std::string& text) {
  unsigned v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// YYYY-MM-DD, optionally followed by "T" or a blank and HH:MM[:SS], in local time.
std::optional<std::int64_t> localDate(const std::string& text) {
  store::LocalTime t;
  char separator = 'T';
  int n = 0;
  const int fields = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &t.year, &t.month, &t.day,
                                 &separator, &t.hour, &t.minute, &t.second, &n);
  if (fields == 3) {
    if (std::sscanf(text.c_str(), "%*4d-%*2d-%*2d%n", &n) != 0 || static_cast<std::size_t>(n) != text.size())
      return std::nullopt;
    t.hour = t.minute = t.second = 0;
  } else if (fields == 6) {
    t.second = 0;
    if (std::sscanf(text.c_str(), "%*4d-%*2d-%*2d%*c%*2d:%*2d%n", &n) != 0 ||
        static_cast<std::size_t>(n) != text.size())
      return std::nullopt;
  } else if (fields != 7 || static_cast<std::size_t>(n) != text.size()) {
    return std::nullopt;
  }
  if ((separator != 'T' && separator != ' ') || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 ||
      t.hour > 23 || t.minute > 59 || t.second > 60)
    return std::nullopt;
  return store::fromLocal(t);
}

}  // namespace

int growth(const Args& args) {
  if (args.empty() || args[0].rfind("--", 0) == 0) return wrongCall();
  GrowthOptions options;
  std::optional<std::int64_t> since;
  std::optional<unsigned> last;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--subtree") {
      options.subtree = true;
    } else if (a == "--since" && hasValue && !last) {
      since = localDate(args[++i]);
      if (!since) return wrongCall();
    } else if (a == "--last" && hasValue && !since) {
      last = count(args[++i]);
      if (!last) return wrongCall();
    } else if (a == "--by" && hasValue && (args[i + 1] == "bytes" || args[i + 1] == "files")) {
      options.by = args[++i] == "bytes" ? GrowthKey::bytes : GrowthKey::files;
    } else if (a == "--top" && hasValue) {
      auto top = count(args[++i]);
      if (!top || *top == 0) return wrongCall();
      options.top = *top;
    } else if (a == "--format" && hasValue && args[i + 1] == "text") {
      ++i;
    } else {
      return wrongCall();
    }
  }
  LogReader reader(args[0]);
  const unsigned baseline = since ? baselineSince(reader, *since) : last ? baselineForLast(reader, *last) : 1;
  const Growth g = computeGrowth(reader, baseline, options);
  const std::string name = args[0].substr(args[0].rfind('/') + 1);
  writeGrowthText(g, options, name, std::cout, "\n");
  std::cout.flush();
  if (!std::cout) {
    std::fprintf(stderr, "mura-cli: standard output could not be written\n");
    return 1;
  }
  return 0;
}

}  // namespace mura::cli
