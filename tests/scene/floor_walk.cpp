/*
 * Supplies the geometry and the expected results against which the walking tests judge a person's
 * moves. A floor shape answers whether a point or segment lies on the floor. The watch steps the
 * controller one frame at a time and passes each move, from the last position to the new one,
 * through those answers, keeping a text for the fault it finds. Separately, the planner works out
 * a walk from border crossings and a way search alone, and its result can then be tested leg by
 * leg against the same floor shape.
 */
#include "tests/scene/floor_walk.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/scene/element.h"
#include "player/scene/person.h"
#include "player/scene/way_geometry.h"
#include "player/scene/way_search.h"
#include "player/scene/way_system.h"
#include "tests/game/game_test_support.h"

namespace {

// Projects the point onto the segment and clamps the projection to its ends. Here length is the
// squared length, so no root is needed for t; when a and b coincide, t stays 0 and the distance to
// a is returned.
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
  // Nine significant digits tell any two floats apart, so a fault a hair off a line still shows.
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
      // Counts the edges to the right of the point. The uneven comparison counts a corner shared
      // by two edges once and skips level edges, so the divisor is never zero. With corners (200,
      // 300), (440, 300), (600, 470), (40, 470), the point (100, 385) has edges at x 120 and 520
      // to its right: two, so outside; (320, 385) has only the one at 520, so inside.
      if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y)) odd = !odd;
    }
  }
  return odd;
}

double TFloorShape::distanceToLines(double x, double y) const {
  // Without polygons this stays infinite, so every point is then off the floor.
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
  // A 10 pixel segment gets 40 steps and 41 samples; a zero length one still gets one step, which
  // keeps the division below valid.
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

// Must be called again before each new walk that is to be judged from its own start. The frame
// count and the fault text carry over.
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
  // Tested after the loop, so a person who stops in the very last allowed frame still passes.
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
    // The first move that covers any distance fixes the direction; later positions are measured
    // against that line.
    if (!mBackMoving) {
      mBackMoving = true;
      mBackDx = bx;
      mBackDy = by;
    }
    const double reach = std::hypot(mBackDx, mBackDy);
    // The cross product over the reach is the distance from the line in pixels. After a first move
    // of (3, 4), an offset of (6, 8.1) gives 0.3 / 5 = 0.06, which counts as a bend.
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
      // Touching a line is not enough to end the way back. Once it ends, the remaining samples of
      // this same move must already be on the floor.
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

namespace {

const TPoint& positionOf(const TDataHandle& point) { return point.getPoint(kElemPointPosition); }

bool properlyCrosses(const TWaySystem& way, const TPoint& from, const TPoint& to) {
  const std::vector<TPolygonEdge>& borders = way.getBorders();
  for (size_t i = 1; i < borders.size(); ++i) {
    // The stretch from one polygon's last entry to the next one's first is no border.
    if (borders[i].startsPolygon) continue;
    if (segmentsIntersect(from.x, from.y, to.x, to.y, borders[i - 1].x, borders[i - 1].y, borders[i].x, borders[i].y)) {
      return true;
    }
  }
  return false;
}

bool contains(const std::vector<TDataHandle>& handles, const TDataHandle& handle) {
  return std::find(handles.begin(), handles.end(), handle) != handles.end();
}

}  // namespace

TPlainWalk planPlainWalk(TWaySystem way, const TPoint& position, const TPoint& target) {
  TPlainWalk walk;
  if (position == target) return walk;
  if (!properlyCrosses(way, position, target)) {
    walk.walks = true;
    walk.end = target;
    return walk;
  }
  const TDataHandle targetPoint = way.nearestPoint(target);
  if (targetPoint.isEmpty()) return walk;
  // This global keeps its new value after the call, although way is only a copy.
  gWayTargetPosition = positionOf(targetPoint);
  const bool onPoint =
      way.isOnPoint() && way.getIndex() >= 0 && static_cast<size_t>(way.getIndex()) < way.getWay().size();
  TDataHandle previous;
  if (way.getWay().size() > 1 && way.getIndex() > 0) previous = way.getWay()[static_cast<size_t>(way.getIndex()) - 1];
  std::vector<TDataHandle> found;
  TDataHandle start;
  std::vector<TDataHandle> inSight;
  if (onPoint) {
    start = way.getWay()[static_cast<size_t>(way.getIndex())];
  } else {
    int64_t best = 0;
    for (const TDataListEntry& entry : way.getPoints().entries()) {
      const TPoint& at = positionOf(entry.handle);
      if (properlyCrosses(way, position, at)) continue;
      inSight.push_back(entry.handle);
      const int64_t dx = int64_t{at.x} - position.x;
      const int64_t dy = int64_t{at.y} - position.y;
      // The strict comparison keeps the earlier entry when two are equally near.
      if (start.isEmpty() || dx * dx + dy * dy < best) {
        start = entry.handle;
        best = dx * dx + dy * dy;
      }
    }
    if (inSight.empty()) return walk;
  }
  TWaySearch search(targetPoint, -1);
  search.run(start, 0);
  if (search.found()) found = search.way();
  if (!onPoint && !found.empty()) {
    // Skips ahead to the last point of the way in sight: with A and C visible, A, B, C, D becomes
    // C, D.
    if (inSight.size() > 1 && found.size() > 1) {
      size_t farthest = 0;
      for (size_t j = 1; j < found.size(); ++j) {
        if (contains(inSight, found[j])) farthest = j;
      }
      found.erase(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(farthest));
    }
    if (positionOf(found.front()) == position) found.erase(found.begin());
  }
  // Turning back to the point just come from needs no stop at the current one first.
  if (onPoint && found.size() > 1 && !previous.isEmpty() && found[1] == previous) found.erase(found.begin());
  if (found.empty()) return walk;
  walk.endsAtPoint = true;
  // Leaves the way at the first point that sees the target; if the second of three does, two
  // remain.
  for (size_t i = 0; i < found.size(); ++i) {
    if (properlyCrosses(way, positionOf(found[i]), target)) continue;
    found.resize(i + 1);
    walk.endsAtPoint = false;
    break;
  }
  // The direct line from here is already known to cross a border, so there is nowhere to go.
  if (onPoint && found.size() == 1 && positionOf(found.front()) == position) return walk;
  walk.walks = true;
  walk.way = found;
  walk.end = walk.endsAtPoint ? positionOf(found.back()) : target;
  return walk;
}

// Expects a plan whose walks is true, since otherwise end may still be (-1, -1).
bool plainWalkOnFloor(const TFloorShape& floor, const TPlainWalk& walk, const TPointF& start) {
  TPointF from = start;
  for (const TDataHandle& point : walk.way) {
    const TPointF to(static_cast<float>(positionOf(point).x), static_cast<float>(positionOf(point).y));
    if (!floor.segmentOnFloor(from, to)) return false;
    from = to;
  }
  return walk.endsAtPoint || floor.segmentOnFloor(from, TPointF(static_cast<float>(walk.end.x),
                                                                static_cast<float>(walk.end.y)));
}
