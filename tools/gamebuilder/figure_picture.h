#pragma once
#include <string>

#include "tools/gamebuilder/picture_canvas.h"

// The way a figure faces: towards the viewer, away, to the left or right of
// the screen.
enum class TFacing { front, back, left, right };

// The figure's legs: side by side while it stands, apart mid-stride, and
// together while one leg passes the other.
enum class TPose { standing, stride, passing };

// The size of a figure picture and the point between its feet.
constexpr int kFigureWidth = 48;
constexpr int kFigureHeight = 96;
constexpr int kFigureFootX = 24;
constexpr int kFigureFootY = 95;
// The colour around the figure, made transparent by the picture's key point
// (0, 0).
constexpr TRgb kFigureKey = 0xFF00FF;

// Writes a plain figure facing so, in that pose.  False when the picture
// cannot be written.
bool writeFigurePicture(const std::string& path, TFacing facing, TPose pose);
