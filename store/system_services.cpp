#include "store/system_services.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <streambuf>
#include <string_view>

namespace mura::store {

namespace {

std::string quoted(std::string_view before, const std::string& command, std::string_view after) {
  std::string text(before);
  text.append("'").append(command).append("'").append(after);
  return text;
}

// Starts argv[0] (searched on PATH) in a child. inputFd, when not negative, becomes its standard input,
// outputFd its standard output and error. Every descriptor of ours is close-on-exec, so the child holds
// no other. An exec failure comes back through a pipe, so "cannot start" is known at once.
pid_t spawn(const char* const argv[], int inputFd, int outputFd) {
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return -1;
  }
  if (pid == 0) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
    if (inputFd >= 0) ::dup2(inputFd, 0);
    if (outputFd >= 0) {
      ::dup2(outputFd, 1);
      ::dup2(outputFd, 2);
    }
    ::execvp(argv[0], const_cast<char* const*>(argv));
    int error = errno;
    ssize_t ignored = ::write(report[1], &error, sizeof error);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  int error = 0;
  ssize_t n;
  do n = ::read(report[0], &error, sizeof error);
  while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (n > 0) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return -1;
  }
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

bool executableOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  std::size_t at = 0;
  while (at <= dirs.size()) {
    std::size_t end = dirs.find(':', at);
    if (end == std::string_view::npos) end = dirs.size();
    std::string_view dir = dirs.substr(at, end - at);
    std::string candidate;
    candidate.reserve(dir.size() + name.size() + 2);
    candidate.append(dir.empty() ? std::string_view(".") : dir).append("/").append(name);
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return true;
    at = end + 1;
  }
  return false;
}

// The write end of the pipe to the print command as a stream buffer.
class PipeBuffer : public std::streambuf {
 public:
  PipeBuffer(int fd, int messagesFd) : fd_(fd), messagesFd_(messagesFd) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }
  ~PipeBuffer() override {
    close();
    if (messagesFd_ >= 0) ::close(messagesFd_);
  }
  PipeBuffer(const PipeBuffer&) = delete;
  PipeBuffer& operator=(const PipeBuffer&) = delete;

  bool close() {
    bool ok = flush();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return ok && !failed_;
  }
  bool failed() const { return failed_; }

  // What the command wrote, kept up to a few lines; read as it comes so that it never blocks on a
  // full pipe while we block on its input.
  void drainMessages() {
    char chunk[4096];
    for (;;) {
      ssize_t n = ::read(messagesFd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (messages_.size() < 1024) messages_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  std::string firstMessageLine() const {
    std::string line = messages_.substr(0, messages_.find('\n'));
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return line.substr(0, 120);
  }

 protected:
  int_type overflow(int_type c) override {
    if (!flush()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return flush() ? 0 : -1; }

 private:
  bool flush() {
    const char* p = pbase();
    drainMessages();
    while (p < pptr()) {
      if (fd_ < 0 || failed_) break;
      ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed_ = true;
        break;
      }
      p += n;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return !failed_;
  }

  int fd_;
  int messagesFd_;
  bool failed_ = false;
  std::string messages_;
  char buffer_[8192];
};

class PrinterStream : public std::ostream {
 public:
  PrinterStream(int fd, int messagesFd, pid_t pid, std::string command, struct sigaction oldPipe)
      : std::ostream(nullptr),
        buffer_(fd, messagesFd),
        pid_(pid),
        command_(std::move(command)),
        oldPipe_(oldPipe) {
    rdbuf(&buffer_);
  }
  ~PrinterStream() override {
    std::string ignored;
    finish(ignored);
  }

  bool finish(std::string& reason) {
    if (pid_ < 0) return true;
    bool written = buffer_.close();
    // The command ends once its input is closed; its messages are read while it runs.
    int status;
    for (;;) {
      buffer_.drainMessages();
      pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_ || (done < 0 && errno != EINTR)) break;
      ::usleep(2000);
    }
    buffer_.drainMessages();
    pid_ = -1;
    ::sigaction(SIGPIPE, &oldPipe_, nullptr);
    std::string said = buffer_.firstMessageLine();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
      reason = quoted("cannot start the print command ", command_, "");
      return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      reason = quoted("the print command ", command_, said.empty() ? " failed" : " failed: ") + said;
      return false;
    }
    if (!written) {
      reason = quoted("the print command ", command_, " did not take all of the text");
      return false;
    }
    return true;
  }

 private:
  PipeBuffer buffer_;
  pid_t pid_;
  std::string command_;
  struct sigaction oldPipe_;
};

}  // namespace

void clearTerminal() {
  std::fputs("\033[H\033[2J", stdout);
  std::fflush(stdout);
}

bool runInteractiveShell() {
  const char* program = std::getenv("COMSPEC");
  if (program == nullptr || *program == '\0') program = std::getenv("SHELL");
  if (program == nullptr || *program == '\0') return false;
  // Like system(): while the user works in the shell, its interrupts are not ours.
  struct sigaction ignore {
  }, oldInt, oldQuit;
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  std::fflush(stdout);
  const char* argv[] = {program, nullptr};
  pid_t pid = spawn(argv, -1, -1);
  if (pid > 0) waitFor(pid);
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  return pid > 0;
}

std::unique_ptr<std::ostream> openPrinter(std::string& reason) {
  const char* setting = std::getenv("MURA_PRINTER");
  bool byDefault = setting == nullptr || *setting == '\0';
  std::string command = byDefault ? "lpr" : setting;
  reason = quoted("cannot start the print command ", command, "");
  if (byDefault && !executableOnPath(command)) return nullptr;

  // The command's own output and messages must not reach the full screen: they are collected.
  int fds[2], messages[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  if (::pipe2(messages, O_CLOEXEC) != 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return nullptr;
  }
  ::fcntl(messages[0], F_SETFL, O_NONBLOCK);
  // The setting is the user's own command line: running it through the shell is the job.
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t pid = spawn(argv, fds[0], messages[1]);
  ::close(fds[0]);
  ::close(messages[1]);
  if (pid < 0) {
    ::close(fds[1]);
    ::close(messages[0]);
    return nullptr;
  }
  // A command that ends early must give a write error, not end the program.
  struct sigaction ignore {
  }, oldPipe;
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &oldPipe);
  reason.clear();
  return std::make_unique<PrinterStream>(fds[1], messages[0], pid, command, oldPipe);
}

bool closePrinter(std::unique_ptr<std::ostream>& printer, std::string& reason) {
  if (!printer) return true;
  printer->flush();
  bool ok = true;
  if (auto* p = dynamic_cast<PrinterStream*>(printer.get())) ok = p->finish(reason);
  printer.reset();
  return ok;
}

void bell() {
  int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    ssize_t ignored = ::write(fd, "\a", 1);
    (void)ignored;
    ::close(fd);
    return;
  }
  std::fputs("\a", stderr);
  std::fflush(stderr);
}

}  // namespace mura::store

namespace mura::store {

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

}  // namespace mura::store
