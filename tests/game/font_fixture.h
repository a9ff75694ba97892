#pragma once
#include <cstdint>
#include <string>

#include "player/data/data_handle.h"

// Shapes the Font: the alphabet's letters, each width x height, stand side
// by side along the top of the picture, from its left edge.
void shapeFont(const TDataHandle& font, const std::string& alphabet, int width, int height, int letterSpacing,
               int lineSpacing, const std::string& picture);
// The picture of such a font: letter i painted in colour + i * 0x000010
// (0xRRGGBB), on nothing else.  False when it cannot be written.
bool writeFontPicture(const std::string& path, int letters, int width, int height, uint32_t colour);
