/*
 * Packs a directory's file records into one byte string in collection order, and adds up their
 * sizes on the way.
 */
#include "analysis/encoded_files.h"

#include "store/stored_fields.h"

namespace mura {

EncodedFiles encodeFiles(const FileCollection& files) {
  EncodedFiles out;
  out.count = files.count();
  std::size_t length = 0;
  for (const FileRecord& r : files) length += 1 + 4 + 1 + r.name.size();
  // Room for 10 bytes plus the name per file; as mere capacity, a low estimate costs a
  // reallocation, not data.
  out.bytes.reserve(length + 4 * files.count());
  for (const FileRecord& r : files) {
    store::putByte(out.bytes, r.attribute);
    store::putLong(out.bytes, r.timestamp);
    store::putWideLong(out.bytes, r.size);
    store::putString(out.bytes, r.name);
    out.sizeSum += r.size;
  }
  return out;
}

}  // namespace mura
