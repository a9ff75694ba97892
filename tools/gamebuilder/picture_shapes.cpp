#include "tools/gamebuilder/picture_shapes.h"

#include <cstdint>

namespace {

// Half the row's width, in the rectangle's own doubled coordinates, for
// the row at doubled distance dy from the centre of a shape of doubled
// half-height h and half-width w.
using TRowHalfWidth = int64_t (*)(int64_t dy, int64_t h, int64_t w);

int64_t ellipseRow(int64_t dy, int64_t h, int64_t w) {
  // The largest dx with (dx / w)^2 + (dy / h)^2 <= 1.
  int64_t dx = 0;
  while ((dx + 1) * (dx + 1) * h * h + dy * dy * w * w <= h * h * w * w) ++dx;
  return dx;
}

int64_t diamondRow(int64_t dy, int64_t h, int64_t w) { return (h - (dy < 0 ? -dy : dy)) * w / h; }

// Every row of the rectangle gets the span of the shape: doubled
// coordinates put the centre of an even-sized rectangle between pixels.
void fillRows(TPictureCanvas& canvas, int left, int top, int right, int bottom, TRgb colour, TRowHalfWidth half) {
  if (right < left || bottom < top) return;
  const int64_t w = right - left + 1;
  const int64_t h = bottom - top + 1;
  const int64_t centreX = left + right + 1;
  for (int y = top; y <= bottom; ++y) {
    const int64_t dy = 2 * y + 1 - (top + bottom + 1);
    const int64_t dx = half(dy, h, w);
    if (dx <= 0) continue;
    const int from = static_cast<int>((centreX - dx) / 2);
    const int to = static_cast<int>((centreX + dx - 1) / 2);
    canvas.fillRect(from, y, to, y, colour);
  }
}

}  // namespace

void fillEllipse(TPictureCanvas& canvas, int left, int top, int right, int bottom, TRgb colour) {
  fillRows(canvas, left, top, right, bottom, colour, ellipseRow);
}

void fillDiamond(TPictureCanvas& canvas, int left, int top, int right, int bottom, TRgb colour) {
  fillRows(canvas, left, top, right, bottom, colour, diamondRow);
}

void fillArrow(TPictureCanvas& canvas, int left, int top, int right, int bottom, bool pointsLeft, TRgb colour) {
  if (right < left || bottom < top) return;
  const int64_t width = right - left + 1;
  const int64_t height = bottom - top + 1;
  for (int y = top; y <= bottom; ++y) {
    // Doubled distance from the middle row: 0 at the tip's row, the whole
    // height at the top and bottom rows.
    const int64_t dy = 2 * y + 1 - (top + bottom + 1);
    const int64_t reach = width * (height - (dy < 0 ? -dy : dy)) / height;
    if (reach <= 0) continue;
    if (pointsLeft) {
      canvas.fillRect(right - static_cast<int>(reach) + 1, y, right, y, colour);
    } else {
      canvas.fillRect(left, y, left + static_cast<int>(reach) - 1, y, colour);
    }
  }
}
