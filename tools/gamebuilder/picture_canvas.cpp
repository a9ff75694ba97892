/*
 * Keeps a picture as packed rows of red, green and blue bytes, paints gradients and rectangles
 * into it, and passes it to and from files through the player's sprite code. The painters and load
 * reach the bytes through pixel(), which checks no bounds, so their loops must stay inside the
 * canvas. save and load each set gGraphicsDevice to a software device of their own while they
 * work, and put the previous device back before they return.
 */
#include "tools/gamebuilder/picture_canvas.h"

#include <algorithm>

#include "player/files/picture_reference.h"
#include "player/graphics/image_buffer.h"
#include "player/graphics/software_device.h"
#include "player/graphics/sprite.h"

namespace {

uint8_t channel(TRgb colour, int shift) { return static_cast<uint8_t>(colour >> shift); }

// The channel at step of steps + 1 stops, rounded to the nearest.
uint8_t blend(TRgb from, TRgb to, int shift, int step, int steps) {
  // A canvas one pixel long in the gradient's direction has no steps, and the division below would
  // be by zero.
  if (steps == 0) return channel(from, shift);
  const int a = channel(from, shift);
  const int b = channel(to, shift);
  // Doubling both sides lets half a step be added in integers. Its sign follows b - a because
  // division truncates towards zero: from 0 to 255, step 1 of 2 gives (510 + 2) / 4 = 128.
  return static_cast<uint8_t>(a + ((b - a) * step * 2 + (b >= a ? steps : -steps)) / (steps * 2));
}

}  // namespace

TPictureCanvas::TPictureCanvas(int width, int height, TRgb colour)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)),
      mPixels(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight) * 3) {
  // For an empty canvas the right or bottom edge is -1, so the loops in fillRect never reach a
  // pixel.
  fillRect(0, 0, mWidth - 1, mHeight - 1, colour);
}

uint8_t* TPictureCanvas::pixel(int x, int y) {
  return &mPixels[(static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)) * 3];
}

const uint8_t* TPictureCanvas::pixel(int x, int y) const {
  return &mPixels[(static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)) * 3];
}

TRgb TPictureCanvas::colourAt(int x, int y) const {
  const uint8_t* p = pixel(x, y);
  return TRgb{p[0]} << 16 | TRgb{p[1]} << 8 | p[2];
}

void TPictureCanvas::fillGradient(TRgb from, TRgb to, bool vertical) {
  // Counts the gaps between pixels, not the pixels, so the last row or column gets exactly the
  // colour `to`.
  const int steps = (vertical ? mHeight : mWidth) - 1;
  for (int y = 0; y < mHeight; ++y) {
    for (int x = 0; x < mWidth; ++x) {
      const int step = vertical ? y : x;
      uint8_t* p = pixel(x, y);
      p[0] = blend(from, to, 16, step, steps);
      p[1] = blend(from, to, 8, step, steps);
      p[2] = blend(from, to, 0, step, steps);
    }
  }
}

void TPictureCanvas::fillRect(int left, int top, int right, int bottom, TRgb colour) {
  for (int y = std::max(top, 0); y <= std::min(bottom, mHeight - 1); ++y) {
    for (int x = std::max(left, 0); x <= std::min(right, mWidth - 1); ++x) {
      uint8_t* p = pixel(x, y);
      p[0] = channel(colour, 16);
      p[1] = channel(colour, 8);
      p[2] = channel(colour, 0);
    }
  }
}

bool TPictureCanvas::save(const std::string& path) const {
  if (mWidth <= 0 || mHeight <= 0) return false;
  TImageBuffer image;
  image.width = mWidth;
  image.height = mHeight;
  image.bytesPerPixel = 3;
  image.stride = mWidth * 3;
  image.redFirst = true;
  image.pixels = const_cast<uint8_t*>(mPixels.data());

  // The writer takes its pixels from a sprite of the software device.
  TGraphics* previous = gGraphicsDevice;
  bool written = false;
  {
    // The inner block destroys the sprite first and then the device, while the global still points
    // at that device.
    TGraphicsSoftware device;
    gGraphicsDevice = &device;
    TSprite sprite;
    sprite.setImage(image);
    written = sprite.savePNG(path);
  }
  gGraphicsDevice = previous;
  return written;
}

bool TPictureCanvas::load(const std::string& path, int width, int height) {
  TGraphics* previous = gGraphicsDevice;
  bool loaded = false;
  {
    TGraphicsSoftware device;
    gGraphicsDevice = &device;
    TNamedSprite picture(path);
    picture.setRect(TRect(0, 0, width - 1, height - 1));
    picture.setTransparent(TPoint(-1, -1));
    TSprite sprite{picture};
    const TImageBuffer& image = sprite.getImageBuffer();
    // Members change only past this test, which is what leaves the canvas as it was on failure.
    // The new size is the decoded image's, not the arguments'.
    if (sprite.ensureLoaded() && image.pixels && image.width > 0 && image.height > 0 && image.bytesPerPixel >= 3) {
      mWidth = image.width;
      mHeight = image.height;
      mPixels.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight) * 3, 0);
      for (int y = 0; y < mHeight; ++y) {
        // In a bottom-up image of 4 rows, canvas row 0 comes from stored row 3.
        const int row = image.bottomUp ? mHeight - 1 - y : y;
        const uint8_t* from = image.bytes() + static_cast<size_t>(row) * static_cast<size_t>(image.stride);
        for (int x = 0; x < mWidth; ++x) {
          const uint8_t* p = from + static_cast<size_t>(x) * static_cast<size_t>(image.bytesPerPixel);
          uint8_t* to = pixel(x, y);
          // Swaps the outer channels of blue-first images; a fourth byte per pixel is skipped.
          to[0] = image.redFirst ? p[0] : p[2];
          to[1] = p[1];
          to[2] = image.redFirst ? p[2] : p[0];
        }
      }
      loaded = true;
    }
  }
  gGraphicsDevice = previous;
  return loaded;
}
