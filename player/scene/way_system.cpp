// The way system: borders and way points of a screen, planning a way and
// walking it.  Walking is single precision; the file is compiled without
// contracting multiply and add so that positions are the same everywhere.
#include "player/scene/way_system.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "player/data/game_element_ids.h"
#include "player/scene/way_search.h"

namespace {

const TPoint kNoPoint(-1, -1);

const TPoint& positionOf(const TDataHandle& point) { return point.getPoint(kElemPointPosition); }

int64_t squaredDistance(const TPoint& a, const TPoint& b) {
  const int64_t dx = int64_t{a.x} - b.x;
  const int64_t dy = int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

// Walk borders are divided by any point whose x is the separator's.
bool endsPolygon(const TPoint& p) { return p.x == kPolygonSeparator; }

bool contains(const std::vector<TDataHandle>& handles, const TDataHandle& handle) {
  return std::find(handles.begin(), handles.end(), handle) != handles.end();
}

// A walking position that lies on a whole point, as that point.
bool wholePoint(const TPointF& p, TPoint& whole) {
  if (!(std::abs(p.x) < 1e9f && std::abs(p.y) < 1e9f) || p.x != std::floor(p.x) || p.y != std::floor(p.y)) {
    return false;
  }
  whole = TPoint(static_cast<int>(p.x), static_cast<int>(p.y));
  return true;
}

bool samePlace(const TPoint& a, const TPoint& b) { return a == b; }
bool samePlace(const TPoint& a, const TPointF& b) { return b == a; }

double squaredDistance(const TPoint& a, const TPointF& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return dx * dx + dy * dy;
}

// The point of the edge a-b nearest to p.
void nearestOnEdge(const TPolygonEdge& a, const TPolygonEdge& b, const TPointF& p, double& x, double& y) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double length = dx * dx + dy * dy;
  const double t = length > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
  x = a.x + t * dx;
  y = a.y + t * dy;
}

}  // namespace

bool TWaySystem::placeOnScreen(const TDataHandle& screen, const TPoint& position, int rows) {
  TDataList points;
  screen.getLinks(kElemScreenPoints, kSortByOrder, points);
  const bool hasBorders = setScreen(screen);
  setPoints(points, position);
  buildScaleTable(rows);
  return hasBorders;
}

bool TWaySystem::setScreen(const TDataHandle& screen) {
  mScreen = screen;
  return screen.getListSize(kElemScreenBorderPoints) > 2;
}

void TWaySystem::setPoints(const TDataList& points, const TPoint& position) {
  mPoints.assign(points);
  mWay.clear();
  mIndex = 0;
  mOnPoint = false;
  for (const TDataListEntry& entry : mPoints.entries()) {
    if (positionOf(entry.handle) == position) {
      mWay.push_back(entry.handle);
      mOnPoint = true;
      break;
    }
  }
  buildBorders();
  mWalkerSide.reset();
  holdSide(TPointF(static_cast<float>(position.x), static_cast<float>(position.y)));
}

void TWaySystem::holdSide(const TPointF& position) {
  // A walk along a line leaves its floats a hair off either side of it:
  // there the side stays the one the person came from.
  constexpr double kHair = 1e-3;
  const TBorderPlace place = placeAmongBorders(mBorders, finePoint(position));
  if (place == TBorderPlace::onLine) return;
  for (size_t i = 1; i < mBorders.size(); ++i) {
    if (mBorders[i].startsPolygon) continue;
    double x = 0.0;
    double y = 0.0;
    nearestOnEdge(mBorders[i - 1], mBorders[i], position, x, y);
    if (std::hypot(x - position.x, y - position.y) < kHair) return;
  }
  mWalkerSide = place;
}

void TWaySystem::buildBorders() {
  mBorders.clear();
  mFloor.reset();
  std::vector<TPoint> points;
  // Fewer than three points make no border.
  if (mScreen.getPointList(kElemScreenBorderPoints, points) <= 2) return;
  appendPolygonEdges(points, endsPolygon, mBorders);
  // The floor is certain only where every way point off the lines stands
  // on it: one on the other side may as well mark the floor as the rest,
  // and a person taken to be off the floor would be walked off it.
  bool odd = false;
  bool even = false;
  for (const TDataListEntry& entry : mPoints.entries()) {
    const TBorderPlace place = placeAmongBorders(mBorders, positionOf(entry.handle));
    odd = odd || place == TBorderPlace::odd;
    even = even || place == TBorderPlace::even;
  }
  if (odd != even) mFloor = odd ? TBorderPlace::odd : TBorderPlace::even;
}

TDataHandle TWaySystem::nearestPoint(const TPoint& position) const {
  TDataHandle nearest;
  int64_t best = 0;
  for (const TDataListEntry& entry : mPoints.entries()) {
    const int64_t distance = squaredDistance(positionOf(entry.handle), position);
    if (nearest.isEmpty() || distance < best) {
      nearest = entry.handle;
      best = distance;
    }
  }
  return nearest;
}

bool TWaySystem::crossesBorder(const TPoint& from, const TPoint& to) const {
  // An edge wholly beside the segment's bounding box cannot cross it.
  const int left = std::min(from.x, to.x);
  const int right = std::max(from.x, to.x);
  const int top = std::min(from.y, to.y);
  const int bottom = std::max(from.y, to.y);
  bool touches = false;
  for (size_t i = 1; i < mBorders.size(); ++i) {
    const TPolygonEdge& end = mBorders[i];
    if (end.startsPolygon) continue;
    const TPolygonEdge& start = mBorders[i - 1];
    if (std::max(start.x, end.x) < left || std::min(start.x, end.x) > right || std::max(start.y, end.y) < top ||
        std::min(start.y, end.y) > bottom) {
      continue;
    }
    const int startSide = orientation(from.x, from.y, to.x, to.y, start.x, start.y);
    const int endSide = orientation(from.x, from.y, to.x, to.y, end.x, end.y);
    // Wholly on one side of the segment's line: neither crossed nor met.
    if (startSide * endSide == 1) continue;
    const int fromSide = orientation(start.x, start.y, end.x, end.y, from.x, from.y);
    const int toSide = orientation(start.x, start.y, end.x, end.y, to.x, to.y);
    // A proper crossing, as segmentsIntersect finds it.
    if (startSide * endSide == -1 && fromSide * toSide == -1) return true;
    // On the other's line and inside both bounding boxes: on the other.
    const auto withinEdge = [&](const TPoint& p) {
      return std::min(start.x, end.x) <= p.x && p.x <= std::max(start.x, end.x) && std::min(start.y, end.y) <= p.y &&
             p.y <= std::max(start.y, end.y);
    };
    const auto withinWalk = [&](const TPolygonEdge& p) {
      return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
    };
    if ((startSide == 0 && withinWalk(start)) || (endSide == 0 && withinWalk(end)) ||
        (fromSide == 0 && withinEdge(from)) || (toSide == 0 && withinEdge(to))) {
      touches = true;
    }
  }
  // Only a segment that meets a border line may run through a border
  // without properly crossing an edge: through its corners, or from a
  // line to its far side.
  if (!touches) return false;
  std::vector<TBorderPlace> places;
  piecePlaces(mBorders, from, to, places);
  return piecesLeaveTheFloor(places);
}

void TWaySystem::holdSideOfLeg(const TPoint& from, const TPoint& to) {
  // A link between way points goes wherever it was drawn.
  if (mFloor) return;
  std::vector<TBorderPlace> places;
  piecePlaces(mBorders, from, to, places);
  if (places.empty() || std::any_of(places.begin(), places.end(), [&](TBorderPlace p) { return p != places[0]; })) {
    return;
  }
  mWalkerSide = places[0];
}

bool TWaySystem::piecesLeaveTheFloor(const std::vector<TBorderPlace>& places) const {
  const std::optional<TBorderPlace> side = mFloor ? mFloor : mWalkerSide;
  if (side) {
    return std::any_of(places.begin(), places.end(), [&](TBorderPlace place) { return place != *side; });
  }
  return std::find(places.begin(), places.end(), TBorderPlace::even) != places.end() &&
         std::find(places.begin(), places.end(), TBorderPlace::odd) != places.end();
}

bool TWaySystem::crossesBorder(const TPointF& from, const TPoint& to) const {
  TPoint whole;
  if (wholePoint(from, whole)) return crossesBorder(whole, to);
  return crossesFromFine(finePoint(from), finePoint(to));
}

// The rules of the whole-point test, on fine points.
bool TWaySystem::crossesFromFine(const TFinePoint& from, const TFinePoint& to) const {
  const TBorderMeeting meeting = meetBorders(mBorders, from, to);
  if (meeting.crossings > 0) return true;
  if (meeting.touches == 0) return false;
  std::vector<TBorderPlace> places;
  piecePlaces(mBorders, from, to, places);
  return piecesLeaveTheFloor(places);
}

bool TWaySystem::isOffTheFloor(const TPoint& point) const {
  if (!mFloor) return false;
  const TBorderPlace place = placeAmongBorders(mBorders, point);
  return place != TBorderPlace::onLine && place != *mFloor;
}

bool TWaySystem::isOffTheFloor(const TPointF& point) const {
  if (!mFloor) return false;
  const TBorderPlace place = placeAmongBorders(mBorders, finePoint(point));
  return place != TBorderPlace::onLine && place != *mFloor;
}

TDataHandle TWaySystem::nearestReachablePoint(const TPoint& from, std::vector<TDataHandle>& inSight) const {
  return nearestInSight(from, inSight);
}

TDataHandle TWaySystem::nearestReachablePoint(const TPointF& from, std::vector<TDataHandle>& inSight) const {
  TPoint whole;
  if (wholePoint(from, whole)) return nearestInSight(whole, inSight);
  return nearestInSight(from, inSight);
}

template <typename TFrom>
TDataHandle TWaySystem::nearestInSight(const TFrom& from, std::vector<TDataHandle>& inSight) const {
  inSight.clear();
  TDataHandle nearest;
  decltype(squaredDistance(TPoint(), from)) best = 0;
  for (const TDataListEntry& entry : mPoints.entries()) {
    const TPoint& position = positionOf(entry.handle);
    if (crossesBorder(from, position)) continue;
    inSight.push_back(entry.handle);
    const auto distance = squaredDistance(position, from);
    if (nearest.isEmpty() || distance < best) {
      nearest = entry.handle;
      best = distance;
    }
  }
  return nearest;
}

TDataHandle TWaySystem::nearestPointSeeing(const TPoint& destination) const {
  std::vector<TDataHandle> seeing;
  return nearestReachablePoint(destination, seeing);
}

bool TWaySystem::findWayBack(const TPointF& from, TPoint& entry) const {
  if (!isOffTheFloor(from)) return false;
  const TFinePoint start = finePoint(from);
  // The edges by their distance from the start; the entry lies near the
  // nearest point of one of them, a few pixels round it.
  std::vector<std::pair<double, TPointF>> nearestOnEdges;
  for (size_t i = 1; i < mBorders.size(); ++i) {
    if (mBorders[i].startsPolygon) continue;
    double x = 0.0;
    double y = 0.0;
    nearestOnEdge(mBorders[i - 1], mBorders[i], from, x, y);
    const TPointF nearest(static_cast<float>(x), static_cast<float>(y));
    nearestOnEdges.emplace_back(std::hypot(nearest.x - from.x, nearest.y - from.y), nearest);
  }
  // Edges as near as each other in their list order.
  std::stable_sort(nearestOnEdges.begin(), nearestOnEdges.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  constexpr int kAround = 2;
  bool found = false;
  double best = 0.0;
  // A nearer whole point on the floor that is reached crossing one edge
  // and meeting no other line.
  const auto consider = [&](const TPoint& candidate) {
    const double away = std::sqrt(squaredDistance(candidate, from));
    if ((found && away >= best) || placeAmongBorders(mBorders, candidate) != *mFloor) return;
    const TBorderMeeting meeting = meetBorders(mBorders, start, finePoint(candidate));
    if (meeting.crossings != 1 || meeting.touches != 0) return;
    entry = candidate;
    best = away;
    found = true;
  };
  for (const auto& [distance, nearest] : nearestOnEdges) {
    // Every point round a farther edge lies further than the best one.
    if (found && distance - 2.0 * (kAround + 1) > best) break;
    const int cx = static_cast<int>(std::floor(nearest.x));
    const int cy = static_cast<int>(std::floor(nearest.y));
    for (int y = cy - kAround; y <= cy + kAround + 1; ++y) {
      for (int x = cx - kAround; x <= cx + kAround + 1; ++x) consider(TPoint(x, y));
    }
  }
  if (found) return true;
  // Where no whole point near a line will do (in a narrow corner), a way
  // point on the floor may.
  for (const TDataListEntry& point : mPoints.entries()) consider(positionOf(point.handle));
  return found;
}

void TWaySystem::searchWay(const TDataHandle& p) {
  TWaySearch search(mTargetPoint, mBestLength);
  search.run(p, mRunningLength);
  if (!search.found()) return;
  mBestLength = search.bestLength();
  mWay = search.way();
}

bool TWaySystem::findWay(const TDataHandle& targetPoint, const TPoint& from, const TPoint& destination) {
  return planWay(targetPoint, from, destination);
}

bool TWaySystem::findWay(const TDataHandle& targetPoint, const TPointF& from, const TPoint& destination) {
  TPoint whole;
  if (wholePoint(from, whole)) return planWay(targetPoint, whole, destination);
  return planWay(targetPoint, from, destination);
}

template <typename TStart>
bool TWaySystem::planWay(const TDataHandle& targetPoint, const TStart& from, const TPoint& destination) {
  mBestLength = -1;
  mRunningLength = 0;
  mTargetPoint = targetPoint;
  gWayTargetPosition = positionOf(targetPoint);
  mLegActive = false;
  TDataHandle previous;
  if (mWay.size() > 1 && mIndex > 0 && static_cast<size_t>(mIndex) <= mWay.size()) previous = mWay[mIndex - 1];
  mDirect = false;

  // On a way point only while there is one at the index: a fresh way
  // system stands nowhere yet.
  const bool startOnPoint = mOnPoint && mIndex >= 0 && static_cast<size_t>(mIndex) < mWay.size();
  if (!startOnPoint) {
    std::vector<TDataHandle> inSight;
    const TDataHandle start = nearestReachablePoint(from, inSight);
    if (inSight.empty()) return false;
    mWay.clear();
    searchWay(start);
    if (!mWay.empty()) {
      // Begin at the farthest way point along the way that the start
      // position sees.
      if (inSight.size() > 1 && mWay.size() > 1) {
        size_t farthest = 0;
        for (size_t j = 1; j < mWay.size(); ++j) {
          if (contains(inSight, mWay[j])) farthest = j;
        }
        mWay.erase(mWay.begin(), mWay.begin() + static_cast<std::ptrdiff_t>(farthest));
      }
      if (samePlace(positionOf(mWay.front()), from)) mWay.erase(mWay.begin());
    }
  } else {
    const TDataHandle start = mWay[static_cast<size_t>(mIndex)];
    mWay.clear();
    searchWay(start);
    // Heading back to the point just left: turn straight back.
    if (mWay.size() > 1 && !previous.isEmpty() && mWay[1] == previous) mWay.erase(mWay.begin());
  }
  mIndex = 0;

  const bool singlePointAtStart = mWay.size() == 1 && samePlace(positionOf(mWay.front()), from);
  if (destination.x != -1 && destination.y != -1) {
    if (mWay.empty()) {
      mEndsAtPoint = false;
      return false;
    }
    mEndsAtPoint = true;
    for (size_t i = 0; i < mWay.size(); ++i) {
      if (i > 0) holdSideOfLeg(positionOf(mWay[i - 1]), positionOf(mWay[i]));
      if (crossesBorder(positionOf(mWay[i]), destination)) continue;
      mWay.resize(i + 1);
      mEndsAtPoint = false;
      mDirectDestination = destination;
      break;
    }
    return !(startOnPoint && mWay.size() == 1 && samePlace(positionOf(mWay.front()), from));
  }
  if (startOnPoint && (mWay.empty() || singlePointAtStart)) return false;
  mEndsAtPoint = true;
  return !mWay.empty();
}

void TWaySystem::setDestination(const TPoint& point) {
  mOnPoint = false;
  mEndsAtPoint = false;
  mDirect = true;
  mDirectDestination = point;
  mWay.clear();
  mIndex = 0;
  mLegActive = false;
}

bool TWaySystem::advance(TPointF& position, int& angle, float distance) {
  // Nothing to walk to: already there.
  if (!mDirect && (mIndex < 0 || static_cast<size_t>(mIndex) >= mWay.size())) return true;
  const int lastIndex = static_cast<int>(mWay.size()) - 1;
  TPoint target = mDirect ? mDirectDestination : positionOf(mWay[static_cast<size_t>(mIndex)]);
  bool passedPoint = false;
  if (position == target) {
    passedPoint = true;
    if (mIndex < lastIndex) {
      ++mIndex;
      mOnPoint = true;
      target = positionOf(mWay[static_cast<size_t>(mIndex)]);
    }
  }

  const float dx = static_cast<float>(target.x) - position.x;
  const float dy = static_cast<float>(target.y) - position.y;
  if (passedPoint || !mLegActive) angle = angleOf(dx, dy);
  const float length = std::sqrt(dx * dx + dy * dy);
  const float factor = length <= 0.0f ? 0.0f : distance / length;
  position.x = position.x + dx * factor;
  position.y = position.y + dy * factor;

  const float tx = static_cast<float>(target.x);
  const float ty = static_cast<float>(target.y);
  const bool reached = (dx > 0.0f && position.x >= tx) || (dx < 0.0f && position.x <= tx) ||
                       (dy > 0.0f && position.y >= ty) || (dy < 0.0f && position.y <= ty) ||
                       (dx == 0.0f && dy == 0.0f);
  if (!reached) {
    mLegActive = true;
    return false;
  }
  position = target;
  if (mIndex < lastIndex) {
    mLegActive = true;
    return false;
  }
  if (mEndsAtPoint) {
    mOnPoint = true;
    return true;
  }
  if (position == mDirectDestination) return true;
  // The last way point is reached; the straight tail follows.
  mOnPoint = false;
  mDirect = true;
  mLegActive = false;
  return false;
}

TPoint TWaySystem::getDestination() const {
  if (!mEndsAtPoint) return mDirectDestination;
  return mWay.empty() ? kNoPoint : positionOf(mWay.back());
}
