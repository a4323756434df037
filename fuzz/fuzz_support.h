#pragma once
// What the fuzz targets share. A reader's refusal of a damaged file (its fatal text) is a result, not a
// crash: the notices here turn it into an exception that the target catches. Everything happens in a
// scratch folder of the process, which is also its current directory (readers put work files there).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mura::fuzz {

struct Refused {
  std::string text;
};

// Made once per process: the scratch folder, quiet notices, a drive C: (a small tree) and the stored
// files of its second real analysis, from the seed corpus.
struct RealFiles {
  std::string log, driveFile, pathList;
};
const RealFiles& setUp();

std::string inScratch(const std::string& name);
void writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);
// A data folder of its own, emptied.
std::string freshFolder(const std::string& name);
// A file's last-write time set this many seconds into the past (the index must be newer than its log).
void age(const std::string& path, int seconds);

// True when every line after the head is a line of the log's grammar: a totals or date line, or a
// change line with its backslash at the sixth place and a change tag at its end, no control bytes.
bool followsGrammar(const std::string& log);

// An analysis of C: with its data files in folder; a fatal error ends only the run. True when the
// run stored a record. Aborts (a finding) when a stored record breaks the grammar.
bool analyzeInto(const std::string& folder);

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace mura::fuzz
