#pragma once

// The player's objects live in globals that hold each other (running
// animations hold sprites on texture pages, the pages belong to the
// device) and are used by the game's threads.  Destroyed by exit() while
// the game runs (a library's handler, a device's fatal error, a call on
// another thread), they fail in turn.  While the guard is up, exit() ends
// the process at once after one log line, releasing none of them; the
// normal end lowers it after the player has shut down.
void raiseProcessEndGuard();
void lowerProcessEndGuard();
