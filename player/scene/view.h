#pragma once
#include "player/files/geometry.h"
#include "player/graphics/current_view.h"

// One drawable layer of the game window with a scrolling camera: a world
// of some size shown behind a window rectangle.  Before a layer draws,
// apply() publishes its record in gCurrentView, which sprites read.
class TView {
 public:
  TView() = default;
  virtual ~TView() = default;

  virtual void draw() = 0;

  // View size and world size := (w, h), origin and scroll 0.
  void setSize(int width, int height);
  void setWorldSize(int width, int height);
  void setRect(int x, int y, int width, int height);
  const TPoint& getOrigin() const { return mRecord.origin; }
  void getSize(int& width, int& height) const {
    width = mRecord.viewWidth;
    height = mRecord.viewHeight;
  }
  int getViewWidth() const { return mRecord.viewWidth; }
  int getViewHeight() const { return mRecord.viewHeight; }
  int getWorldWidth() const { return mRecord.worldWidth; }
  int getWorldHeight() const { return mRecord.worldHeight; }
  const TRect& getScrollLimits() const { return mRecord.scrollLimits; }
  // Limits outside the world are replaced by the world's edges; the scroll
  // position is clamped again.
  void setScrollLimits(int left, int top, int right, int bottom);

  // Clamped into [left limit, right limit - view width] (upper bound first).
  void setScrollX(float x);
  void setScrollY(float y);
  // Without clamping.
  void setScrollPosition(const TPoint& point);
  const TPoint& getScrollPosition() const { return mRecord.scroll; }
  const TPointF& getScrollPositionF() const { return mScrollF; }

  void setVisible(bool visible) { mVisible = visible; }
  bool isVisible() const { return mVisible; }
  void setScrollEnabled(bool enabled) { mScrollEnabled = enabled; }
  bool isScrollEnabled() const { return mScrollEnabled; }

  TPoint toWorld(const TPoint& screen) const;
  void apply();
  const TViewRecord& record() const { return mRecord; }

 private:
  bool mVisible = true;
  bool mScrollEnabled = false;
  // The world size starts at 0, so a clamp before any size is set has a
  // defined world to clamp into.
  TViewRecord mRecord{TPoint(-1, -1), TPoint(-1, -1), -1, -1, 0, 0, TRect(-1, -1, -1, -1), TRect(0, 0, 0, 0)};
  TPointF mScrollF{0.0f, 0.0f};
};
