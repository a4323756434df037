#pragma once
// Drives the real program in a tmux pane of 80 by 25 on a private server socket, in a copy of the
// program folder so the data files of a test never meet those of dist/.
#include <string>
#include <vector>

#include "support/shell_quote.h"
#include "support/temp_dir.h"

namespace mura::testing {

// True when tmux can be run here.
bool haveTmux();

// Runs a shell command line, returns its standard output; status gets the exit status.
std::string runCommand(const std::string& commandLine, int* status = nullptr);

class TmuxSession {
 public:
  // Starts a plain shell in a fresh pane; environment holds NAME=VALUE pairs for it.
  explicit TmuxSession(const std::vector<std::string>& environment = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Gives the pane (and the program in it) a new size.
  void resize(int width, int height);
  // Keys in tmux's send-keys names ("Enter", "Escape", "F1", "M-x", "Down").
  void keys(const std::string& names);
  // Text typed literally.
  void type(const std::string& text);
  // Text typed, then Enter.
  void line(const std::string& text) {
    type(text);
    keys("Enter");
  }
  // The pane's rows as the terminal shows them.
  std::vector<std::string> rows();
  std::string screen();
  // Waits until the pane shows the text (up to a generous limit); false when it never does.
  bool waitFor(const std::string& text, int seconds = 20);
  // Waits until the pane no longer shows the text.
  bool waitGone(const std::string& text, int seconds = 20);

  // Appends everything the program sends to the terminal from now on to the file, so that a test can
  // see what was drawn between two looks at the pane (a progress window that comes and goes).
  void record(const std::string& file);

  // The process the pane's shell runs in the foreground (the program), or 0.
  int programPid();

  static constexpr const char* prompt = "e2e$ ";

 private:
  std::string tmux(const std::string& arguments);
  TempDir socketDir_;  // the server's socket lives and goes with it
  std::string socket_;
};

// A copy of the built program folder (mura, m, mura-cli, the help file and the manual).
class ProgramFolder {
 public:
  ProgramFolder();
  const std::string& path() const { return dir_.path(); }
  std::string operator/(const std::string& name) const { return dir_ / name; }
  bool complete() const { return complete_; }
  // The work files the program left in the folder.
  std::vector<std::string> workFiles() const { return dir_.workFiles(); }

 private:
  TempDir dir_;
  bool complete_ = false;
};

}  // namespace mura::testing
