#include "player/scene/direction_choice.h"

#include <cstdint>

namespace {

// The run of equal angles starting at first, entered animIndex entries
// deep when the run is long enough, else at its start.
int pickRunFromStart(const std::vector<int>& angles, int first, int animIndex) {
  int length = 0;
  while (first + length < static_cast<int>(angles.size()) && angles[first + length] == angles[first]) ++length;
  return animIndex < length ? first + animIndex : first;
}

// The first index of the run of equal angles that ends at last.
int runStartEndingAt(const std::vector<int>& angles, int last) {
  int first = last;
  while (first > 0 && angles[first - 1] == angles[last]) --first;
  return first;
}

}  // namespace

int chooseDirectionIndex(const std::vector<int>& angles, int angle, int animIndex) {
  if (angles.empty()) return -1;
  const int n = animIndex < 0 ? 0 : animIndex;
  const int last = static_cast<int>(angles.size()) - 1;
  int above = 0;
  while (above <= last && angles[above] <= angle) ++above;
  // The distances are taken in 64 bits: a script may turn a person by any
  // integer, and the angles of a table may be any too.
  const int64_t first = angles.front();
  const int64_t lastAngle = angles[last];
  const int64_t wanted = angle;
  if (above > last) {
    // At or above every angle: the last one, or the first one around the circle.
    if (wanted - lastAngle < first - wanted + 360) {
      const int runLength = last - runStartEndingAt(angles, last) + 1;
      return n < runLength ? last - n : last;
    }
    return pickRunFromStart(angles, 0, n);
  }
  if (above == 0) {
    // Below every angle: the first one, or the last one around the circle.
    if (first - wanted < wanted - lastAngle + 360) return pickRunFromStart(angles, 0, n);
    return pickRunFromStart(angles, runStartEndingAt(angles, last), n);
  }
  const int64_t previous = angles[above - 1];
  if (angles[above] - wanted < wanted - previous) return pickRunFromStart(angles, above, n);
  return pickRunFromStart(angles, runStartEndingAt(angles, above - 1), n);
}

int chooseStandingIndex(const std::vector<int>& angles, int angle, int animIndex) {
  const int n = animIndex < 0 ? 0 : animIndex;
  for (const int wanted : {angle, -1}) {
    for (int k = 0; k < static_cast<int>(angles.size()); ++k) {
      if (angles[k] != wanted) continue;
      int chosen = k;
      while (chosen - k < n && chosen + 1 < static_cast<int>(angles.size()) && angles[chosen + 1] == wanted) ++chosen;
      return chosen;
    }
  }
  return -1;
}
