#pragma once
// The wide record index: the record index of every drive, in a file beside the log with the
// extension LRW (MURAC.LRW beside MURAC.LOG). Its fields hold any value a log line can carry, so it
// serves the drives whose free space or counts do not fit the narrow record index (record_index.h),
// and its checksum lets the reader refuse a damaged file and scan the log instead.
//
// The layout's constants and its checksum are in store/wide_index_format.h, where the analysis' check
// of a log before it appends (store/log_check.h) reads them too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/record_index.h"
#include "store/wide_index_format.h"

namespace mura::wideindex {

// The file's bytes for the entries of a log of logSize bytes.
std::string encode(const std::vector<RecordIndexEntry>& entries, std::uint64_t logSize);

// The entries of a file's bytes when they are an index of the log whose head count is headCount
// and whose length is logSize: the signature, the size, the count (equal to headCount, or at least
// 65535 when headCount is 65535), the log length and the checksum must all agree, and the entries
// must describe records of that log (real records first, at rising offsets within the log's body,
// no negative change counts; all-zero entries after them). Else nullopt.
std::optional<std::vector<RecordIndexEntry>> decode(std::string_view bytes, std::uint64_t headCount,
                                                    std::uint64_t logSize);

}  // namespace mura::wideindex
