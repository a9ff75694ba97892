#pragma once
#include "player/files/stopwatch.h"

// Restarted when a menu screen pauses the game.  Timers that were paused
// are moved forward by its elapsed time when the game goes on, so that the
// time spent in the menu does not count.
extern TStopwatch gPauseClock;

void resetPauseClockForTests();
