#include "player/platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "player/platform/gtk_message_box.h"
#include "player/platform/text_encoding.h"

namespace platform {
namespace {
MessageBoxHook gHook = nullptr;

Uint32 sdlFlags(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}
}  // namespace

void setMessageBoxHook(MessageBoxHook hook) { gHook = hook; }

bool showMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon,
                    const std::string& reason) {
  if (gHook) return gHook(title, text, icon);
  const std::string utf8Title = latin1ToUtf8(title);
  const std::string utf8Text = latin1ToUtf8(text);
  // Also for the terminal the player was started from, before the box
  // waits: the message is there when no box can be seen, and stays after.
  std::fprintf(stderr, "%s: %s\n", utf8Title.c_str(), utf8Text.c_str());
  size_t start = 0;
  while (start < reason.size()) {
    size_t end = reason.find('\n', start);
    if (end == std::string::npos) end = reason.size();
    if (end > start) std::fprintf(stderr, "  %s\n", latin1ToUtf8(reason.substr(start, end - start)).c_str());
    start = end + 1;
  }
  std::fflush(stderr);
  // Test mode: a test that runs the player as a program reads the boxes
  // from this file instead of a box waiting for a click.
  if (const char* capture = std::getenv("QUELP_MESSAGE_BOX_LOG")) {
    if (FILE* file = std::fopen(capture, "ab")) {
      std::fprintf(file, "%s|%s|%d\n", title.c_str(), text.c_str(), static_cast<int>(icon));
      std::fclose(file);
      return true;
    }
  }
  // GTK draws with fontconfig; SDL's box on X11 needs the core fonts,
  // which many desktops no longer install.
  if (showGtkMessageBox(title, text, icon)) return true;
  // SDL can show a box before (or without) its video subsystem is set up,
  // but needs a display to do so.
  return SDL_ShowSimpleMessageBox(sdlFlags(icon), utf8Title.c_str(), utf8Text.c_str(), nullptr) == 0;
}

}  // namespace platform
