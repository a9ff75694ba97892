#include "player/platform/letterbox.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {
// Floor division, so that positions left of or above the picture stay
// negative until they are clamped.
int64_t floorDivide(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

int mapAxis(int position, int offset, int extent, int gameExtent) {
  if (extent <= 0 || gameExtent <= 0) return 0;
  const int64_t mapped = floorDivide(static_cast<int64_t>(position - offset) * gameExtent, extent);
  return static_cast<int>(std::clamp<int64_t>(mapped, 0, gameExtent - 1));
}
}  // namespace

Viewport letterbox(int outputWidth, int outputHeight, int gameWidth, int gameHeight) {
  if (gameWidth <= 0 || gameHeight <= 0 || outputWidth <= 0 || outputHeight <= 0)
    return {0, 0, std::max(outputWidth, 0), std::max(outputHeight, 0)};
  Viewport v;
  // Compare the aspect ratios without rounding: width-limited when
  // outputWidth / outputHeight <= gameWidth / gameHeight.
  if (static_cast<int64_t>(outputWidth) * gameHeight <= static_cast<int64_t>(outputHeight) * gameWidth) {
    v.width = outputWidth;
    v.height = static_cast<int>(static_cast<int64_t>(gameHeight) * outputWidth / gameWidth);
  } else {
    v.height = outputHeight;
    v.width = static_cast<int>(static_cast<int64_t>(gameWidth) * outputHeight / gameHeight);
  }
  v.x = (outputWidth - v.width) / 2;
  v.y = (outputHeight - v.height) / 2;
  return v;
}

void mapToGame(const Viewport& viewport, int gameWidth, int gameHeight, int& x, int& y) {
  x = mapAxis(x, viewport.x, viewport.width, gameWidth);
  y = mapAxis(y, viewport.y, viewport.height, gameHeight);
}

}  // namespace platform
