#include "analysis/encoded_files.h"

#include "store/stored_fields.h"

namespace mura {

EncodedFiles encodeFiles(const FileCollection& files) {
  EncodedFiles out;
  out.count = files.count();
  std::size_t length = 0;
  for (const FileRecord& r : files) length += 1 + 4 + 1 + r.name.size();
  out.bytes.reserve(length + 4 * files.count());
  for (const FileRecord& r : files) appendFile(out, r.attribute, r.timestamp, r.size, r.name);
  return out;
}

void appendFile(EncodedFiles& out, std::uint8_t attribute, std::uint32_t timestamp, std::uint64_t size,
                std::string_view name) {
  store::FieldBuffer record;
  record.putByte(attribute);
  record.putLong(timestamp);
  record.putWideLong(size);
  record.putString(name);
  out.bytes += record.bytes();
  out.sizeSum += size;
}

}  // namespace mura
