#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"

class TGameBuilder;

// The demo's mouse cursors: one per command, an eye for looking and a hand
// for using, each pale while the mouse is over nothing and bright while it
// is over something the command can be used on.  The hotspot is the
// picture's centre; a pixel ten to its left shows the cursor's colour.
constexpr int kCursorSize = 32;
constexpr int kCursorHotspot = 16;

// Writes the cursors' pictures into folder and appends their paths to
// written.  False, with the reason logged, when one cannot be written.
bool writeCursorPictures(const std::string& folder, std::vector<std::string>& written);

// A Cursor of the game, named "Look" + "Cursor" (or "Use"), linked from the
// command button as its cursor.  look: the eye, else the hand.
TDataHandle addCommandCursor(TGameBuilder& demo, const std::string& folder, const TDataHandle& command, bool look);
