/*
 * Packs each file of a directory as attribute, time stamp, size and name, back to back in one byte
 * string.
 */
#include "analysis/encoded_files.h"

#include "store/stored_fields.h"

namespace mura {

EncodedFiles encodeFiles(const FileCollection& files) {
  return encodeEach(files);
}

// Leaves count alone: encodeEach sets it beforehand from the collection.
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
