/*
 * Holds what every kind of window shares: the set of live windows, the synchronous calls to the
 * window procedure, and the size the game sees as opposed to the window's real one. Derived
 * classes do the actual resizing and report real sizes through the virtual methods. Sizes,
 * viewport and mouse mapping all go through seenSize, so they agree on whether the client size or
 * the fullscreen game size counts.
 */
#include "player/platform/window.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "player/platform/message_queue.h"

namespace platform {
namespace {
// Live windows, main thread only.
std::unordered_set<Window*>& liveWindows() {
  // Never destroyed: a program ended by exit() on another thread must not
  // take it from the main thread.
  static auto& windows = *new std::unordered_set<Window*>();
  return windows;
}
}  // namespace

Window::Window(const WindowClass& windowClass, const WindowSpec& spec)
    : class_(windowClass), style_(spec.style), client_{spec.clientWidth, spec.clientHeight} {
  liveWindows().insert(this);
}

Window::~Window() {
  liveWindows().erase(this);
  // Queued messages carry this pointer, so they must go before the memory does.
  discardMessagesFor(this);
}

MessageResult Window::send(uint32_t message, WParam wParam, LParam lParam) {
  const Message m{this, message, wParam, lParam};
  // Recorded before the call, so messages the procedure itself sends are recorded after this one.
  recordDelivery(m);
  return class_.procedure ? class_.procedure(this, message, wParam, lParam) : 0;
}

Window::Size Window::seenSize() const { return fullscreen_ ? game_ : client_; }

WindowRect Window::clientRect() const {
  const Size s = seenSize();
  return {0, 0, s.width, s.height};
}

WindowRect Window::windowRect() const {
  if (fullscreen_) return {0, 0, game_.width, game_.height};
  int x = 0;
  int y = 0;
  clientPosition(x, y);
  const FrameBorders f = frame();
  return {x - f.left, y - f.top, x + client_.width + f.right, y + client_.height + f.bottom};
}

void Window::sendSize() {
  const Size s = seenSize();
  // Stored before the procedure runs, so that a later systemResized with the same size queues no
  // second message.
  lastSentSize_ = s;
  send(kMessageSize, kSizeRestored, packWords(s.width, s.height));
}

Message Window::moveMessage() {
  int x = 0;
  int y = 0;
  if (!fullscreen_) clientPosition(x, y);
  return {this, kMessageMove, 0, packWords(x, y)};
}

void Window::announceCreation() {
  send(kMessageCreate);
  sendSize();
  const Message move = moveMessage();
  send(move.message, move.wParam, move.lParam);
}

bool Window::systemResized(Message& sizeMessage) {
  const Size s = seenSize();
  if (s.width == lastSentSize_.width && s.height == lastSentSize_.height) return false;
  lastSentSize_ = s;
  sizeMessage = {this, kMessageSize, kSizeRestored, packWords(s.width, s.height)};
  return true;
}

void Window::setClientSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // While fullscreen the real window is left alone: the new size is only remembered, and the
  // message still carries the game size.
  if (!fullscreen_) applyClientSize(width, height);
  client_ = {width, height};
  sendSize();
}

void Window::setWindowSize(int width, int height) {
  const FrameBorders f = frame();
  // With borders of 8 left, right and bottom and 30 on top, an outer 656 x 518 gives a client area
  // of 640 x 480.
  setClientSize(width - f.left - f.right, height - f.top - f.bottom);
}

bool Window::enterFullscreen(int gameWidth, int gameHeight) {
  if (gameWidth <= 0 || gameHeight <= 0) return false;
  game_ = {gameWidth, gameHeight};
  // A window already fullscreen only takes the new game size. When the switch fails, fullscreen_
  // stays false and game_ goes unused.
  if (!fullscreen_ && !applyFullscreen(true)) return false;
  fullscreen_ = true;
  return true;
}

void Window::leaveFullscreen() {
  if (!fullscreen_) return;
  applyFullscreen(false);
  fullscreen_ = false;
}

Viewport Window::presentViewport() const {
  const Size d = drawableSize();
  const Size seen = seenSize();
  Viewport v = letterbox(d.width, d.height, seen.width, seen.height);
  // Turns the distance from the top into one from the bottom: 601 high with a 480 high picture at
  // 60 gives 61.
  v.y = d.height - v.y - v.height;
  return v;
}

void Window::mapMouse(int& x, int& y) const {
  const Size s = surfaceSize();
  const Size seen = seenSize();
  mapToGame(letterbox(s.width, s.height, seen.width, seen.height), seen.width, seen.height, x, y);
}

void destroyWindow(WindowHandle window) {
  // The handle is looked up without being dereferenced, so one already destroyed is ignored.
  if (!isWindow(window)) return;
  window->send(kMessageDestroy);
  delete window;
}

bool isWindow(WindowHandle window) { return window && liveWindows().count(window) != 0; }

void restoreDesktop() {
  // Copy first: leaving fullscreen must not disturb the set being walked.
  std::vector<Window*> windows(liveWindows().begin(), liveWindows().end());
  for (Window* w : windows) w->leaveFullscreen();
}

}  // namespace platform
