/*
 * Runs shell command lines through a pipe and, on top of that, drives a terminal program inside a
 * tmux server of its own. The session methods build tmux argument strings and send them through
 * tmux(), which adds the server's socket and discards error output. Input calls pause briefly so
 * the program can react, and the waits read the screen again and again until a text comes or goes.
 * The constructor must have started the server before another call can reach it, and the
 * destructor ends it.
 */
#include "tmux_session.h"

#include <sys/wait.h>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace mura::testing {

namespace fs = std::filesystem;

// Blocks until the command closes its output and ends. A pipe that can't be opened and a command
// ended by a signal both give status -1.
std::string runCommand(const std::string& commandLine, int* status) {
  std::string out;
  FILE* pipe = ::popen(commandLine.c_str(), "r");
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  std::array<char, 4096> chunk;
  std::size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) out.append(chunk.data(), n);
  const int raw = ::pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

bool haveTmux() {
  int status = 0;
  runCommand("command -v tmux >/dev/null 2>&1", &status);
  return status == 0;
}

TmuxSession::TmuxSession(const std::vector<std::string>& environment) {
  socket_ = socketDir_ / "tmux";
  // ENV=/dev/null keeps sh from reading a startup file that could replace the prompt the
  // constructor waits for.
  std::string shell = "env PS1=" + shellQuoted(prompt) + " ENV=/dev/null";
  for (const std::string& pair : environment) shell += " " + shellQuoted(pair);
  shell += " sh";
  tmux("-f /dev/null new-session -d -x 80 -y 25 " + shellQuoted(shell));
  tmux("set-option -g status off");
  // The pane drops trailing blanks, so the prompt is looked for without its own.
  waitFor(std::string(prompt).substr(0, std::string(prompt).size() - 1), 10);
}

TmuxSession::~TmuxSession() {
  tmux("kill-server");
}

std::string TmuxSession::tmux(const std::string& arguments) {
  return runCommand("tmux -S " + shellQuoted(socket_) + " " + arguments + " 2>/dev/null");
}

void TmuxSession::record(const std::string& file) {
  // Quoted twice: the outer layer is for the shell of runCommand, the inner one for the shell in
  // which tmux runs cat.
  tmux("pipe-pane -o " + shellQuoted("cat >> " + shellQuoted(file)));
}

void TmuxSession::resize(int width, int height) {
  tmux("resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

void TmuxSession::keys(const std::string& names) {
  // The names go in unquoted, so "Down Enter" is two keys.
  tmux("send-keys " + names);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

void TmuxSession::type(const std::string& text) {
  // With -l tmux looks up no key names: "Enter" is typed as five letters.
  tmux("send-keys -l " + shellQuoted(text));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

std::string TmuxSession::screen() {
  return tmux("capture-pane -p");
}

std::vector<std::string> TmuxSession::rows() {
  std::vector<std::string> result;
  const std::string all = screen();
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t end = all.find('\n', at);
    // A last row without a newline still counts, and blank rows stay as empty strings, so an index
    // is a screen row.
    if (end == std::string::npos) end = all.size();
    result.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return result;
}

int TmuxSession::programPid() {
  const std::string shell = tmux("display -p '#{pane_pid}'");
  const std::string child = runCommand("ps -o pid= --ppid " + std::to_string(std::atoi(shell.c_str())));
  // No child means empty output, which atoi turns into 0.
  return std::atoi(child.c_str());
}

bool TmuxSession::waitFor(const std::string& text, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (screen().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

bool TmuxSession::waitGone(const std::string& text, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (screen().find(text) == std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

ProgramFolder::ProgramFolder() {
  const fs::path dist = MURA_DIST_DIR;
  complete_ = true;
  for (const char* name : {"mura", "m", "mura-cli", "mura.ann", "MURA.MAN"}) {
    std::error_code error;
    fs::copy_file(dist / name, fs::path(dir_.path()) / name, fs::copy_options::overwrite_existing, error);
    // Only mura and m decide completeness; a failed copy of another file is passed over.
    if (error && (std::string(name) == "mura" || std::string(name) == "m")) complete_ = false;
  }
}

}  // namespace mura::testing
