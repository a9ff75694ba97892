#pragma once
#include <cstdint>
#include <string>

#include "player/files/stopwatch.h"

// The program's body: options, device and game, opening and initialising,
// the intro, the main loop and the shut-down.  Returns the exit code.
int playerMain(const std::string& commandLine);
// One pass of the main loop; false when the message pump failed (the
// program then ends with -1).
bool runMainLoopPass();
void shutdownPlayer();
// A windowed game 320 pixels wide is shown twice as large.
void showSmallGameDoubled();

extern int gHoldTime;
extern uint8_t gQuit;
extern uint8_t gLeftButtonDown;
extern TStopwatch gHoldTimer;

void resetPlayerMainForTests();
