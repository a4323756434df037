#pragma once
// mura-cli run as a program from a copy in a folder of its own (its data folder), with drive C:
// mapped to the fixture's tree. Skipped until mura-cli is built.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_fixture.h"
#include "support/shell_quote.h"

namespace mura::testing {

class Cli : public AnalysisTest {
 public:
  void SetUp() override {
    const std::string built = std::string(MURA_DIST_DIR) + "/mura-cli";
    if (!fs::exists(built)) GTEST_SKIP() << "mura-cli is not built";
    fs::copy_file(built, data + "/mura-cli");
  }
  // Runs the copy from the root folder; returns the exit status. Standard output and error are kept.
  int run(const std::string& arguments, const std::string& prefix = "") {
    std::string command = "cd / && TZ=UTC MURA_DRIVES=C=" + tree + " " + prefix + data + "/mura-cli " +
                          arguments + " >" + data + "/stdout.txt 2>" + data + "/stderr.txt";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  int run(const std::vector<std::string>& words) {
    std::string arguments;
    for (const auto& w : words) arguments += shellQuoted(w) + " ";
    return run(arguments);
  }
  // TSV text split into its lines and each line into its fields (an empty last field kept).
  static std::vector<std::vector<std::string>> tsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> fields;
      std::size_t at = 0;
      for (;;) {
        const auto tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
      }
      rows.push_back(std::move(fields));
    }
    return rows;
  }
  std::string output() const { return dataFile("stdout.txt"); }
  std::string errors() const { return dataFile("stderr.txt"); }
};

}  // namespace mura::testing
