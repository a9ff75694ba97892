#include "player/platform/d3d9like/stretch_clip.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

// One axis: the destination's span [from, to) cut to [0, extent), and the
// source's span of sourceExtent that maps onto it, widened to whole pixels.
bool clipAxis(int sourceExtent, int from, int to, int extent, int& sourceFrom, int& sourceTo, int& cutFrom,
              int& cutTo) {
  cutFrom = std::max(from, 0);
  cutTo = std::min(to, extent);
  if (cutFrom >= cutTo || sourceExtent <= 0) return false;
  const int64_t span = to - from;
  sourceFrom = static_cast<int>(int64_t{cutFrom - from} * sourceExtent / span);
  sourceTo = static_cast<int>((int64_t{cutTo - from} * sourceExtent + span - 1) / span);
  sourceTo = std::clamp(sourceTo, sourceFrom + 1, sourceExtent);
  return true;
}

}  // namespace

bool clipStretch(int sourceWidth, int sourceHeight, const D3DRECT& destination, int width, int height,
                 D3DRECT& clippedSource, D3DRECT& clippedDestination) {
  return clipAxis(sourceWidth, destination.left, destination.right, width, clippedSource.left, clippedSource.right,
                  clippedDestination.left, clippedDestination.right) &&
         clipAxis(sourceHeight, destination.top, destination.bottom, height, clippedSource.top, clippedSource.bottom,
                  clippedDestination.top, clippedDestination.bottom);
}

}  // namespace platform
