#include "tools/gamebuilder/gradient_picture.h"

#include <vector>

#include "player/graphics/image_buffer.h"
#include "player/graphics/software_device.h"
#include "player/graphics/sprite.h"

namespace {

uint8_t channel(TRgb colour, int shift) { return static_cast<uint8_t>(colour >> shift); }

// The channel at step of steps + 1 stops, rounded to the nearest.
uint8_t blend(TRgb from, TRgb to, int shift, int step, int steps) {
  if (steps == 0) return channel(from, shift);
  const int a = channel(from, shift);
  const int b = channel(to, shift);
  return static_cast<uint8_t>(a + ((b - a) * step * 2 + (b >= a ? steps : -steps)) / (steps * 2));
}

}  // namespace

bool writeGradientPicture(const std::string& path, int width, int height, TRgb from, TRgb to, bool vertical) {
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  const int steps = (vertical ? height : width) - 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int step = vertical ? y : x;
      uint8_t* pixel = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
      pixel[0] = blend(from, to, 16, step, steps);
      pixel[1] = blend(from, to, 8, step, steps);
      pixel[2] = blend(from, to, 0, step, steps);
    }
  }
  TImageBuffer image;
  image.width = width;
  image.height = height;
  image.bytesPerPixel = 3;
  image.stride = width * 3;
  image.redFirst = true;
  image.pixels = pixels.data();

  // The writer takes its pixels from a sprite of the software device.
  TGraphics* previous = gGraphicsDevice;
  bool written = false;
  {
    TGraphicsSoftware device;
    gGraphicsDevice = &device;
    TSprite sprite;
    sprite.setImage(image);
    written = sprite.savePNG(path);
  }
  gGraphicsDevice = previous;
  return written;
}
