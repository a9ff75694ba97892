#include "player/files/fatal_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "player/files/log.h"
#include "player/platform/message_box.h"

namespace {
constexpr size_t kFatalErrorBufferSize = 1024;
}  // namespace

void fatalError(const char* format, ...) {
  static char buffer[kFatalErrorBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // The log says why the player ended, also when the box cannot be shown.
  logLine(buffer);
  platform::showMessageBox("Fatal error", buffer, platform::MessageBoxIcon::Error);
  std::_Exit(EXIT_FAILURE);
}
