#pragma once
// The check of a change log before an analysis appends to it, without a scan of the whole log: its
// last record must end with its directories and files lines, and its head's count must agree with
// the body as the readers' record index (wide_index_format.h) last saw it, counting the records
// appended since then. A log without a current record index gets the first check only.
//
// A log whose head itself is wrong (no count, another signature, shorter than its head) is passed
// here: the analysis' own fatal texts tell of it.
#include <string>

namespace mura::store {

// Why the log must not be appended to, in a few words ("its last record is cut short"); empty when
// it is sound, or when there is no log.
std::string logDamage(const std::string& logPath, const std::string& wideIndexPath);

}  // namespace mura::store
