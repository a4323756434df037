#pragma once
// The commands of mura-cli. Each takes the words after its name and returns the exit status:
// 0 on success, 1 after a fatal error or unreadable input, 2 for a wrong call, 3 for a drive skipped.
#include <string>
#include <vector>

namespace mura::cli {

using Args = std::vector<std::string>;

int analyze(const Args& args);  // analyze LETTERS
int summary(const Args& args);  // summary LOG
int dirs(const Args& args);     // dirs LOG --by files|bytes
int print(const Args& args);    // print LOG
int history(const Args& args);  // history LOG PATH
int graph(const Args& args);    // graph LOG free|files|dirs [WIDTH [HEIGHT]]
int growth(const Args& args);   // growth LOG [--since DATE | --last N] [--by bytes|files] [--subtree] ...
int drives(const Args& args);   // drives
int forget(const Args& args);   // forget LETTER
int move(const Args& args);     // move LETTER
int repair(const Args& args);   // repair LOG
// The work of repair, on its parsed operand.
int repairLogFile(const std::string& operand);

}  // namespace mura::cli
