#pragma once
#include <string>

#include "tools/gamebuilder/picture_canvas.h"

// Writes a width x height picture with the player's PNG writer, its colour
// running from `from` to `to`: top to bottom when vertical, else left to
// right.  False when the picture cannot be written.
bool writeGradientPicture(const std::string& path, int width, int height, TRgb from, TRgb to, bool vertical);
