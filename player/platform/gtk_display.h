#pragma once

namespace platform {

// Sets GTK 3 up on the first call that finds a display, keeping the C
// locale the player reads and writes numbers in; false while no display
// can be opened.  The setup dialog and the message boxes share it.
bool openGtkDisplay();

}  // namespace platform
