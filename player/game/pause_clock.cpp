/*
 * Defines the one stopwatch that pausing and resuming code shares.
 */
#include "player/game/pause_clock.h"

TStopwatch gPauseClock;

void resetPauseClockForTests() { gPauseClock.restart(); }
