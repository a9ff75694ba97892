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

bool buildPolygonBorder(const std::vector<TPoint>& points, TRect& rect, std::vector<TPolygonEdge>& edges,
                        TPoint& innerPoint) {
  std::vector<TPoint> corners;
  for (const TPoint& p : points) {
    if (!isSeparator(p)) corners.push_back(p);
  }
  if (corners.size() < 3) return false;

  // The rectangle starts at the first real point: a leading separator is
  // no corner of it.
  rect = TRect(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
  for (const TPoint& p : corners) {
    rect.left = std::min(rect.left, p.x);
    rect.top = std::min(rect.top, p.y);
    rect.right = std::max(rect.right, p.x);
    rect.bottom = std::max(rect.bottom, p.y);
  }

  edges.clear();
  appendPolygonEdges(points, isSeparator, edges);

  // A point near the second corner that lies inside: an odd number of
  // crossings from a point outside every polygon.
  innerPoint = TPoint(-1, -1);
  const TPoint outside(std::min(-1, rect.left - 1), std::min(-1, rect.top - 1));
  const TPoint& p0 = corners[0];
  const TPoint& p1 = corners[1];
  const TPoint& p2 = corners[2];
  for (int x = p1.x - 3; x <= p1.x + 3; ++x) {
    for (int y = p1.y - 3; y <= p1.y + 3; ++y) {
      const TPoint candidate(x, y);
      if (countBorderCrossings(edges, outside, candidate) % 2 == 1 &&
          orientation(p1.x, p1.y, p0.x, p0.y, x, y) != 0 && orientation(p1.x, p1.y, p2.x, p2.y, x, y) != 0 &&
          !liesOnBorder(edges, candidate)) {
        innerPoint = candidate;
        return true;
      }
    }
  }
  return true;
}

int countBorderCrossings(const std::vector<TPolygonEdge>& edges, const TPoint& a, const TPoint& b) {
  int count = 0;
  for (size_t i = 1; i < edges.size(); ++i) {
    const TPolygonEdge& to = edges[i];
    if (to.startsPolygon) continue;
    const TPolygonEdge& from = edges[i - 1];
    if (onPositiveSide(a, b, from) == onPositiveSide(a, b, to)) continue;
    // The edge passes the line a-b; it counts when its own line parts a
    // from b.
    if (orientation(from.x, from.y, to.x, to.y, a.x, a.y) * orientation(from.x, from.y, to.x, to.y, b.x, b.y) < 0) {
      ++count;
    }
  }
  return count;
}

bool liesOnBorder(const std::vector<TPolygonEdge>& edges, const TPoint& p) {
  for (size_t i = 1; i < edges.size(); ++i) {
    const TPolygonEdge& to = edges[i];
    if (to.startsPolygon) continue;
    const TPolygonEdge& from = edges[i - 1];
    if (orientation(from.x, from.y, to.x, to.y, p.x, p.y) != 0) continue;
    if (std::min(from.x, to.x) <= p.x && p.x <= std::max(from.x, to.x) && std::min(from.y, to.y) <= p.y &&
        p.y <= std::max(from.y, to.y)) {
      return true;
    }
  }
  return false;
}

bool borderContains(const TRect& rect, const std::vector<TPolygonEdge>& edges, const TPoint& innerPoint,
                    const TPoint& p) {
  if (!rect.contains(p)) return false;
  if (edges.size() < 3) return true;
  // The border belongs to the polygon.
  if (liesOnBorder(edges, p)) return true;
  if (innerPoint == TPoint(-1, -1)) {
    // No inner point to count towards: count towards a point left of
    // every polygon instead (even-odd).
    return countBorderCrossings(edges, p, TPoint(rect.left - 1, p.y)) % 2 == 1;
  }
  return countBorderCrossings(edges, p, innerPoint) % 2 == 0;
}

void TElement::setPolygon(const std::vector<TPoint>& points) { buildPolygonBorder(points, mRect, mBorder, mInnerPoint); }

int TElement::crossingCount(const TPoint& a, const TPoint& b) const { return countBorderCrossings(mBorder, a, b); }

bool TElement::isOnBorder(const TPoint& p) const { return liesOnBorder(mBorder, p); }

bool TElement::containsPoint(const TPoint& p) const {
  return mActive && borderContains(mRect, mBorder, mInnerPoint, p);
}
