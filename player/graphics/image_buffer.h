#pragma once
#include <cstddef>
#include <cstdint>

class TGraphics;

// 0x00BBGGRR: red in the low byte.  0xFFFFFFFF as a tint draws unchanged.
using TColorWord = uint32_t;
constexpr TColorWord kNoTint = 0xFFFFFFFFu;

// What a device hands out for an uploaded image: the pixel block itself for
// the software device, the device's own image record for the others.
using TImageHandle = void*;

// One image in memory, or (after upload) on a device.
struct TImageBuffer {
  int width = 0;
  int height = 0;
  int8_t bytesPerPixel = 3;
  int stride = 0;
  int maskStride = 0;
  bool bottomUp = false;
  bool redFirst = true;
  // The pixel block; after upload the device's image handle.
  void* pixels = nullptr;
  // One bit per 4 x 4 block, 1 = see-through.
  uint8_t* hitMask = nullptr;
  bool loadFailed = false;
  // (-1, -1) none, (-2, -2) the alpha channel, a point >= 0 the key pixel.
  int keyX = -1;
  int keyY = -1;
  // The device that owns the uploaded image; null for a software image.
  TGraphics* device = nullptr;

  uint8_t* bytes() const { return static_cast<uint8_t*>(pixels); }
  bool hasKeyPoint() const { return keyX >= 0 && keyY >= 0; }
};

// No single picture may need more bytes than this; larger ones fail to load.
constexpr int64_t kMaxImageBytes = int64_t{256} * 1024 * 1024;

// Pixel blocks and hit masks of memory images: zero-filled, null when the
// size is not positive, above kMaxImageBytes, or cannot be had.
void* allocateImageBytes(int64_t size);
void freeImageBytes(void* block);
