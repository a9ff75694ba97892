#include "tests/scene/floor_walk.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "player/game/game_controller.h"
#include "player/scene/element.h"
#include "player/scene/person.h"
#include "tests/game/game_test_support.h"

namespace {

double distanceToSegment(double x, double y, const TPoint& a, const TPoint& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = dx * dx + dy * dy;
  double t = length > 0.0 ? ((x - a.x) * dx + (y - a.y) * dy) / length : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

std::string describe(const char* what, const TPointF& at) {
  std::ostringstream out;
  out.precision(9);
  out << what << " at (" << at.x << ", " << at.y << ")";
  return out.str();
}

}  // namespace

std::vector<TPoint> TFloorShape::borderPoints() const {
  std::vector<TPoint> points;
  for (const std::vector<TPoint>& polygon : mPolygons) {
    if (!points.empty()) points.emplace_back(kPolygonSeparator, kPolygonSeparator);
    points.insert(points.end(), polygon.begin(), polygon.end());
  }
  return points;
}

bool TFloorShape::inside(double x, double y) const {
  bool odd = false;
  for (const std::vector<TPoint>& polygon : mPolygons) {
    for (size_t i = 0; i < polygon.size(); ++i) {
      const TPoint& a = polygon[i];
      const TPoint& b = polygon[(i + 1) % polygon.size()];
      if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y)) odd = !odd;
    }
  }
  return odd;
}

double TFloorShape::distanceToLines(double x, double y) const {
  double nearest = INFINITY;
  for (const std::vector<TPoint>& polygon : mPolygons) {
    for (size_t i = 0; i < polygon.size(); ++i) {
      nearest = std::min(nearest, distanceToSegment(x, y, polygon[i], polygon[(i + 1) % polygon.size()]));
    }
  }
  return nearest;
}

bool TFloorShape::segmentOnFloor(const TPointF& from, const TPointF& to) const {
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(to.y) - from.y;
  const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) * 4.0)));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    if (!onFloor(from.x + dx * t, from.y + dy * t)) return false;
  }
  return true;
}

TFloorWalkWatch::TFloorWalkWatch(const TFloorShape& floor, TGameController& game, TPerson& person)
    : mFloor(floor), mGame(game), mPerson(person) {
  placed();
}

void TFloorWalkWatch::placed(bool straightBack) {
  mStraightBack = straightBack;
  mLast = mPerson.getExactPosition();
  mGettingBack = mFloor.offFloor(mLast.x, mLast.y);
  mBackFrom = mLast;
  mBackMoving = false;
}

bool TFloorWalkWatch::frame(int milliseconds) {
  GameTestEnvironment::advance(static_cast<uint32_t>(milliseconds));
  mGame.update();
  ++mFrames;
  const TPointF now = mPerson.getExactPosition();
  const bool fine = check(mLast, now);
  mLast = now;
  return fine;
}

bool TFloorWalkWatch::walkOut(int milliseconds, int limit) {
  for (int i = 0; i < limit && mPerson.isWalking(); ++i) {
    if (!frame(milliseconds)) return false;
  }
  if (!mPerson.isWalking()) return true;
  mFault = describe("still walking after the frames", mLast);
  return false;
}

bool TFloorWalkWatch::check(const TPointF& from, const TPointF& to) {
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(to.y) - from.y;
  const double length = std::hypot(dx, dy);
  if (mGettingBack && mStraightBack && length > 0.0) {
    // The way back is one straight stretch from where the person was put.
    const double bx = static_cast<double>(to.x) - mBackFrom.x;
    const double by = static_cast<double>(to.y) - mBackFrom.y;
    if (!mBackMoving) {
      mBackMoving = true;
      mBackDx = bx;
      mBackDy = by;
    }
    const double reach = std::hypot(mBackDx, mBackDy);
    if (reach > 0.0 && std::abs(bx * mBackDy - by * mBackDx) / reach > 0.01) {
      mFault = describe("the way back onto the floor bends", to);
      return false;
    }
  }
  // Samples a quarter pixel apart along the move, ends included.
  const int steps = std::max(1, static_cast<int>(std::ceil(length * 4.0)));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double x = from.x + dx * t;
    const double y = from.y + dy * t;
    if (mGettingBack) {
      if (mFloor.inside(x, y) && mFloor.distanceToLines(x, y) > TFloorShape::kTolerance) mGettingBack = false;
      continue;
    }
    if (!mFloor.onFloor(x, y)) {
      mFault = describe("the walk left the floor", TPointF(static_cast<float>(x), static_cast<float>(y)));
      return false;
    }
  }
  return true;
}
