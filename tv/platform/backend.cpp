/*
 * Holds the single back end in a function-local static; install() replaces and destroys the
 * previous one, so pointers from current() do not outlast it.
 */
#include "tv/platform/backend.h"

#include "tv/platform/terminal_backend.h"

namespace {
std::unique_ptr<TBackend>& slot() {
  static std::unique_ptr<TBackend> b;
  return b;
}
}  // namespace

void TBackend::install(std::unique_ptr<TBackend> b) {
  slot() = std::move(b);
}

TBackend* TBackend::current() {
  if (!slot()) slot() = std::make_unique<TTerminalBackend>();
  return slot().get();
}

bool TBackend::installed() {
  return slot() != nullptr;
}
