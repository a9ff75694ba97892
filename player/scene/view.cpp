/*
 * Keeps a window onto a world that may be larger than the window, with the scroll held twice: as
 * floats and cut to whole pixels in the record. Set the size first, then the world size, then the
 * limits, as each step relies on the one before. Scrolling reaches visibleRect and gCurrentView
 * only through apply().
 */
#include "player/scene/view.h"

void TView::setSize(int width, int height) {
  mRecord.viewWidth = mRecord.worldWidth = width;
  mRecord.viewHeight = mRecord.worldHeight = height;
  mRecord.origin = TPoint(0, 0);
  mRecord.scroll = TPoint(0, 0);
  mScrollF = TPointF(0.0f, 0.0f);
  mRecord.visibleRect = TRect(0, 0, width - 1, height - 1);
}

void TView::setWorldSize(int width, int height) {
  mRecord.worldWidth = width;
  mRecord.worldHeight = height;
}

void TView::setRect(int x, int y, int width, int height) {
  mRecord.origin = TPoint(x, y);
  mRecord.viewWidth = width;
  mRecord.viewHeight = height;
}

void TView::setScrollLimits(int left, int top, int right, int bottom) {
  const int worldWidth = mRecord.worldWidth;
  const int worldHeight = mRecord.worldHeight;
  // A limit outside the world falls back to that edge: right = -1 in a world 1600 wide becomes
  // 1600.
  if (left < 0 || left > worldWidth) left = 0;
  if (top < 0 || top > worldHeight) top = 0;
  if (right < 0 || right > worldWidth) right = worldWidth;
  if (bottom < 0 || bottom > worldHeight) bottom = worldHeight;
  mRecord.scrollLimits = TRect(left, top, right, bottom);
  setScrollX(mScrollF.x);
  setScrollY(mScrollF.y);
}

void TView::setScrollX(float x) {
  const TRect& limits = mRecord.scrollLimits;
  // The left limit is applied last and wins when the area is narrower than the view: limits 0 to
  // 600 with a view of 800 give -200, then 0.
  if (static_cast<float>(limits.right) < x + static_cast<float>(mRecord.viewWidth))
    x = static_cast<float>(limits.right - mRecord.viewWidth);
  if (x < static_cast<float>(limits.left)) x = static_cast<float>(limits.left);
  mScrollF.x = x;
  mRecord.scroll.x = static_cast<int>(x);
}

void TView::setScrollY(float y) {
  const TRect& limits = mRecord.scrollLimits;
  if (static_cast<float>(limits.bottom) < y + static_cast<float>(mRecord.viewHeight))
    y = static_cast<float>(limits.bottom - mRecord.viewHeight);
  if (y < static_cast<float>(limits.top)) y = static_cast<float>(limits.top);
  mScrollF.y = y;
  mRecord.scroll.y = static_cast<int>(y);
}

// Sets the position as given, without clamping it to the limits.
void TView::setScrollPosition(const TPoint& point) {
  mRecord.scroll = point;
  mScrollF = TPointF(static_cast<float>(point.x), static_cast<float>(point.y));
}

TPoint TView::toWorld(const TPoint& screen) const {
  return TPoint(screen.x + mRecord.scroll.x - mRecord.origin.x, screen.y + mRecord.scroll.y - mRecord.origin.y);
}

void TView::apply() {
  const int left = mRecord.origin.x + mRecord.scroll.x;
  const int top = mRecord.origin.y + mRecord.scroll.y;
  // Right and bottom are inclusive, hence the -1.
  mRecord.visibleRect = TRect(left, top, left + mRecord.viewWidth - 1, top + mRecord.viewHeight - 1);
  gCurrentView = mRecord;
}
