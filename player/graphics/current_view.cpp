/*
 * Holds the shared view record and builds one that covers a whole window.
 */
#include "player/graphics/current_view.h"

TViewRecord gCurrentView;

TViewRecord wholeWindowView(int width, int height) {
  TViewRecord view;
  view.origin = TPoint(0, 0);
  view.scroll = TPoint(0, 0);
  view.viewWidth = view.worldWidth = width;
  view.viewHeight = view.worldHeight = height;
  view.scrollLimits = TRect(-1, -1, -1, -1);
  // Edges are inclusive: a width of 640 ends at 639.
  view.visibleRect = TRect(0, 0, width - 1, height - 1);
  return view;
}

void resetCurrentViewForTests() { gCurrentView = TViewRecord(); }
