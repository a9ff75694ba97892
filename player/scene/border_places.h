#pragma once
#include <vector>

#include "player/files/geometry.h"
#include "player/scene/element.h"

// Where points and the pieces of a segment lie among walk border polygons:
// inside an even or an odd number of them, or on a border line.  Exact
// integer arithmetic; middles of segments between whole points are exact
// too, being held in half pixels.
enum class TBorderPlace { even, odd, onLine };

TBorderPlace placeAmongBorders(const std::vector<TPolygonEdge>& borders, const TPoint& point);

// The places of the pieces into which the border vertices lying on the
// segment from-to cut it, ends left out, each taken at its middle.  Pieces
// that run along a border line are left out; with no vertex on it the
// whole segment is one piece.
void piecePlaces(const std::vector<TPolygonEdge>& borders, const TPoint& from, const TPoint& to,
                 std::vector<TBorderPlace>& places);
