#pragma once
#include <cstdint>

// Integer geometry of borders and polygons, and the facing angle of a move.

// Sign of the cross product (b - a) x (c - a): 1 positive, -1 negative,
// 0 collinear.  Inline: the border tests call it for every edge.
inline int orientation(int ax, int ay, int bx, int by, int cx, int cy) {
  // 64-bit products: game coordinates far apart must not overflow.
  const int64_t cross = (int64_t{bx} - ax) * (int64_t{cy} - ay) - (int64_t{by} - ay) * (int64_t{cx} - ax);
  return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

// A proper crossing only: c and d strictly on opposite sides of the line
// a-b, and a and b strictly on opposite sides of the line c-d.  Touching
// an end point, running along a segment or a zero-length segment never
// counts.
bool segmentsIntersect(int ax, int ay, int bx, int by, int cx, int cy, int dx, int dy);

// Facing angle in whole degrees of a movement by (dx, dy) in screen
// coordinates (y grows downwards): 90 up, 180 left, 270 down.  Straight
// right gives 360 and slightly upward right 0; a zero vector gives 270.
int angleOf(float dx, float dy);
