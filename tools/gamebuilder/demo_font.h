#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "tools/gamebuilder/picture_canvas.h"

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

// The font of the save games' captions: the same letters, smaller.
TDataHandle addCaptionFont(TGameBuilder& demo, const std::string& folder);

// Words painted into pictures in the fonts' letters, dot x dot pixels a
// dot with their shadow, kWordsSpacing pixels between letters as the speech
// font sets them; letters the fonts lack are left out.
constexpr int kWordsSpacing = 2;
int wordsWidth(const std::string& words, int dot);
// With the top left of the first letter at (left, top).
void paintWords(TPictureCanvas& canvas, const std::string& words, int left, int top, int dot, TRgb colour);
// Centred on (centreX, centreY).
void paintWordsCentred(TPictureCanvas& canvas, const std::string& words, int centreX, int centreY, int dot,
                       TRgb colour);
