#include "player/scene/border_places.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

using THalfPoint = TFinePoint;

constexpr int kFineShift = 25;

THalfPoint half(int x, int y) { return {int64_t{x} * (int64_t{1} << kFineShift), int64_t{y} * (int64_t{1} << kFineShift)}; }

// Sign of (b - a) x (c - a); 128-bit products, so that any coordinates of
// int size are exact.
int side(const THalfPoint& a, const THalfPoint& b, const THalfPoint& c) {
  const __int128 cross =
      static_cast<__int128>(b.x - a.x) * (c.y - a.y) - static_cast<__int128>(b.y - a.y) * (c.x - a.x);
  return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

bool between(int64_t v, int64_t a, int64_t b) { return std::min(a, b) <= v && v <= std::max(a, b); }

// p on the closed segment a-b.
bool onSegment(const THalfPoint& a, const THalfPoint& b, const THalfPoint& p) {
  return side(a, b, p) == 0 && between(p.x, a.x, b.x) && between(p.y, a.y, b.y);
}

// Calls edge(start, end) for every border edge; no edge joins two polygons.
template <typename TEdge>
void forEachEdge(const std::vector<TPolygonEdge>& borders, TEdge edge) {
  for (size_t i = 1; i < borders.size(); ++i) {
    if (borders[i].startsPolygon) continue;
    edge(half(borders[i - 1].x, borders[i - 1].y), half(borders[i].x, borders[i].y));
  }
}

TBorderPlace placeOf(const std::vector<TPolygonEdge>& borders, const THalfPoint& p) {
  bool onLine = false;
  bool inside = false;
  forEachEdge(borders, [&](const THalfPoint& a, const THalfPoint& b) {
    if (onLine) return;
    if (onSegment(a, b, p)) {
      onLine = true;
      return;
    }
    // Even-odd: edges that a ray from p to the right crosses, each counted
    // over its half-open span of rows.
    if ((a.y > p.y) != (b.y > p.y)) {
      const int s = side(a, b, p);
      if (b.y > a.y ? s > 0 : s < 0) inside = !inside;
    }
  });
  if (onLine) return TBorderPlace::onLine;
  return inside ? TBorderPlace::odd : TBorderPlace::even;
}

}  // namespace

TFinePoint finePoint(const TPoint& point) { return half(point.x, point.y); }

// Rounded to an even count of fine units, so that the middle of two points
// is exact.
TFinePoint finePoint(const TPointF& point) {
  const auto fine = [](float v) { return std::llround(std::ldexp(static_cast<double>(v), kFineShift - 1)) * 2; };
  return {fine(point.x), fine(point.y)};
}

TBorderPlace placeAmongBorders(const std::vector<TPolygonEdge>& borders, const TPoint& point) {
  return placeOf(borders, half(point.x, point.y));
}

TBorderPlace placeAmongBorders(const std::vector<TPolygonEdge>& borders, const TFinePoint& point) {
  return placeOf(borders, point);
}

void piecePlaces(const std::vector<TPolygonEdge>& borders, const TPoint& from, const TPoint& to,
                 std::vector<TBorderPlace>& places) {
  piecePlaces(borders, finePoint(from), finePoint(to), places);
}

void piecePlaces(const std::vector<TPolygonEdge>& borders, const TFinePoint& a, const TFinePoint& b,
                 std::vector<TBorderPlace>& places) {
  places.clear();
  if (a == b) return;
  // Cut points ordered by how far along the segment they lie, measured on
  // its longer axis.
  const bool alongX = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
  const auto along = [&](const THalfPoint& p) {
    return alongX ? (p.x - a.x) * (b.x > a.x ? 1 : -1) : (p.y - a.y) * (b.y > a.y ? 1 : -1);
  };
  std::vector<std::pair<int64_t, THalfPoint>> cuts{{0, a}, {along(b), b}};
  for (const TPolygonEdge& vertex : borders) {
    const THalfPoint v = half(vertex.x, vertex.y);
    if (onSegment(a, b, v)) cuts.emplace_back(along(v), v);
  }
  std::sort(cuts.begin(), cuts.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  for (size_t i = 1; i < cuts.size(); ++i) {
    if (cuts[i].first == cuts[i - 1].first) continue;
    const THalfPoint middle{(cuts[i - 1].second.x + cuts[i].second.x) / 2,
                            (cuts[i - 1].second.y + cuts[i].second.y) / 2};
    const TBorderPlace place = placeOf(borders, middle);
    if (place != TBorderPlace::onLine) places.push_back(place);
  }
}

TBorderMeeting meetBorders(const std::vector<TPolygonEdge>& borders, const TFinePoint& from, const TFinePoint& to) {
  TBorderMeeting meeting;
  forEachEdge(borders, [&](const THalfPoint& a, const THalfPoint& b) {
    const int startSide = side(from, to, a);
    const int endSide = side(from, to, b);
    if (startSide * endSide == 1) return;
    const int fromSide = side(a, b, from);
    const int toSide = side(a, b, to);
    if (fromSide * toSide == 1) return;
    if (startSide * endSide == -1 && fromSide * toSide == -1) {
      ++meeting.crossings;
      return;
    }
    // On one line: they meet where their spans overlap.
    if (startSide == 0 && endSide == 0 && from != to) {
      const bool alongX = std::llabs(to.x - from.x) >= std::llabs(to.y - from.y);
      const auto at = [&](const THalfPoint& p) { return alongX ? p.x : p.y; };
      if (std::max(std::min(at(a), at(b)), std::min(at(from), at(to))) >
          std::min(std::max(at(a), at(b)), std::max(at(from), at(to)))) {
        return;
      }
    }
    ++meeting.touches;
  });
  return meeting;
}
