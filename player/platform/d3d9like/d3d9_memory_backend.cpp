// The backend of call tests: the back and the front buffer are memory,
// clears fill the back buffer, Present copies it to the front, draws leave
// the pixels alone.
#include <algorithm>
#include <vector>

#include "player/platform/d3d9like/d3d9_backend.h"

namespace platform {

namespace {

class MemoryBackend : public Direct3DBackend {
 public:
  bool open(WindowHandle, int width, int height, bool) override {
    if (width <= 0 || height <= 0) return false;
    back_.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    front_ = back_;
    return true;
  }
  bool isOpen() const override { return true; }
  std::unique_ptr<BackendTexture> createTexture(int, int) override { return std::make_unique<BackendTexture>(); }
  void updateTexture(BackendTexture&, const D3DRECT&, const uint8_t*, int) override {}
  void clear(uint32_t colour) override { std::fill(back_.begin(), back_.end(), colour | 0xFF000000u); }
  void draw(const DrawState&, D3DPRIMITIVETYPE, uint32_t, const uint8_t*, uint32_t, uint32_t,
            const uint16_t*) override {}
  void present() override { front_ = back_; }
  void readBackBuffer(uint8_t* pixels) override { copy(back_, pixels); }
  void readFrontBuffer(uint8_t* pixels) override { copy(front_, pixels); }

 private:
  static void copy(const std::vector<uint32_t>& from, uint8_t* to) {
    for (uint32_t pixel : from) {
      for (int shift = 0; shift < 32; shift += 8) *to++ = static_cast<uint8_t>(pixel >> shift);
    }
  }
  std::vector<uint32_t> back_;
  std::vector<uint32_t> front_;
};

}  // namespace

std::unique_ptr<Direct3DBackend> makeMemoryBackend() { return std::make_unique<MemoryBackend>(); }

}  // namespace platform
