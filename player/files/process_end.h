#pragma once

// The player's objects live in globals that hold each other (running
// animations hold sprites on texture pages, the pages belong to the
// device) and are used by the game's threads.  Destroyed by exit() while
// the game runs (a library's handler, a device's fatal error, a call on
// another thread), they fail in turn.  While the guard is up, exit() ends
// the process at once after one log line, releasing none of them; the
// normal end lowers it after the player has shut down.  exit() runs the
// clean-up registered last first: each raise puts the guard before what
// libraries (the window's, the device's, the sound's) registered since.
// Statics the game's threads use are never destroyed, so that those made
// after the guard do not go first either.
void raiseProcessEndGuard();
void lowerProcessEndGuard();
