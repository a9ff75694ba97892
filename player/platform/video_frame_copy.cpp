/*
 * Scales by picking one source pixel for each visible destination pixel. The rectangle is first
 * clipped to the surface, then the column mapping is worked out once and reused for each row.
 * Source positions are counted from the unclipped rectangle, so clipping cuts the picture without
 * shifting or rescaling it.
 */
#include "player/platform/video_frame_copy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace platform {

void copyVideoFrame(const uint8_t* frame, int frameWidth, int frameHeight, const FrameSurface& surface,
                    const FrameRect& destination) {
  if (!frame || !surface.pixels || frameWidth <= 0 || frameHeight <= 0 || destination.width <= 0 ||
      destination.height <= 0) {
    return;
  }
  const int left = std::max(destination.x, 0);
  const int right = std::min(destination.x + destination.width, surface.width);
  const int top = std::max(destination.y, 0);
  const int bottom = std::min(destination.y + destination.height, surface.height);
  if (left >= right || top >= bottom) return;
  const int bytes = surface.bytesPerPixel;
  const bool sameSize = destination.width == frameWidth && destination.height == frameHeight;
  // Source column of each destination column.
  std::vector<int> columns(static_cast<size_t>(right - left));
  for (int x = left; x < right; ++x) {
    // Widened to 64 bits so that the product cannot overflow. Stretching 320 columns to 640,
    // offset 5 reads column 5 * 320 / 640 = 2.
    columns[x - left] = static_cast<int>(int64_t{x - destination.x} * frameWidth / destination.width);
  }
  for (int y = top; y < bottom; ++y) {
    const int sourceRow = static_cast<int>(int64_t{y - destination.y} * frameHeight / destination.height);
    const uint8_t* source = frame + static_cast<size_t>(sourceRow) * frameWidth * 4;
    // In a bottom-up surface 480 rows high, the top row y = 0 is stored as row 479.
    const int row = surface.bottomUp ? surface.height - 1 - y : y;
    uint8_t* out = surface.pixels + static_cast<ptrdiff_t>(row) * surface.stride + static_cast<ptrdiff_t>(left) * bytes;
    if (sameSize && bytes == 4) {
      std::memcpy(out, source + static_cast<size_t>(left - destination.x) * 4, static_cast<size_t>(right - left) * 4);
      continue;
    }
    for (int x = left; x < right; ++x, out += bytes) {
      // With 3 bytes per pixel the unused fourth source byte is left out.
      std::memcpy(out, source + static_cast<size_t>(columns[x - left]) * 4, static_cast<size_t>(bytes));
    }
  }
}

}  // namespace platform
