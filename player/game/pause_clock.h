#pragma once
#include "player/files/stopwatch.h"

// Restarted when a menu screen pauses the game; timers resumed after the
// menu are moved forward by its elapsed time.
extern TStopwatch gPauseClock;

void resetPauseClockForTests();
