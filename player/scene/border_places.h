#pragma once
#include <cstdint>
#include <vector>

#include "player/files/geometry.h"
#include "player/scene/element.h"

// Where points and the pieces of a segment lie among walk border polygons:
// inside an even or an odd number of them, or on a border line.  Exact
// integer arithmetic on fine points, which hold whole pixels and walking
// positions alike, and the middles of segments between them.
enum class TBorderPlace { even, odd, onLine };

// A point in 2^-25 pixel: whole points exactly, float positions to 2^-24
// pixel (exactly from half a pixel away from 0 on), and the middle of two
// such points exactly.
struct TFinePoint {
  int64_t x;
  int64_t y;
  bool operator==(const TFinePoint& other) const { return x == other.x && y == other.y; }
};
TFinePoint finePoint(const TPoint& point);
TFinePoint finePoint(const TPointF& point);

TBorderPlace placeAmongBorders(const std::vector<TPolygonEdge>& borders, const TPoint& point);
TBorderPlace placeAmongBorders(const std::vector<TPolygonEdge>& borders, const TFinePoint& point);

// The places of the pieces into which the border vertices lying on the
// segment from-to cut it, ends left out, each taken at its middle.  Pieces
// that run along a border line are left out; with no vertex on it the
// whole segment is one piece.
void piecePlaces(const std::vector<TPolygonEdge>& borders, const TPoint& from, const TPoint& to,
                 std::vector<TBorderPlace>& places);
void piecePlaces(const std::vector<TPolygonEdge>& borders, const TFinePoint& from, const TFinePoint& to,
                 std::vector<TBorderPlace>& places);

// How the segment from-to meets the border lines.
struct TBorderMeeting {
  // Edges it properly crosses.
  int crossings = 0;
  // Edges it meets otherwise: an end on an edge, a vertex on the segment,
  // or running along one.
  int touches = 0;
};
TBorderMeeting meetBorders(const std::vector<TPolygonEdge>& borders, const TFinePoint& from, const TFinePoint& to);
