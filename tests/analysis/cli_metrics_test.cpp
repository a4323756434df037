// mura-cli metrics and analyze --metrics: the gauges checked against the log and the run outcome,
// accepted by promtool and served by a real node_exporter through its textfile collector.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <sstream>
#include <thread>

#include "cli_fixture.h"

namespace mura::testing {
namespace {

// Sample lines by their name and labels ("mura_files{drive=\"C\",root=\"...\"}") to their value.
std::map<std::string, std::string> samples(const std::string& text) {
  // A line that repeats a name with the same labels replaces the earlier value.
  std::map<std::string, std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // The split is at the last blank, since a label value such as a root path may hold blanks
    // itself. This relies on lines that end with the value and carry no timestamp after it.
    const auto blank = line.rfind(' ');
    out[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return out;
}

// The shell's own lookup on PATH decides, by its exit status; what it prints is thrown away.
bool have(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// A port of the loopback that was free a moment ago.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0 in the zeroed address, which makes the kernel choose a free one at bind;
  // getsockname then reads back which it chose.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// The body of GET path from the loopback port, or "" when nothing answers.
std::string httpGet(int port, const std::string& path) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string response;
  // A refused connection leaves response empty, so the caller gets "" and can simply try again.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    // HTTP/1.0 without keep-alive lets the server close the connection after its answer, and that
    // close ends the read loop below.
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: localhost\r\n\r\n";
    if (::write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
      char buffer[65536];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        response.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  // The blank line ends the headers; the body starts four bytes after its position.
  const auto body = response.find("\r\n\r\n");
  return body == std::string::npos ? std::string() : response.substr(body + 4);
}

class CliMetrics : public Cli {
 public:
  // The brace is left open on purpose: callers close it with "}" or first add a label such as kind
  // or outcome. The root goes in as it is, so a path that needs escaping cannot be built here.
  std::string labels(char drive, const std::string& root) const {
    return std::string("{drive=\"") + drive + "\",root=\"" + root + "\"";
  }
};

TEST_F(CliMetrics, GaugesFollowTheLogAndTheLastRun) {
  // run() puts this prefix after its own MURA_DRIVES, and the shell takes the later assignment.
  // The blank at the end keeps it apart from the program's path.
  const std::string both = "MURA_DRIVES=C=" + tree + ",D=" + tree + "/missing ";
  file("a/one", 10);
  file("a/two", 20);
  ASSERT_EQ(run("analyze C"), 0);
  file("a/three", 5);
  remove("a/one");
  file("a/two", 25, baseTime + 60);
  const std::string prom = data + "/textfile/mura.prom";
  fs::create_directories(data + "/textfile");
  // Drive D's root does not exist, so D is skipped and the status is 3, although C is analyzed and
  // the metrics are written.
  ASSERT_EQ(run("analyze CD --quiet --metrics " + prom, both), 3);
  auto s = samples(dataFile("textfile/mura.prom"));
  const std::string c = labels('C', tree), d = labels('D', tree + "/missing");
  EXPECT_EQ(s["mura_records" + c + "}"], "2");
  EXPECT_EQ(s["mura_files" + c + "}"], lastTotal("</nf>"));
  EXPECT_EQ(s["mura_directories" + c + "}"], lastTotal("</nd>"));
  EXPECT_EQ(s["mura_bytes_free" + c + "}"], lastTotal("</bf>"));
  // Between the two analyses three is new, one is gone and two grew from 20 to 25. The new time of
  // a file whose size changed too does not count as redated.
  EXPECT_EQ(s["mura_changes" + c + ",kind=\"new\"}"], "1");
  EXPECT_EQ(s["mura_changes" + c + ",kind=\"absent\"}"], "1");
  EXPECT_EQ(s["mura_changes" + c + ",kind=\"resized\"}"], "1");
  EXPECT_EQ(s["mura_changes" + c + ",kind=\"redated\"}"], "0");
  EXPECT_EQ(s["mura_paths_skipped" + c + "}"], "0");
  // A record's first line is a tag of four characters followed by its time in seconds, which the
  // gauge must repeat exactly.
  EXPECT_EQ(s["mura_record_timestamp_seconds" + c + "}"], records(log()).back()[0].substr(4));
  EXPECT_EQ(s["mura_last_run_outcome" + c + ",outcome=\"analyzed\"}"], "1");
  EXPECT_EQ(s["mura_last_run_outcome" + d + ",outcome=\"skipped\"}"], "1");
  // Each outcome has a sample of its own, 1 for the one that happened and 0 for another.
  EXPECT_EQ(s["mura_last_run_outcome" + d + ",outcome=\"analyzed\"}"], "0");
  EXPECT_EQ(s["mura_records" + d + "}"], "0");
  // With no record there is no file total to give, so the sample is absent rather than 0. count()
  // is used because [] would insert an empty entry.
  EXPECT_EQ(s.count("mura_files" + d + "}"), 0u);
  EXPECT_NE(s["mura_last_run_timestamp_seconds" + d + "}"], "");
  // Nothing but the file itself is left in the collector's folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(data + "/textfile"), fs::directory_iterator()), 1);

  // The same on standard output, and the run outcome as it was kept.
  ASSERT_EQ(run("metrics", both), 0) << errors();
  // Byte for byte the same as the file written by the run before, so the metrics must rest on what
  // was kept and not on the moment they are asked for.
  EXPECT_EQ(output(), dataFile("textfile/mura.prom"));
  EXPECT_NE(dataFile("MURAD.RUN").find("\noutcome skipped\nreason not_present\n"), std::string::npos);

  // A damaged log is told and shown; the other drives are written all the same.
  temp.writeFile("data/MURAD.LOG", "not a log");
  EXPECT_EQ(run("metrics --output " + prom, both), 1);
  // The compared text stops after the dot, so only the drive's file name is fixed, not its
  // extension or the reason.
  EXPECT_EQ(errors().rfind("mura-cli: " + data + "/MURAD.", 0), 0u) << errors();
  s = samples(dataFile("textfile/mura.prom"));
  EXPECT_EQ(s["mura_log_readable" + d + "}"], "0");
  EXPECT_EQ(s["mura_log_readable" + c + "}"], "1");
  EXPECT_EQ(s["mura_records" + c + "}"], "2");

  // Only C is mapped in this call, so the damaged log of D adds nothing to the error text, which
  // is compared whole.
  EXPECT_EQ(run("metrics --output " + data + "/no/such/folder/mura.prom"), 1);
  EXPECT_EQ(errors(),
            "mura-cli: " + data + "/no/such/folder/mura.prom: the metrics could not be written there\n");
  EXPECT_EQ(run("metrics --output"), 2);
}

TEST_F(CliMetrics, PromtoolAcceptsThemAndNodeExporterServesThem) {
  if (!have("promtool") || !have("prometheus-node-exporter"))
    GTEST_SKIP()
        << "promtool or prometheus-node-exporter is not installed (scripts/setup installs both as root)";
  // A root with a quote and a backslash is a label value to escape.
  const std::string strange = tree + "/a/b\"q\\x";
  fs::create_directories(strange);
  // The single quotes bring the double quote and the backslash of the path through the shell
  // unchanged.
  const std::string drives = "MURA_DRIVES='C=" + tree + ",D=" + strange + "' ";
  ASSERT_EQ(run("analyze CD", drives), 0) << errors();
  const std::string folder = data + "/textfile";
  fs::create_directories(folder);
  ASSERT_EQ(run("metrics --output " + folder + "/mura.prom", drives), 0) << errors();
  const std::string check =
      "promtool check metrics <" + folder + "/mura.prom >" + data + "/promtool.txt 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << dataFile("promtool.txt");

  const int port = freePort();
  // The exporter runs in the background with only the textfile collector on. The echo in the
  // foreground writes its process id, so exporter.pid is complete by the time system() returns.
  const std::string start =
      "prometheus-node-exporter --web.listen-address=127.0.0.1:" + std::to_string(port) +
      " --collector.disable-defaults --collector.textfile --collector.textfile.directory=" + folder + " >" +
      data + "/exporter.txt 2>&1 & echo $! >" + data + "/exporter.pid";
  ASSERT_EQ(std::system(start.c_str()), 0);
  const pid_t exporter = std::stoi(dataFile("exporter.pid"));
  std::string served;
  // Up to 100 tries, 100 ms apart, give the exporter about ten seconds to start listening.
  for (int i = 0; i < 100 && served.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    served = httpGet(port, "/metrics");
  }
  ::kill(exporter, SIGTERM);
  // Checked only after the kill above, because a failed ASSERT returns at once and would leave the
  // exporter running.
  ASSERT_FALSE(served.empty()) << dataFile("exporter.txt");
  const auto s = samples(served);
  // Zero means that the exporter could read and parse the file in its folder.
  EXPECT_EQ(s.at("node_textfile_scrape_error"), "0") << served;
  EXPECT_EQ(s.at("mura_records" + labels('C', tree) + "}"), "1") << served;
  // Written out instead of built with labels(): in the served text the quote reads \" and the
  // backslash \\, as the exposition format escapes them.
  EXPECT_EQ(s.at("mura_records{drive=\"D\",root=\"" + tree + "/a/b\\\"q\\\\x\"}"), "1") << served;
}

}  // namespace
}  // namespace mura::testing
