/*
 * Declares the window state that start options and setup dialog share.
 */
#pragma once
#include "player/game/window_state.h"

extern TWindowState gWindowState;

void resetWindowStateForTests();
