#pragma once
// The status line with a one-line hint for whatever is focused, looked up by help context.
#include <string_view>

#include "tv/controls/status_line.h"

class THintStatusLine : public TStatusLine {
 public:
  THintStatusLine(const TRect& bounds, TStatusDef& defs);
  const char* hint(ushort helpCtx) override;
};

namespace mura {

// The hint of a help context; empty for every context without one.
std::string_view hintFor(unsigned short helpCtx);

}  // namespace mura
