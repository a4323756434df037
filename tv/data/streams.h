#pragma once
// Binary object streams over files. Fields: byte, word (16-bit) and long (32-bit), little-endian;
// a string is a length byte and its characters, and the length byte 255 stands for "no string".
// A string is written with at most 254 characters, so its length byte never reads as 255.
//
// State as the standard streams keep it: a read past the end sets eof and fail; a failed open or a
// failed write sets fail (bad when the file is unusable). A stream that has failed reads zeros and
// writes nothing until clear().
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <ios>
#include <string>
#include <string_view>

#include "tv/data/types.h"

class pstream {
 public:
  enum : int { goodbit = 0, eofbit = 1, failbit = 2, badbit = 4 };

  pstream(const pstream&) = delete;
  pstream& operator=(const pstream&) = delete;
  virtual ~pstream() = default;

  int rdstate() const { return state; }
  bool good() const { return state == 0; }
  bool eof() const { return (state & eofbit) != 0; }
  bool fail() const { return (state & (failbit | badbit)) != 0; }
  bool bad() const { return (state & badbit) != 0; }
  explicit operator bool() const { return !fail(); }
  bool operator!() const { return fail(); }
  void clear(int s = goodbit) { state = s; }

 protected:
  pstream() = default;
  explicit pstream(std::streambuf* sb) : bp(sb) {
    if (sb == nullptr) state = badbit;
  }
  void setState(int s) { state |= s; }
  void init(std::streambuf* sb) {
    bp = sb;
    state = sb == nullptr ? badbit : goodbit;
  }

  std::streambuf* bp = nullptr;
  int state = goodbit;
};

class ipstream : virtual public pstream {
 public:
  explicit ipstream(std::streambuf* sb) : pstream(sb) {}

  uchar readByte();
  ushort readWord();
  std::uint32_t readLong();
  void readBytes(void* data, std::size_t size);
  // New char[] the caller deletes, or a null pointer for "no string" or a failed read.
  char* readString();
  // Into buf of maxLen bytes (longer strings are cut, the rest skipped); null for "no string".
  char* readString(char* buf, std::size_t maxLen);
  // True when a string was read; false for "no string" (the stream stays good) or a failed read.
  bool readString(std::string& out);

  std::streampos tellg();
  ipstream& seekg(std::streampos pos);
  ipstream& seekg(std::streamoff off, std::ios::seekdir dir);

 protected:
  ipstream() = default;
};

class opstream : virtual public pstream {
 public:
  explicit opstream(std::streambuf* sb) : pstream(sb) {}

  void writeByte(uchar v);
  void writeWord(ushort v);
  void writeLong(std::uint32_t v);
  void writeBytes(const void* data, std::size_t size);
  void writeString(const char* s);  // null: "no string"
  void writeString(std::string_view s);

  std::streampos tellp();
  opstream& seekp(std::streampos pos);
  opstream& seekp(std::streamoff off, std::ios::seekdir dir);
  opstream& flush();

 protected:
  opstream() = default;
};

class iopstream : public ipstream, public opstream {
 public:
  explicit iopstream(std::streambuf* sb) : pstream(sb) {}

 protected:
  iopstream() = default;
};

// The file under a file stream; always binary.
class fpbase : virtual public pstream {
 public:
  void open(const std::string& name, std::ios::openmode mode);
  void close();
  bool is_open() const { return buf.is_open(); }
  std::filebuf* rdbuf() { return &buf; }

 protected:
  fpbase() = default;
  std::filebuf buf;
};

class ifpstream : public fpbase, public ipstream {
 public:
  ifpstream() { setState(badbit); }
  explicit ifpstream(const std::string& name, std::ios::openmode mode = std::ios::in) { open(name, mode); }
  void open(const std::string& name, std::ios::openmode mode = std::ios::in) {
    fpbase::open(name, mode | std::ios::in);
  }
};

class ofpstream : public fpbase, public opstream {
 public:
  ofpstream() { setState(badbit); }
  explicit ofpstream(const std::string& name, std::ios::openmode mode = std::ios::out) { open(name, mode); }
  void open(const std::string& name, std::ios::openmode mode = std::ios::out) {
    fpbase::open(name, mode | std::ios::out);
  }
};

class fpstream : public fpbase, public iopstream {
 public:
  fpstream() { setState(badbit); }
  fpstream(const std::string& name, std::ios::openmode mode) { open(name, mode); }
  void open(const std::string& name, std::ios::openmode mode) { fpbase::open(name, mode); }
};
