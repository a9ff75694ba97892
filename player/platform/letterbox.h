#pragma once

// Fullscreen never changes the desktop's display mode: the game picture is
// scaled into the largest rectangle of its own aspect ratio that fits the
// output, with black bars on the other sides.
namespace platform {

// Origin top-left, in the output's pixels.
struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Viewport&) const = default;
};

// The picture's place on an output of the given size.  A game size that is
// not positive fills the whole output.
Viewport letterbox(int outputWidth, int outputHeight, int gameWidth, int gameHeight);

// An output pixel (x, y) becomes the game pixel it shows; positions on the
// black bars are clamped to the nearest edge of the picture.
void mapToGame(const Viewport& viewport, int gameWidth, int gameHeight, int& x, int& y);

}  // namespace platform
