#pragma once
#include <vector>

#include "player/files/geometry.h"

class TDataList;

// Turns a ring of Point records, each linked to its two neighbours through
// PointRelations, into the positions of an outline, walking from the first
// record with exactly two relations.  The records walked are taken out of
// the list, so calling again takes the next ring.  False when the list
// held no ring of more than one point.  Ends for every input: a walk stops
// at a record it has already taken and after as many steps as the list
// had records.
bool buildPolygonFromPoints(TDataList& points, std::vector<TPoint>& out);
