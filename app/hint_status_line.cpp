/*
 * Supplies the status line's hint text by searching a fixed table for the focused view's help
 * context. THintStatusLine::hint is the framework's way in and hintFor the program's own; both end
 * in lookUp.
 */
#include "app/hint_status_line.h"

namespace mura {

namespace {

struct Hint {
  unsigned short context;
  const char* text;
};

// The numbers must equal the views' hc constants: 1023 is the growth dialog's and 1024 the drive
// dialog's. 1018, the print dialog's, has no row and so gives an empty hint.
constexpr Hint hints[] = {
    {1003, "About MURA"},
    {1004, "Analyze drives"},
    {1006, "List logged information"},
    {1007, "Summarize a MURA log"},
    {1008, "Delete MURA records"},
    {1009, "Enter or mouse double click for one file history"},
    {1010, "Forget a drive's stored tree and keep its log"},
    {1011, "List directories by bytes with everything below them"},
    {1012, "List directories by number of files"},
    {1013, "List directories by number of bytes"},
    {1014, "Z: scale from zero, or from the lowest to the highest value"},
    {1015, "Graph trend of free disk space"},
    {1016, "Graph trend of total files on disk"},
    {1017, "Graph trend of total directories on disk"},
    {1019, "Print log to file or printer"},
    {1020, "Print log summary to file or printer"},
    {1021, "Print path summary to file or printer"},
    {1022, "List directories that grew or shrank since a record"},
    {1023, "Choose the record to measure growth from"},
    {1024, "Choose a disk drive"},
    {1026, "Quit MURA"},
    {1027, "Shell to operating system and keep MURA in memory"},
};

const char* lookUp(unsigned short helpCtx) {
  for (const Hint& h : hints)
    if (h.context == helpCtx) return h.text;
  // Never null, because hintFor builds a string_view from it.
  return "";
}

}  // namespace

std::string_view hintFor(unsigned short helpCtx) {
  return lookUp(helpCtx);
}

}  // namespace mura

THintStatusLine::THintStatusLine(const TRect& bounds, TStatusDef& defs) : TStatusLine(bounds, defs) {}

const char* THintStatusLine::hint(ushort helpCtx) {
  // data() is a proper C string here only because the view covers a whole literal; a hint cut out
  // of a longer text would lose its end.
  return mura::hintFor(helpCtx).data();
}
