#pragma once
#include <string>

// The demo game's folder, ending in "/": $QUELP_DEMO_GAME_DIR where set (to
// run the tests on another copy of the demo), else games/demo of the source
// tree.
std::string demoGameFolder();

// Copies what the demo ships (the files tools/make_demo writes) from its
// folder into the folder `to`, which is made; never what playing it left
// there (savegames/, tmp/, messages.log), so that a user's saves do not
// reach a test's game.  Throws std::filesystem::filesystem_error when a
// file cannot be copied.
void copyDemoGame(const std::string& to);
