#pragma once
#include "player/data/table_definition.h"

class TDataHandle;

// Bitmap fonts.
const TTableDefinition& getFontTableDefinition();
int onCreateFont(TDataHandle* font);

// The letters a new font shows, in the order of its rectangles.
extern const char* const kDefaultFontAlphabet;
