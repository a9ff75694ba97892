#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One colour, 0xRRGGBB.
using TRgb = uint32_t;

// An opaque picture painted by the game builder in plain shapes and saved
// with the player's PNG writer.
class TPictureCanvas {
 public:
  TPictureCanvas(int width, int height, TRgb colour);

  int width() const { return mWidth; }
  int height() const { return mHeight; }
  // The colour running from `from` to `to` over the whole canvas: top to
  // bottom when vertical, else left to right.
  void fillGradient(TRgb from, TRgb to, bool vertical);
  // The rectangle from (left, top) to (right, bottom) inclusive, clipped.
  void fillRect(int left, int top, int right, int bottom, TRgb colour);
  // The colour of the pixel at (x, y), inside the canvas.
  TRgb colourAt(int x, int y) const;
  // False when the picture cannot be written.
  bool save(const std::string& path) const;
  // The picture at path, width x height, read as the player reads it, in
  // place of the canvas; false, the canvas unchanged, when it cannot be read.
  bool load(const std::string& path, int width, int height);

 private:
  uint8_t* pixel(int x, int y);
  const uint8_t* pixel(int x, int y) const;

  int mWidth;
  int mHeight;
  std::vector<uint8_t> mPixels;
};
