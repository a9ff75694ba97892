// The backend of call tests: the back and the front buffer are memory,
// clears fill the back buffer, Present copies it to the front, draws leave
// the pixels alone.
#include <algorithm>
#include <cstring>
#include <vector>

#include "player/platform/d3d9like/d3d9_backend.h"

namespace platform {

namespace {

// Pixels are held as A8R8G8B8 words, top row first, with no padding between rows.
class MemoryBackend : public Direct3DBackend {
 public:
  // A refused size leaves the earlier buffers as they were. On success both buffers start as
  // opaque black and have the same size.
  bool open(WindowHandle, int width, int height, bool) override {
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    back_.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    front_ = back_;
    return true;
  }
  // Reports open even before open() is called.
  bool isOpen() const override { return true; }
  std::unique_ptr<BackendTexture> createTexture(int, int) override { return std::make_unique<BackendTexture>(); }
  void updateTexture(BackendTexture&, const D3DRECT&, const uint8_t*, int) override {}
  // The alpha byte is forced to opaque whatever the colour says.
  void clear(uint32_t colour) override { std::fill(back_.begin(), back_.end(), colour | 0xFF000000u); }
  void draw(const DrawState&, D3DPRIMITIVETYPE, uint32_t, const uint8_t*, uint32_t, uint32_t,
            const uint16_t*) override {}
  // A copy and not a swap, so the back buffer keeps its picture.
  void present() override { front_ = back_; }
  void stretchToBackBuffer(const D3DRECT& area, const uint8_t* bits, int width, int height, int pitch) override {
    stretchPixels(bits, width, height, pitch, reinterpret_cast<uint8_t*>(back_.data()), width_ * 4, area);
  }
  void readBackBuffer(uint8_t* pixels) override { copy(back_, pixels); }
  void readFrontBuffer(uint8_t* pixels) override { copy(front_, pixels); }

 private:
  // Writes the lowest byte first, whatever the machine's byte order: 0xFF112233 becomes 33 22 11
  // FF.
  static void copy(const std::vector<uint32_t>& from, uint8_t* to) {
    for (uint32_t pixel : from) {
      for (int shift = 0; shift < 32; shift += 8) *to++ = static_cast<uint8_t>(pixel >> shift);
    }
  }
  int width_ = 0;
  std::vector<uint32_t> back_;
  std::vector<uint32_t> front_;
};

}  // namespace

// Nearest-pixel scaling without clipping: the area must lie inside the target. Empty sizes do
// nothing, which also keeps the divisions from dividing by zero.
void stretchPixels(const uint8_t* source, int width, int height, int sourcePitch, uint8_t* target, int targetPitch,
                   const D3DRECT& area) {
  const int areaWidth = area.right - area.left;
  const int areaHeight = area.bottom - area.top;
  if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return;
  for (int y = 0; y < areaHeight; ++y) {
    // The product is taken in 64 bits so that large sizes can't overflow.
    const uint8_t* row = source + static_cast<size_t>(int64_t{y} * height / areaHeight) * sourcePitch;
    uint8_t* out = target + static_cast<size_t>(area.top + y) * targetPitch + static_cast<size_t>(area.left) * 4;
    // The division comes before the factor 4, so the offset falls on a whole pixel: stretching 2
    // pixels to 4 reads 0, 0, 1, 1.
    for (int x = 0; x < areaWidth; ++x, out += 4) std::memcpy(out, row + int64_t{x} * width / areaWidth * 4, 4);
  }
}

std::unique_ptr<Direct3DBackend> makeMemoryBackend() { return std::make_unique<MemoryBackend>(); }

}  // namespace platform
