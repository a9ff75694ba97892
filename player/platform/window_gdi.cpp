/*
 * Gives each window a 32-bit canvas in memory that is drawn on through device contexts. getDC
 * finds or makes the canvas; fillRectBlack and stretchDIBits change its pixels through put, and
 * show then hands the whole canvas to the window's screen callback, if one is set. A canvas
 * outlives its contexts and keeps its picture until the client size changes or
 * forgetWindowGdiPixels drops it. canvasLock is held while canvases are looked up or changed, and
 * released before the callback runs.
 */
#include "player/platform/window_gdi.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace platform {

struct DeviceContext {
  WindowHandle window = nullptr;
  int width = 0;
  int height = 0;
  // Points into the canvas map, whose entries stay in place when others are added; it is valid
  // until this window's entry is erased.
  std::vector<uint32_t>* pixels = nullptr;
};

namespace {

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

std::mutex& canvasLock() {
  // These are never destroyed: a program ended by exit() on another
  // thread must not take them from the main thread.
  static auto& lock = *new std::mutex();
  return lock;
}

std::map<WindowHandle, Canvas>& canvases() {
  static auto& all = *new std::map<WindowHandle, Canvas>();
  return all;
}

std::map<WindowHandle, GdiScreen>& screens() {
  static auto& all = *new std::map<WindowHandle, GdiScreen>();
  return all;
}

// Drawing calls come from the thread that owns the window, as the screen's
// OpenGL context needs.
void show(const DeviceContext& context) {
  auto found = screens().find(context.window);
  if (found != screens().end() && found->second)
    found->second(context.pixels->data(), context.width, context.height);
}

void put(DeviceContext& context, int x, int y, uint32_t colour) {
  // Clipping happens here for each pixel, so callers may pass rectangles that reach beyond the
  // canvas. The top byte is cleared: 0xFF102030 is stored as 0x00102030.
  if (x < 0 || y < 0 || x >= context.width || y >= context.height) return;
  (*context.pixels)[static_cast<size_t>(y) * context.width + x] = colour & 0xFFFFFFu;
}

}  // namespace

DeviceContext* getDC(WindowHandle window) {
  if (!isWindow(window)) return nullptr;
  const WindowRect client = window->clientRect();
  std::lock_guard<std::mutex> hold(canvasLock());
  Canvas& canvas = canvases()[window];
  // A changed client size starts again in black; otherwise earlier drawing is kept.
  if (canvas.width != client.width() || canvas.height != client.height()) {
    canvas.width = client.width();
    canvas.height = client.height();
    canvas.pixels.assign(static_cast<size_t>(canvas.width) * canvas.height, 0);
  }
  return new DeviceContext{window, canvas.width, canvas.height, &canvas.pixels};
}

void releaseDC(WindowHandle, DeviceContext* context) { delete context; }

void fillRectBlack(DeviceContext* context, const WindowRect& rect) {
  if (!context) return;
  {
    std::lock_guard<std::mutex> hold(canvasLock());
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) put(*context, x, y, 0);
  }
  show(*context);
}

int stretchDIBits(DeviceContext* context, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const DibHeader& header) {
  // A negative width or height is accepted and mirrors the picture, but the source sizes must be
  // positive.
  if (!context || !bits || header.bitCount != 32 || header.width <= 0 || header.height == 0 || width == 0 ||
      height == 0 || sourceWidth <= 0 || sourceHeight <= 0)
    return 0;
  const int rows = std::abs(header.height);
  const bool bottomUp = header.height > 0;
  const auto* source = static_cast<const uint8_t*>(bits);
  const int columns = std::abs(width);
  const int lines = std::abs(height);
  std::unique_lock<std::mutex> hold(canvasLock());
  for (int k = 0; k < lines; ++k) {
    // Source rows are counted from the picture's top.
    const int imageRow = sourceY + static_cast<int>(int64_t{k} * sourceHeight / lines);
    if (imageRow < 0 || imageRow >= rows) continue;
    // In a bottom-up picture of 3 rows, the top row is stored last, as row 2.
    const int storedRow = bottomUp ? rows - 1 - imageRow : imageRow;
    const uint8_t* row = source + static_cast<size_t>(storedRow) * header.width * 4;
    // A negative height draws upwards from y: with y = 10 and height = -4, the rows are 9 down to
    // 6.
    const int targetY = height > 0 ? y + k : y - 1 - k;
    for (int i = 0; i < columns; ++i) {
      // Picks the nearest column at or below: 2 source columns over 4 give 0, 0, 1, 1. The product
      // is 64-bit so that large sizes do not overflow.
      const int imageColumn = sourceX + static_cast<int>(int64_t{i} * sourceWidth / columns);
      if (imageColumn < 0 || imageColumn >= header.width) continue;
      uint32_t pixel = 0;
      std::memcpy(&pixel, row + static_cast<size_t>(imageColumn) * 4, 4);
      put(*context, width > 0 ? x + i : x - 1 - i, targetY, pixel);
    }
  }
  // The lock is not recursive, so it is released first to let the screen callback call
  // windowGdiPixels.
  hold.unlock();
  show(*context);
  return lines;
}

std::vector<uint32_t> windowGdiPixels(WindowHandle window, int& width, int& height) {
  std::lock_guard<std::mutex> hold(canvasLock());
  auto found = canvases().find(window);
  if (found == canvases().end()) {
    width = height = 0;
    return {};
  }
  width = found->second.width;
  height = found->second.height;
  // The copy is made while the lock is still held.
  return found->second.pixels;
}

void forgetWindowGdiPixels(WindowHandle window) {
  std::lock_guard<std::mutex> hold(canvasLock());
  canvases().erase(window);
}

void setWindowGdiScreen(WindowHandle window, GdiScreen screen) {
  if (screen) {
    screens()[window] = std::move(screen);
  } else {
    screens().erase(window);
  }
}

}  // namespace platform
