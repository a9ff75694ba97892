#include "player/shell/game_icon.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kIconSize = 64;
constexpr int kSamplesPerAxis = 4;  // smooth edges: 16 samples a pixel

struct TColor {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
};

// Inside the tile with rounded corners (radius 12, a 2-pixel margin).
bool insideTile(float x, float y) {
  constexpr float lo = 2.0f;
  constexpr float hi = kIconSize - 2.0f;
  constexpr float radius = 12.0f;
  if (x < lo || y < lo || x > hi || y > hi) return false;
  const float cx = std::clamp(x, lo + radius, hi - radius);
  const float cy = std::clamp(y, lo + radius, hi - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The colour at one point of the icon: the quill's shaft over its vane
// over the tile's vertical blue gradient.
TColor sample(float x, float y) {
  if (!insideTile(x, y)) return {};
  const float t = y / kIconSize;
  TColor c{0.12f + 0.06f * (1 - t), 0.22f + 0.12f * (1 - t), 0.42f + 0.2f * (1 - t), 1.0f};
  // The quill runs from the nib at the bottom left to the top right.
  constexpr float ax = 14.0f, ay = 52.0f, bx = 52.0f, by = 10.0f;
  const float dx = bx - ax;
  const float dy = by - ay;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float u = ((x - ax) * dx + (y - ay) * dy) / (length * length);
  const float v = ((x - ax) * dy - (y - ay) * dx) / length;
  if (u < 0.0f || u > 1.0f) return c;
  if (u > 0.18f) {
    const float s = (u - 0.18f) / 0.82f;
    // A vane wider on one side, thinning towards the tip.
    const float halfWidth = (v > 0 ? 9.5f : 6.5f) * std::pow(std::sin(3.14159265f * s), 0.7f);
    if (std::fabs(v) <= halfWidth) c = {0.96f, 0.92f, 0.80f, 1.0f};
  }
  if (std::fabs(v) <= 1.0f) c = {0.55f, 0.40f, 0.22f, 1.0f};
  return c;
}

platform::WindowIcon drawIcon() {
  platform::WindowIcon icon;
  icon.width = kIconSize;
  icon.height = kIconSize;
  icon.pixels.resize(static_cast<size_t>(kIconSize) * kIconSize);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      TColor sum;  // premultiplied
      for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
        for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
          const TColor c = sample(x + (sx + 0.5f) / kSamplesPerAxis, y + (sy + 0.5f) / kSamplesPerAxis);
          sum.r += c.r * c.a;
          sum.g += c.g * c.a;
          sum.b += c.b * c.a;
          sum.a += c.a;
        }
      }
      const float n = kSamplesPerAxis * kSamplesPerAxis;
      const auto byte = [](float value) { return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); };
      const float a = sum.a / n;
      const uint32_t alpha = byte(a);
      uint32_t pixel = alpha << 24;
      if (alpha != 0) pixel |= byte(sum.r / sum.a) << 16 | byte(sum.g / sum.a) << 8 | byte(sum.b / sum.a);
      icon.pixels[static_cast<size_t>(y) * kIconSize + x] = pixel;
    }
  }
  return icon;
}

}  // namespace

const platform::WindowIcon& gameWindowIcon() {
  static const platform::WindowIcon icon = drawIcon();
  return icon;
}
