#pragma once
#include <string>

namespace platform {

enum class MessageBoxIcon { None, Error, Warning, Information };

// Shows a modal box with one OK button and waits until it is closed: GTK's
// where a display opens, else SDL's.  Title and text are Latin-1.  The
// message also goes to stderr ("title: text"), first, whether or not a box
// can be shown, and under it the lines of `reason` (what the log gave as
// the cause), each indented, which the box itself does not show.  Returns
// true when a box was shown.  When the environment names a file in
// QUELP_MESSAGE_BOX_LOG, the box is appended to it as "title|text|icon"
// instead of being shown (test mode).
bool showMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon,
                    const std::string& reason = std::string());

// Tests replace the box; nullptr restores the real one.
using MessageBoxHook = bool (*)(const std::string& title, const std::string& text, MessageBoxIcon icon);
void setMessageBoxHook(MessageBoxHook hook);

}  // namespace platform
