#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"

class TGameBuilder;

// The demo's two fonts: white letters for speech and the conversation's
// choices, yellow ones for the choice under the mouse.
struct TDemoFonts {
  TDataHandle plain;
  TDataHandle lit;
};

// Writes the pictures of both fonts into folder and appends their paths to
// written.  False, with the reason logged, when one cannot be written.
bool writeFontPictures(const std::string& folder, std::vector<std::string>& written);

// The two Font objects of the game, the hero's speech font and its
// conversation fonts.
TDemoFonts addDemoFonts(TGameBuilder& demo, const std::string& folder, const TDataHandle& hero);
