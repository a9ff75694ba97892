#pragma once
#include <cstdint>
#include <cstdlib>

#include "launcher/jpeg_picture.h"

// Whether two 0xRRGGBB colours differ by at most the tolerance in each
// channel: JPEG pictures are near their painted colours, not at them.
inline bool nearColour(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

// A pixel of a decoded picture as 0xRRGGBB.
inline uint32_t pixelOf(const TRgbPicture& picture, int x, int y) {
  const uint8_t* p =
      &picture.pixels[(static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 3];
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}
