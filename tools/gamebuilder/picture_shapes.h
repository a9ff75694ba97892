#pragma once
#include "tools/gamebuilder/picture_canvas.h"

// Round and slanted shapes painted row by row on a canvas, in integer
// arithmetic so that every run paints the same pixels.

// The ellipse inside the rectangle from (left, top) to (right, bottom)
// inclusive.
void fillEllipse(TPictureCanvas& canvas, int left, int top, int right, int bottom, TRgb colour);
// The diamond (a square on its corner) inside that rectangle.
void fillDiamond(TPictureCanvas& canvas, int left, int top, int right, int bottom, TRgb colour);
// A triangle pointing left or right, filling the rectangle's height at its
// base.
void fillArrow(TPictureCanvas& canvas, int left, int top, int right, int bottom, bool pointsLeft, TRgb colour);
