#pragma once

namespace platform {

// Shows or hides the system's mouse pointer over the game's windows (the
// game draws a cursor of its own).  Nothing happens before video starts.
void showSystemCursor(bool show);
bool isSystemCursorShown();

}  // namespace platform
