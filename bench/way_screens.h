#pragma once
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"

class TGameBuilder;

// One planned walk: a person at from asked to walk to destination, through
// the way point nearest to it.
struct TWayWalk {
  TPoint from;
  TDataHandle target;
  TPoint destination;
};

// A screen with way points and walk borders, and walks to plan on it.
struct TWayScreen {
  TDataHandle screen;
  std::vector<TDataHandle> points;
  std::vector<TWayWalk> walks;
};

// A screen as a game maker draws one, 1280 x 720: a walkable area inside a
// jagged outline, three obstacles in it (together borderVertices vertices),
// way points scattered over the area, each linked to its three nearest
// points in sight, and walks that cannot go straight.  The same arguments
// always give the same screen.
TWayScreen buildSceneryScreen(TGameBuilder& game, int wayPoints, int borderVertices, unsigned seed);

// k x k way points 40 pixels apart, each linked to its four neighbours, no
// borders; one walk from a corner point to the opposite corner point.
TWayScreen buildGridScreen(TGameBuilder& game, int k);

// A row of n diamonds: each way point on the row reaches the next one over
// either of two points, above and below, at the same distance; one walk
// along the row.  Every one of the 2^n ways is as long as the shortest, so
// a bound on the running length alone cuts each only at its last leg.
TWayScreen buildDiamondRowScreen(TGameBuilder& game, int n);
