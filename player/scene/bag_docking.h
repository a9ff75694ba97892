#pragma once
#include "player/files/geometry.h"

class TBag;

// The part of the game window left to the scene and its offset.
struct TGameArea {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
};

// Where a bag's BagDisplacement puts it on a window of windowWidth x
// windowHeight: docked at the top (0), bottom (1), left (2) or right (3)
// edge, taking its BagSize (or its own extent) from the area; at BagOffset
// (4); or floating (5), at the mouse minus BagOffset when placed at the
// cursor, else where it is, kept inside the window.  Other modes leave it
// at (0, 0).  The bag gets its new rectangle.
void dockBag(TBag& bag, int windowWidth, int windowHeight, bool atCursor, const TPoint& mouse, TGameArea& area);
