#pragma once
#include <string>

// The demo game that ships with the player, made from nothing but our own
// code: its pictures (pictures/*.png) and sounds (sounds/*.wav), its
// project file demo.qdt and its archive demo.qar, written into folder
// (which must end with "/").  Every run writes the same bytes.  False, with
// the reason logged, when a file cannot be written.
bool buildDemoGame(const std::string& folder);
