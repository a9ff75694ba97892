#pragma once
#include "player/files/geometry.h"

// The record of the view being drawn.  Before a layer draws, its view
// publishes this record in gCurrentView; sprites read it to place and clip
// themselves.
struct TViewRecord {
  TPoint origin{-1, -1};      // top-left of the view on the screen
  TPoint scroll{-1, -1};      // the world point shown at the origin
  int viewWidth = -1;
  int viewHeight = -1;
  int worldWidth = -1;
  int worldHeight = -1;
  TRect scrollLimits{-1, -1, -1, -1};
  TRect visibleRect{0, 0, 0, 0};  // the world part shown, inclusive
};

extern TViewRecord gCurrentView;

// The whole window of width x height: no scrolling, no limits.
TViewRecord wholeWindowView(int width, int height);

void resetCurrentViewForTests();
