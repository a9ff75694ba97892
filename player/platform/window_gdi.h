#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "player/platform/window.h"

// Drawing into a window without the graphics device, as GDI does: a device
// context of the window's client area, filled rectangles and scaled copies
// of 32-bit pictures.  What is drawn is kept as the window's picture of
// client size (0x00RRGGBB, top row first), which a test can read, and shown
// by whatever owns the window's surface on the screen.
namespace platform {

struct DeviceContext;

// Null when the handle names no window.
DeviceContext* getDC(WindowHandle window);
void releaseDC(WindowHandle window, DeviceContext* context);

// Fills the rectangle (right and bottom exclusive) with black, as the stock
// black brush does.
void fillRectBlack(DeviceContext* context, const WindowRect& rect);

// A 32-bit uncompressed picture: rows of width x 4 bytes (blue, green, red,
// unused); a positive height stores the bottom row first.
struct DibHeader {
  int width = 0;
  int height = 0;
  int bitCount = 32;
};

// Copies the source rectangle of the picture into the destination one,
// scaled to nearest pixels; a negative destination height runs upward from
// y (a negative width leftward from x).  The rows copied, 0 when nothing
// could be drawn.
int stretchDIBits(DeviceContext* context, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const DibHeader& header);

// The window's picture as drawn so far (empty when nothing was drawn), and
// forgetting it.
std::vector<uint32_t> windowGdiPixels(WindowHandle window, int& width, int& height);
void forgetWindowGdiPixels(WindowHandle window);

// Shows the window's picture after each drawing call (the pixels as
// windowGdiPixels gives them); set by the code that draws the window with
// OpenGL, cleared with an empty function.
using GdiScreen = std::function<void(const uint32_t* pixels, int width, int height)>;
void setWindowGdiScreen(WindowHandle window, GdiScreen screen);

}  // namespace platform
