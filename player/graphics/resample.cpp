/*
 * Scales a picture by walking over the destination and mapping each pixel back to a spot in the
 * source. resampleImage then mixes the 4 x 4 source pixels round that spot, weighted by
 * bsplineWeight along each axis, or copies a single pixel near the borders and on the key colour.
 * Pixels pass between the helpers as red, green and blue, whatever the channel order of the
 * buffers.
 */
#include "player/graphics/resample.h"

#include <algorithm>

#include "player/graphics/graphics.h"

namespace {

double cubeOfPositive(double u) { return u > 0.0 ? u * u * u : 0.0; }

struct TRgb {
  int r = 0;
  int g = 0;
  int b = 0;
  TColorWord word() const {
    return static_cast<TColorWord>(r) | (static_cast<TColorWord>(g) << 8) | (static_cast<TColorWord>(b) << 16);
  }
};

TRgb readPixel(const TImageBuffer& image, int x, int y) {
  const uint8_t* pixel = TGraphics::getRowPointer(image, y) + static_cast<int64_t>(x) * image.bytesPerPixel;
  TRgb c;
  c.r = image.redFirst ? pixel[0] : pixel[2];
  c.g = pixel[1];
  c.b = image.redFirst ? pixel[2] : pixel[0];
  return c;
}

}  // namespace

// Sums shifted cubes, each counting only to the right of its own knot. At 0 that gives (8 - 4) / 6
// = 2/3, at 1 it gives (27 - 32 + 6) / 6 = 1/6.
double bsplineWeight(double x) {
  if (x <= -2.0 || x >= 2.0) return 0.0;
  return (cubeOfPositive(x + 2) - 4 * cubeOfPositive(x + 1) + 6 * cubeOfPositive(x) - 4 * cubeOfPositive(x - 1)) / 6;
}

void resampleImage(TImageBuffer& destination, int destWidth, int destHeight, const TImageBuffer& source, int width,
                   int height, bool keyed, TColorWord key, bool blueFirst, bool bottomUp) {
  if (!destination.pixels || !source.pixels || destWidth <= 0 || destHeight <= 0) return;
  width = std::min(width, source.width);
  height = std::min(height, source.height);
  destWidth = std::min(destWidth, destination.width);
  destHeight = std::min(destHeight, destination.height);
  if (width <= 0 || height <= 0) return;
  const double fx = static_cast<double>(width) / destWidth;
  const double fy = static_cast<double>(height) / destHeight;
  // The key point shrinks or grows with the picture: from 100 to 50 pixels fx is 2, so a key x of
  // 30 becomes 15.
  if (source.hasKeyPoint()) {
    destination.keyX = static_cast<int>(source.keyX / fx);
    destination.keyY = static_cast<int>(source.keyY / fy);
  }
  // TRgb::word leaves the top byte 0, so the key must have it cleared too or no pixel would match.
  key &= 0x00FFFFFFu;
  for (int i = 0; i < destHeight; ++i) {
    const double y = i * fy;
    const int t = static_cast<int>(y);
    const double dy = y - t;
    uint8_t* out = destination.bytes() + static_cast<int64_t>(bottomUp ? destHeight - 1 - i : i) * destination.stride;
    for (int j = 0; j < destWidth; ++j, out += destination.bytesPerPixel) {
      const double x = j * fx;
      const int e = static_cast<int>(x);
      const double dx = x - e;
      TRgb result;
      // The kernel reads from one pixel before to two pixels after, so t + 2 may not pass height -
      // 1. Closer to the border the pixel is copied.
      if (t == 0 || t >= height - 2 || e == 0 || e >= width - 2) {
        result = readPixel(source, e, t);
      } else if (keyed && readPixel(source, e, t).word() == key) {
        result = readPixel(source, e, t);
      } else {
        double r = 0.0, g = 0.0, b = 0.0;
        for (int n = -1; n <= 2; ++n) {
          const double wy = bsplineWeight(dy - n);
          for (int k = -1; k <= 2; ++k) {
            const TRgb c = readPixel(source, e + k, t + n);
            if (keyed && c.word() == key) continue;
            const double w = bsplineWeight(k - dx) * wy;
            r += w * c.r;
            g += w * c.g;
            b += w * c.b;
          }
        }
        result.r = std::clamp(static_cast<int>(r), 0, 255);
        result.g = std::clamp(static_cast<int>(g), 0, 255);
        result.b = std::clamp(static_cast<int>(b), 0, 255);
      }
      out[0] = static_cast<uint8_t>(blueFirst ? result.b : result.r);
      out[1] = static_cast<uint8_t>(result.g);
      out[2] = static_cast<uint8_t>(blueFirst ? result.r : result.b);
    }
  }
}
