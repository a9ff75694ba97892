/*
 * Decides segment crossings from products of orientation signs, and turns a movement's slope into
 * whole degrees by quadrant.
 */
#include "player/scene/way_geometry.h"

#include <cmath>
#include <cstdint>

bool segmentsIntersect(int ax, int ay, int bx, int by, int cx, int cy, int dx, int dy) {
  return orientation(ax, ay, bx, by, cx, cy) * orientation(ax, ay, bx, by, dx, dy) == -1 &&
         orientation(cx, cy, dx, dy, ax, ay) * orientation(cx, cy, dx, dy, bx, by) == -1;
}

int angleOf(float dx, float dy) {
  if (dx == 0.0f) return dy < 0.0f ? 90 : 270;
  const float slope = -dy / dx;
  // The cast truncates towards zero: (1, 1) has slope -1, e is -44, and the result 316.
  const int e = static_cast<int>(std::atan(static_cast<double>(slope)) * 57.29577950560105);
  if (dx > 0.0f) return dy >= 0.0f ? e + 360 : e;
  return e + 180;
}
