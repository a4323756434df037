#pragma once
// The commands of mura-cli. Each takes what the command line gave it, already checked (main.cpp), and
// returns the exit status: 0 on success, 1 after a fatal error or unreadable input, 3 for a drive
// skipped (a wrong call, 2, never reaches a command).
#include "app/cli/report_options.h"

namespace mura::cli {

int analyze(const ReportOptions& call);  // analyze LETTERS
int summary(const ReportOptions& call);  // summary LOG
int dirs(const ReportOptions& call);     // dirs LOG --by files|bytes | --subtree
int print(const ReportOptions& call);    // print LOG
int history(const ReportOptions& call);  // history LOG PATH
int graph(const ReportOptions& call);    // graph LOG free|files|dirs [WIDTH [HEIGHT]]
int growth(const ReportOptions& call);   // growth LOG
int drives(const ReportOptions& call);   // drives
int forget(const ReportOptions& call);   // forget LETTER
int move(const ReportOptions& call);     // move LETTER
int metrics(const ReportOptions& call);  // metrics [--output FILE]
int repair(const ReportOptions& call);   // repair LOG
// The work of repair, on its parsed operand.
int repairLogFile(const std::string& operand);

}  // namespace mura::cli
