// Border polygons of elements and their hit test.
#include <algorithm>

#include "player/scene/element.h"
#include "player/scene/way_geometry.h"

namespace {

bool isSeparator(const TPoint& p) { return p.x == kPolygonSeparator && p.y == kPolygonSeparator; }

// Half-open side of the line a-b: a point on the line counts with the
// negative side.
bool onPositiveSide(const TPoint& a, const TPoint& b, const TPolygonEdge& v) {
  return orientation(a.x, a.y, b.x, b.y, v.x, v.y) > 0;
}

}  // namespace

void appendPolygonEdges(const std::vector<TPoint>& points, bool (*separates)(const TPoint&),
                        std::vector<TPolygonEdge>& edges) {
  bool startsNew = true;
  bool anyPolygon = false;
  bool lastBegan = false;
  TPoint first;
  for (const TPoint& p : points) {
    if (separates(p)) {
      startsNew = true;
      lastBegan = false;
      continue;
    }
    if (startsNew) {
      if (anyPolygon) edges.push_back({first.x, first.y, false});
      edges.push_back({p.x, p.y, true});
      first = p;
      anyPolygon = true;
      startsNew = false;
      lastBegan = true;
    } else {
      edges.push_back({p.x, p.y, false});
      lastBegan = false;
    }
  }
  if (anyPolygon && !lastBegan) edges.push_back({first.x, first.y, false});
}

void TElement::setPolygon(const std::vector<TPoint>& points) {
  std::vector<TPoint> corners;
  for (const TPoint& p : points) {
    if (!isSeparator(p)) corners.push_back(p);
  }
  if (corners.size() < 3) return;

  // The rectangle starts at the first real point: a leading separator is
  // no corner of it.
  mRect = TRect(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
  for (const TPoint& p : corners) {
    mRect.left = std::min(mRect.left, p.x);
    mRect.top = std::min(mRect.top, p.y);
    mRect.right = std::max(mRect.right, p.x);
    mRect.bottom = std::max(mRect.bottom, p.y);
  }

  mBorder.clear();
  appendPolygonEdges(points, isSeparator, mBorder);

  // A point near the second corner that lies inside: an odd number of
  // crossings from a point outside every polygon.
  mInnerPoint = TPoint(-1, -1);
  const TPoint outside(std::min(-1, mRect.left - 1), std::min(-1, mRect.top - 1));
  const TPoint& p0 = corners[0];
  const TPoint& p1 = corners[1];
  const TPoint& p2 = corners[2];
  for (int x = p1.x - 3; x <= p1.x + 3; ++x) {
    for (int y = p1.y - 3; y <= p1.y + 3; ++y) {
      const TPoint candidate(x, y);
      if (crossingCount(outside, candidate) % 2 == 1 && orientation(p1.x, p1.y, p0.x, p0.y, x, y) != 0 &&
          orientation(p1.x, p1.y, p2.x, p2.y, x, y) != 0 && !isOnBorder(candidate)) {
        mInnerPoint = candidate;
        return;
      }
    }
  }
}

int TElement::crossingCount(const TPoint& a, const TPoint& b) const {
  int count = 0;
  for (size_t i = 1; i < mBorder.size(); ++i) {
    const TPolygonEdge& to = mBorder[i];
    if (to.startsPolygon) continue;
    const TPolygonEdge& from = mBorder[i - 1];
    if (onPositiveSide(a, b, from) == onPositiveSide(a, b, to)) continue;
    // The edge passes the line a-b; it counts when its own line parts a
    // from b.
    if (orientation(from.x, from.y, to.x, to.y, a.x, a.y) * orientation(from.x, from.y, to.x, to.y, b.x, b.y) < 0) {
      ++count;
    }
  }
  return count;
}

bool TElement::isOnBorder(const TPoint& p) const {
  for (size_t i = 1; i < mBorder.size(); ++i) {
    const TPolygonEdge& to = mBorder[i];
    if (to.startsPolygon) continue;
    const TPolygonEdge& from = mBorder[i - 1];
    if (orientation(from.x, from.y, to.x, to.y, p.x, p.y) != 0) continue;
    if (std::min(from.x, to.x) <= p.x && p.x <= std::max(from.x, to.x) && std::min(from.y, to.y) <= p.y &&
        p.y <= std::max(from.y, to.y)) {
      return true;
    }
  }
  return false;
}

bool TElement::containsPoint(const TPoint& p) const {
  if (!mActive || !mRect.contains(p)) return false;
  if (mBorder.size() < 3) return true;
  // The border belongs to the polygon.
  if (isOnBorder(p)) return true;
  if (mInnerPoint == TPoint(-1, -1)) {
    // No inner point to count towards: count towards a point left of
    // every polygon instead (even-odd).
    return crossingCount(p, TPoint(mRect.left - 1, p.y)) % 2 == 1;
  }
  return crossingCount(p, mInnerPoint) % 2 == 0;
}
