#pragma once
#include <cstdint>

// Copies a decoded video frame into a frame surface, stretched to a
// rectangle of it (nearest pixel), as DrawDib draws a frame into a device
// context.  What falls outside the surface is cut off.
namespace platform {

struct FrameSurface {
  uint8_t* pixels = nullptr;
  int stride = 0;  // bytes from one stored row to the next
  int width = 0;
  int height = 0;
  int bytesPerPixel = 4;  // 3 (BGR) or 4 (BGRX)
  bool bottomUp = false;
};

struct FrameRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// frame: top-down rows of frameWidth * 4 bytes, blue, green, red, unused.
void copyVideoFrame(const uint8_t* frame, int frameWidth, int frameHeight, const FrameSurface& surface,
                    const FrameRect& destination);

}  // namespace platform
