// The record index file: the decoder on the input as it stands, then the reader, which loads it beside
// the seed log it was made for and reads the records it points at. For the reader the input's log
// length and checksum are put right, so that inputs get past those checks.
#include <cstring>
#include <sstream>

#include "fuzz_support.h"
#include "reports/log_reader.h"
#include "reports/wide_record_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mura;
  const fuzz::RealFiles& real = fuzz::setUp();
  std::string bytes(fuzz::bytesOf(data, size));
  if (bytes.size() >= wideindex::headSize) {
    std::uint64_t count = 0, length = 0;
    std::memcpy(&count, bytes.data() + 16, 8);
    std::memcpy(&length, bytes.data() + 24, 8);
    wideindex::decode(bytes, count, length);
  }
  if (bytes.size() >= wideindex::headSize + wideindex::checksumSize) {
    const std::uint64_t length = real.log.size();
    std::memcpy(bytes.data() + 24, &length, 8);
    const std::size_t body = bytes.size() - wideindex::checksumSize;
    const std::uint64_t sum = wideindex::checksum(std::string_view(bytes).substr(0, body));
    std::memcpy(bytes.data() + body, &sum, 8);
  }
  // And as the reader trusts it: newer than the real log beside it.
  const std::string folder = fuzz::freshFolder("index");
  const std::string log = folder + "/MURAC.LOG";
  fuzz::writeFile(log, real.log);
  fuzz::writeFile(folder + "/MURAC.PTH", real.pathList);
  fuzz::age(log, 60);
  fuzz::writeFile(folder + "/MURAC.LRW", bytes);
  try {
    LogReader reader(log);
    const std::size_t records = reader.index().size();
    std::ostringstream sink;
    for (unsigned n = 0; n <= records && n < 16; ++n) reader.readRecord(n, sink, LineEnd::crLf);
    reader.writeSeries(0, sink);
  } catch (const fuzz::Refused&) {
  }
  return 0;
}
