// The pixel helpers on image buffers that decoders, sprites and devices
// share.  None of them depends on the device's state.
#include <algorithm>
#include <cstring>
#include <vector>

#include "player/graphics/graphics.h"

namespace {

// Addresses, converts, copies and tests pixels in buffers that may be stored bottom up, in either
// channel order and with three or four bytes per pixel. Callers count rows from the top, and
// getRowPointer() turns such a row into an address, while readRgb() and putPixel() hide the
// channel order. Colours are compared as words without alpha. Transparency comes from the alpha
// byte or from a key colour, and buildHitMask() condenses it into a coarse bit mask that
// testHitMask() reads.
bool inside(const TImageBuffer& buffer, int x, int y) {
  return buffer.pixels && x >= 0 && y >= 0 && x < buffer.width && y < buffer.height;
}

// Red, green, blue of a pixel, read in the buffer's channel order.
void readRgb(const TImageBuffer& buffer, const uint8_t* pixel, uint8_t& r, uint8_t& g, uint8_t& b) {
  if (buffer.redFirst) {
    r = pixel[0];
    g = pixel[1];
    b = pixel[2];
  } else {
    b = pixel[0];
    g = pixel[1];
    r = pixel[2];
  }
}

// Red takes the lowest byte, so red 1, green 2, blue 3 gives 0x030201. The top byte stays zero,
// which lets two words be compared without regard to alpha.
TColorWord colorWord(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColorWord>(r) | (static_cast<TColorWord>(g) << 8) | (static_cast<TColorWord>(b) << 16);
}

}  // namespace

// In a bottom-up buffer of height 4, row 0 is stored as row 3. The offset is computed in 64 bits,
// and a row outside the image gives null.
uint8_t* TGraphics::getRowPointer(const TImageBuffer& buffer, int row) {
  if (!buffer.pixels || row < 0 || row >= buffer.height) return nullptr;
  const int64_t stored = buffer.bottomUp ? buffer.height - 1 - row : row;
  return buffer.bytes() + stored * buffer.stride;
}

// Returns the address just after the pixel, so a loop can feed the result back in as its next
// target. With three bytes per pixel the alpha argument is dropped.
uint8_t* TGraphics::putPixel(const TImageBuffer& buffer, uint8_t* address, uint8_t r, uint8_t g, uint8_t b,
                             uint8_t a) {
  if (!address) return nullptr;
  if (buffer.redFirst) {
    address[0] = r;
    address[2] = b;
  } else {
    address[0] = b;
    address[2] = r;
  }
  address[1] = g;
  if (buffer.bytesPerPixel == 4) {
    address[3] = a;
    return address + 4;
  }
  return address + 3;
}

void TGraphics::putPixelRow(const TImageBuffer& buffer, int row, int column, const uint8_t* source,
                            int sourceBytes, int count, bool keepAlpha) {
  uint8_t* out = getRowPointer(buffer, row);
  if (!out) return;
  // A negative column cuts off the start of the source: column -2 with count 10 skips two source
  // pixels and writes eight from column 0.
  if (column < 0) {
    source += static_cast<int64_t>(-column) * sourceBytes;
    count += column;
    column = 0;
  }
  // A column at or beyond the right edge makes the count zero or negative, which ends the call on
  // the next line.
  count = std::min(count, buffer.width - column);
  if (count <= 0) return;
  const int bpp = buffer.bytesPerPixel;
  out += static_cast<int64_t>(column) * bpp;
  // Without this, pixels are written opaque. A four-byte source whose alpha is not wanted
  // therefore has to miss the block copy below and go through the loop.
  const bool alphaFromSource = sourceBytes == 4 && keepAlpha;
  // The common case, a decoder row in the buffer's own layout, is one copy.
  if (buffer.redFirst && sourceBytes == bpp && (bpp == 3 || alphaFromSource)) {
    std::memcpy(out, source, static_cast<size_t>(count) * static_cast<size_t>(bpp));
    return;
  }
  for (int i = 0; i < count; ++i, source += sourceBytes) {
    out = putPixel(buffer, out, source[0], source[1], source[2], alphaFromSource ? source[3] : 255);
  }
}

// A point outside the image yields 0, the same word as black. Brightness of 1 or more changes
// nothing; below that each channel is scaled and truncated, so 25 at 0.5 becomes 12.
TColorWord TGraphics::getPixelColor(const TImageBuffer& buffer, int x, int y, float brightness) {
  if (!inside(buffer, x, y)) return 0;
  const uint8_t* pixel = getRowPointer(buffer, y) + static_cast<int64_t>(x) * buffer.bytesPerPixel;
  uint8_t r, g, b;
  readRgb(buffer, pixel, r, g, b);
  if (brightness < 1.0f) {
    r = static_cast<uint8_t>(r * brightness);
    g = static_cast<uint8_t>(g * brightness);
    b = static_cast<uint8_t>(b * brightness);
  }
  return colorWord(r, g, b);
}

TColorWord TGraphics::getKeyColor(const TImageBuffer& buffer, const TMotiv& motiv) {
  return getPixelColor(buffer, motiv.getTransparent().x, motiv.getTransparent().y, 1.0f);
}

// Only clears alpha on matching pixels; the others keep the alpha they had. The key's top byte is
// masked off because colorWord() leaves it zero.
void TGraphics::applyColorKey(TImageBuffer& buffer, const TColorWord* key) {
  if (!buffer.pixels || !key || buffer.bytesPerPixel != 4) return;
  for (int y = 0; y < buffer.height; ++y) {
    uint8_t* pixel = getRowPointer(buffer, y);
    for (int x = 0; x < buffer.width; ++x, pixel += 4) {
      uint8_t r, g, b;
      readRgb(buffer, pixel, r, g, b);
      if (colorWord(r, g, b) == (*key & 0x00FFFFFFu)) pixel[3] = 0;
    }
  }
}

void TGraphics::makeOpaque(TImageBuffer& buffer) {
  if (!buffer.pixels || buffer.bytesPerPixel != 4) return;
  for (int y = 0; y < buffer.height; ++y) {
    uint8_t* pixel = getRowPointer(buffer, y);
    for (int x = 0; x < buffer.width; ++x, pixel += 4) pixel[3] = 255;
  }
}

void TGraphics::mirrorImage(TImageBuffer& buffer) {
  if (!buffer.pixels || buffer.width <= 0) return;
  const int bpp = buffer.bytesPerPixel;
  std::vector<uint8_t> scratch(static_cast<size_t>(buffer.stride));
  for (int y = 0; y < buffer.height; ++y) {
    uint8_t* row = getRowPointer(buffer, y);
    // The row is rewritten in place, so the pixels are taken from a copy; otherwise the second
    // half would read values already overwritten.
    std::memcpy(scratch.data(), row, scratch.size());
    for (int x = 0; x < buffer.width; ++x) {
      std::memcpy(row + static_cast<int64_t>(x) * bpp,
                  scratch.data() + static_cast<int64_t>(buffer.width - 1 - x) * bpp, static_cast<size_t>(bpp));
    }
  }
}

// Each bit stands for a 4 x 4 block and is set when the block's top left pixel is see-through.
// Mode 0 compares with the colour at the key point, mode -2 takes alpha below 128. The early
// returns leave an existing mask as it was.
void TGraphics::buildHitMask(TImageBuffer& buffer, int transparencyMode) {
  if (!buffer.pixels || buffer.width <= 0 || buffer.height <= 0) return;
  if (transparencyMode != 0 && transparencyMode != -2) return;
  if (transparencyMode == -2 && buffer.bytesPerPixel != 4) return;
  const int bpp = buffer.bytesPerPixel;
  uint8_t key[3] = {0, 0, 0};
  if (transparencyMode == 0) {
    if (!inside(buffer, buffer.keyX, buffer.keyY)) return;
    std::memcpy(key, getRowPointer(buffer, buffer.keyY) + static_cast<int64_t>(buffer.keyX) * bpp, 3);
  }
  // Sizes round up so that partial blocks count: a width of 10 gives 3 columns and a mask row of 1
  // byte.
  const int columns = (buffer.width + 3) / 4;
  const int rows = (buffer.height + 3) / 4;
  const int maskStride = (columns + 7) / 8;
  freeImageBytes(buffer.hitMask);
  buffer.hitMask = static_cast<uint8_t*>(allocateImageBytes(static_cast<int64_t>(maskStride) * rows));
  if (!buffer.hitMask) return;
  buffer.maskStride = maskStride;
  for (int by = 0; by < rows; ++by) {
    // The sampled row exists even for a partial last block: height 10 gives 3 block rows, and the
    // last one samples row 8.
    const uint8_t* row = getRowPointer(buffer, 4 * by);
    uint8_t* maskRow = buffer.hitMask + static_cast<int64_t>(by) * maskStride;
    for (int bx = 0; bx < columns; ++bx) {
      const uint8_t* pixel = row + static_cast<int64_t>(4 * bx) * bpp;
      const bool seeThrough = transparencyMode == -2 ? pixel[3] < 128 : std::memcmp(pixel, key, 3) == 0;
      if (seeThrough) maskRow[bx / 8] = static_cast<uint8_t>(maskRow[bx / 8] | (1u << (bx % 8)));
    }
  }
}

// True means see-through. Point (9, 5) falls in block (2, 1), which is bit 2 of the second mask
// row's first byte. Without a mask, or outside the image, the answer is false.
bool TGraphics::testHitMask(const TImageBuffer& buffer, const TPoint& point) {
  if (!buffer.hitMask || point.x < 0 || point.y < 0) return false;
  const int bx = point.x / 4;
  const int by = point.y / 4;
  if (bx >= (buffer.width + 3) / 4 || by >= (buffer.height + 3) / 4) return false;
  return (buffer.hitMask[static_cast<int64_t>(by) * buffer.maskStride + bx / 8] >> (bx % 8)) & 1;
}

// Rectangle edges are inclusive. The right and bottom edges are clipped to the source, but a
// negative origin or a target area that does not fit draws nothing at all.
void TGraphics::blitImage(TImageBuffer& destination, const TRect& sourceRect, const TImageBuffer& source,
                          int destX, int destY) {
  if (!destination.pixels || !source.pixels) return;
  TRect r = sourceRect;
  r.right = std::min(r.right, source.width - 1);
  r.bottom = std::min(r.bottom, source.height - 1);
  // Every edge of both rectangles must lie inside its image.
  if (r.left < 0 || r.top < 0 || r.right < r.left || r.bottom < r.top) return;
  const int width = r.right - r.left + 1;
  const int height = r.bottom - r.top + 1;
  if (destX < 0 || destY < 0 || destX + int64_t{width} > destination.width ||
      destY + int64_t{height} > destination.height) {
    return;
  }
  const int sbpp = source.bytesPerPixel;
  const int dbpp = destination.bytesPerPixel;
  // Equal layouts are copied row by row with their alpha bytes unchanged, and the source's key
  // colour plays no part.
  if (source.redFirst == destination.redFirst && sbpp == dbpp) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(getRowPointer(destination, destY + y) + static_cast<int64_t>(destX) * dbpp,
                  getRowPointer(source, r.top + y) + static_cast<int64_t>(r.left) * sbpp,
                  static_cast<size_t>(width) * static_cast<size_t>(dbpp));
    }
    return;
  }
  // The key matters for three-byte sources only, since four-byte ones bring their own alpha. The
  // resulting zero alpha is stored only if the destination has a fourth byte.
  const bool keyed = source.hasKeyPoint();
  const TColorWord key = keyed ? getPixelColor(source, source.keyX, source.keyY, 1.0f) : 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = getRowPointer(source, r.top + y) + static_cast<int64_t>(r.left) * sbpp;
    uint8_t* out = getRowPointer(destination, destY + y) + static_cast<int64_t>(destX) * dbpp;
    for (int x = 0; x < width; ++x, in += sbpp) {
      uint8_t red, green, blue;
      readRgb(source, in, red, green, blue);
      uint8_t alpha = 255;
      if (sbpp == 4) {
        alpha = in[3];
      } else if (keyed && colorWord(red, green, blue) == key) {
        alpha = 0;
      }
      out = putPixel(destination, out, red, green, blue, alpha);
    }
  }
}

const TImageBuffer& TGraphics::createViewportImage(int width, int height) {
  TMotiv motiv;
  // The right and bottom edges are inclusive, so 640 x 480 becomes (0, 0, 639, 479).
  motiv.setRect(TRect(0, 0, width - 1, height - 1));
  return createImageBuffer(motiv, true);
}
