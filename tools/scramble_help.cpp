// Makes the program folder's help file and manual from their plain sources.
//   scramble_help help   IN OUT   one page per line of IN -> the scrambled help file OUT
//   scramble_help manual IN OUT   IN -> OUT with every line ended by CR LF
// A line that the program could not show as written (a page over 255 bytes or too long for the help
// window's page area once word-wrapped, a byte the help file cannot store, a control character in the
// manual) stops the build with its line number.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "viewer/help_pages.h"
#include "viewer/help_scramble.h"

namespace {

bool readAll(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int fail(const char* path, std::size_t line, const char* what) {
  std::fprintf(stderr, "%s:%zu: %s\n", path, line, what);
  return 1;
}

bool writeAll(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

int makeHelp(const char* in, const std::string& text, std::string& out) {
  const std::vector<std::string> pages = mura::help::splitLines(text);
  if (pages.empty()) return fail(in, 0, "no help pages");
  if (const auto fault = mura::help::findPageFault(pages)) return fail(in, fault->page, fault->what.c_str());
  for (const std::string& page : pages) {
    out += mura::help::scramblePage(page);
    out.push_back(static_cast<char>(mura::help::separator));
  }
  return 0;
}

int makeManual(const char* in, const std::string& text, std::string& out) {
  const std::vector<std::string> lines = mura::help::splitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (const char c : lines[i])
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return fail(in, i + 1, "control character");
    out += lines[i];
    out += "\r\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: scramble_help help|manual IN OUT\n", stderr);
    return 2;
  }
  const std::string mode = argv[1];
  if (mode != "help" && mode != "manual") {
    std::fprintf(stderr, "scramble_help: unknown mode '%s'\n", argv[1]);
    return 2;
  }
  std::string text;
  if (!readAll(argv[2], text)) {
    std::fprintf(stderr, "scramble_help: cannot read %s\n", argv[2]);
    return 1;
  }
  std::string out;
  const int rc = mode == "help" ? makeHelp(argv[2], text, out) : makeManual(argv[2], text, out);
  if (rc != 0) return rc;
  if (!writeAll(argv[3], out)) {
    std::fprintf(stderr, "scramble_help: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
