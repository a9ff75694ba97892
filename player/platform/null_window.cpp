/*
 * Imitates a window with plain fields for position, size and desktop, and feeds what a user would
 * do into the ordinary message queue. Injected messages reach the window procedure only when the
 * queue is read and dispatched, whereas the fields change at once.
 */
#include "player/platform/null_window.h"

#include "player/platform/message_queue.h"

namespace platform {

NullWindow* NullWindow::create(const WindowClass& windowClass, const WindowSpec& spec) {
  if (spec.clientWidth <= 0 || spec.clientHeight <= 0) return nullptr;
  auto* window = new NullWindow(windowClass, spec);
  // Announced only when the object is complete: during the base constructor, virtual calls would
  // not yet reach the overrides here.
  window->announceCreation();
  return window;
}

NullWindow::NullWindow(const WindowClass& windowClass, const WindowSpec& spec)
    : Window(windowClass, spec), x_(spec.x), y_(spec.y), size_{spec.clientWidth, spec.clientHeight} {}

void NullWindow::inject(uint32_t message, WParam wParam, LParam lParam) { postMessage(this, message, wParam, lParam); }

void NullWindow::injectMouse(uint32_t message, int x, int y, WParam wParam) {
  // Mapping comes before packing, which keeps 16 bits of each coordinate: -1 is stored as 0xFFFF.
  mapMouse(x, y);
  inject(message, wParam, packWords(x, y));
}

void NullWindow::injectResize(int width, int height) {
  // While it covers the desktop a report of the desktop's size is no change
  // of the window's own.
  if (!coversDesktop_) size_ = {width, height};
  Message size;
  if (systemResized(size)) inject(size.message, size.wParam, size.lParam);
}

void NullWindow::setDesktopSize(int width, int height) { desktop_ = {width, height}; }

void NullWindow::moveTo(int x, int y) {
  x_ = x;
  y_ = y;
  const Message move = moveMessage();
  inject(move.message, move.wParam, move.lParam);
}

bool NullWindow::applyClientSize(int width, int height) {
  size_ = {width, height};
  return true;
}

bool NullWindow::applyFullscreen(bool on) {
  coversDesktop_ = on;
  return true;
}

// size_ is left alone by applyFullscreen, so the earlier size is back when fullscreen ends.
Window::Size NullWindow::surfaceSize() const { return coversDesktop_ ? desktop_ : size_; }

// At 2 pixels per point, a 1920 x 1080 surface gives 3840 x 2160.
Window::Size NullWindow::drawableSize() const {
  const Size s = surfaceSize();
  return {s.width * pixelsPerPoint_, s.height * pixelsPerPoint_};
}

FrameBorders NullWindow::frame() const { return style() == WindowStyle::Overlapped ? kOverlappedFrame : FrameBorders{}; }

void NullWindow::clientPosition(int& x, int& y) const {
  x = x_;
  y = y_;
}

}  // namespace platform
