/*
 * Defines the shared window state and resets it to its defaults.
 */
#include "player/shell/window_state.h"

TWindowState gWindowState;

void resetWindowStateForTests() { gWindowState = TWindowState(); }
