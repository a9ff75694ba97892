// The camera: a scroll target reached over some frames, or the followed
// person kept away from the view's edges.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "player/data/game_element_ids.h"
#include "player/game/action_part_commands.h"
#include "player/game/game_controller.h"
#include "player/scene/person.h"

namespace {

// A frame this long or longer was held up (a load, a video): the camera
// then moves one pixel instead of jumping.
constexpr int kLongFrame = 500;

int floorDivide(int value, int divisor) {
  const int quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// The rectangle the camera keeps in view: the person's picture, or its
// position while it shows none.
TRect followedRect(const TPerson& person) {
  const TRect rect = person.getSpriteRect();
  if (rect != TRect(-1, -1, -1, -1) && rect != TRect(0, 0, 0, 0)) return rect;
  const TPoint& at = person.getPosition();
  return TRect(at.x, at.y, at.x, at.y);
}

// Where the view may lie on one axis: from the scroll limits' near edge to
// their far edge, inside the world.  The clamping setters keep the camera
// there, so a target or a person beyond it is reached at its edge.
struct TScrollRange {
  float nearEdge;
  float farEdge;
};

TScrollRange columnsOf(const TRect& limits, int worldWidth) {
  return {static_cast<float>(std::max(limits.left, 0)), static_cast<float>(std::min(limits.right, worldWidth))};
}

TScrollRange rowsOf(const TRect& limits, int worldHeight) {
  return {static_cast<float>(std::max(limits.top, 0)), static_cast<float>(std::min(limits.bottom, worldHeight))};
}

// One axis of the camera following a person.
struct TFollowAxis {
  float scroll;
  float view;
  TScrollRange range;
  float margin;
  float half;  // of the view
  float nearEdge;  // the person's left or top
  float farEdge;   // its right or bottom
  float centre;
};

// The follow state of one axis after this frame: idle (0), moving back
// (back) or on (on); nearFirst tests the near edge first when idle.  A
// moving camera's new scroll position goes into scrollTo.  It stops when
// the person is centred or the scrollable area ends.
int followAxis(const TFollowAxis& axis, int state, int back, int on, bool nearFirst, float step, float& scrollTo) {
  const bool canGoOn = axis.range.farEdge > axis.view + axis.scroll;
  const bool canGoBack = axis.scroll > axis.range.nearEdge;
  if (state == 0) {
    const bool nearOn = canGoOn && axis.farEdge + axis.margin - axis.scroll > axis.view;
    const bool nearBack = canGoBack && axis.nearEdge - axis.margin - axis.scroll < 0.0f;
    if (nearFirst) {
      state = nearBack ? back : (nearOn ? on : 0);
    } else {
      state = nearOn ? on : (nearBack ? back : 0);
    }
  }
  if (state == on) {
    if (!(canGoOn && axis.centre + axis.half - axis.scroll > axis.view)) return 0;
    scrollTo = axis.scroll + step;
  } else if (state == back) {
    if (!(canGoBack && axis.centre - axis.half - axis.scroll < 0.0f)) return 0;
    scrollTo = axis.scroll - step;
  }
  return state;
}

}  // namespace

void TGameController::restartFrameClocks(float scrollSpeed) {
  mScrollSpeed = scrollSpeed;
  mScrollStopwatch.restart();
  mPersonSoundStopwatch.restart();
}

void TGameController::updateScrolling() {
  const bool personShown = isOnCurrentScreen(mCurrentPerson);
  if (mScreen.isMenu() || !(mScrollTargetPending || (!isMouseAtEdge() && personShown))) {
    mScrollStopwatch.restart();
    return;
  }
  const int elapsed = mScrollStopwatch.elapsed();
  const float step = elapsed > kLongFrame ? 1.0f : static_cast<float>(elapsed) * mScrollSpeed;
  if (mScrollTargetPending) {
    moveTowardsScrollTarget(step);
  } else if (mFollowCurrentPerson && isOnCurrentScreen(mFollowedPerson)) {
    // Without a speed the followed person is not chased backwards.
    followPerson(step > 0.0f ? step : 0.0f);
  }
  mScrollStopwatch.restart();
}

void TGameController::moveTowardsScrollTarget(float step) {
  const bool scrollable = mScreen.getRecord().getBool(kElemScreenScroll);
  if (mScrollSpeed <= 0.0f) {
    // No speed to move at: the camera is at the target at once.
    mScreen.setScrollX(static_cast<float>(mScrollTargetX));
    mScreen.setScrollY(static_cast<float>(mScrollTargetY));
    mScrollTargetPending = 0;
    mScreen.setScrollEnabled(scrollable);
    return;
  }
  int worldWidth = 0;
  int worldHeight = 0;
  getWorldSize(worldWidth, worldHeight);
  const float viewWidth = static_cast<float>(mScreen.getViewWidth());
  const float viewHeight = static_cast<float>(mScreen.getViewHeight());
  const TPointF scroll = mScreen.getScrollPositionF();
  const float targetX = static_cast<float>(mScrollTargetX);
  const float targetY = static_cast<float>(mScrollTargetY);
  // A target past the scrollable area is given up once the camera stands
  // at the area's edge.
  const TScrollRange columns = columnsOf(mScreen.getScrollLimits(), worldWidth);
  const TScrollRange rows = rowsOf(mScreen.getScrollLimits(), worldHeight);
  bool moving = false;
  if (columns.farEdge > viewWidth + scroll.x && targetX > scroll.x) {
    mScreen.setScrollX(scroll.x + step);
    moving = targetX > mScreen.getScrollPositionF().x;
  } else if (scroll.x > columns.nearEdge && targetX < scroll.x) {
    mScreen.setScrollX(scroll.x - step);
    moving = targetX < mScreen.getScrollPositionF().x;
  }
  if (rows.farEdge > viewHeight + scroll.y && targetY > scroll.y) {
    mScreen.setScrollY(scroll.y + step);
    moving = moving || targetY > mScreen.getScrollPositionF().y;
  } else if (scroll.y > rows.nearEdge && targetY < scroll.y) {
    mScreen.setScrollY(scroll.y - step);
    moving = moving || targetY < mScreen.getScrollPositionF().y;
  }
  if (!moving) {
    mScrollTargetPending = 0;
    mScreen.setScrollEnabled(scrollable);
  }
}

void TGameController::followPerson(float step) {
  int worldWidth = 0;
  int worldHeight = 0;
  getWorldSize(worldWidth, worldHeight);
  const int viewWidth = mScreen.getViewWidth();
  const int viewHeight = mScreen.getViewHeight();
  const TPointF scroll = mScreen.getScrollPositionF();
  const TRect rect = followedRect(*mFollowedPerson);
  // The camera starts when the person comes within a sixth of the view's
  // width (a sixteenth of its height) of an edge.
  const TFollowAxis horizontal{scroll.x,
                               static_cast<float>(viewWidth),
                               columnsOf(mScreen.getScrollLimits(), worldWidth),
                               static_cast<float>(viewWidth / 6),
                               static_cast<float>(viewWidth / 2),
                               static_cast<float>(rect.left),
                               static_cast<float>(rect.right),
                               static_cast<float>((rect.left + rect.right) / 2)};
  const TFollowAxis vertical{scroll.y,
                             static_cast<float>(viewHeight),
                             rowsOf(mScreen.getScrollLimits(), worldHeight),
                             static_cast<float>(floorDivide(viewHeight, 16)),
                             static_cast<float>(viewHeight / 2),
                             static_cast<float>(rect.top),
                             static_cast<float>(rect.bottom),
                             static_cast<float>((rect.top + rect.bottom) / 2)};
  float scrollTo = 0.0f;
  mHorizontalFollow = followAxis(horizontal, mHorizontalFollow, 1, 2, false, step, scrollTo);
  if (mHorizontalFollow != 0) mScreen.setScrollX(scrollTo);
  mVerticalFollow = followAxis(vertical, mVerticalFollow, 3, 4, true, step, scrollTo);
  if (mVerticalFollow != 0) mScreen.setScrollY(scrollTo);
}

void TGameController::applyScrollTarget() {
  mScreen.setScrollX(static_cast<float>(mScrollTargetX));
  mScreen.setScrollY(static_cast<float>(mScrollTargetY));
  if (mFollowCurrentPerson) scrollToCurrentPerson();
  mScrollTargetPending = 0;
}

void TGameController::setScrollTarget(const TPoint& point, bool centred) {
  mScrollTargetPending = 1;
  // An object's position may be any integer: the corner of a view centred
  // on one near the least integer is held at it.
  const auto corner = [centred](int at, int view) {
    if (!centred) return at;
    return static_cast<int>(std::max<int64_t>(int64_t{at} - view / 2, std::numeric_limits<int>::min()));
  };
  mScrollTargetX = corner(point.x, mScreen.getViewWidth());
  mScrollTargetY = corner(point.y, mScreen.getViewHeight());
}

void TGameController::setFollowPerson(TPerson* person) { mFollowedPerson = person; }

void TGameController::setFollowEnabled(bool enabled) { mFollowCurrentPerson = enabled ? 1 : 0; }

void TGameController::scrollToCurrentPerson() {
  if (!mCurrentPerson || !sameTarget(mCurrentPerson->getScreen(), mScreen.getRecord())) return;
  const TPoint position = mCurrentPerson->getPosition();
  if (position != TPoint(-1, -1)) {
    int width = 0;
    int height = 0;
    mCurrentPerson->getSpriteSize(width, height);
    mScreen.setScrollX(static_cast<float>(position.x - mScreen.getViewWidth() / 2));
    mScreen.setScrollY(static_cast<float>(position.y - height / 2 - mScreen.getViewHeight() / 2));
  }
  mHorizontalFollow = 0;
  mVerticalFollow = 0;
}
