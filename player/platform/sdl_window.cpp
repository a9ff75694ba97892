#include "player/platform/sdl_window.h"

#include <unordered_map>

#include "player/platform/display.h"
#include "player/platform/text_encoding.h"
#include "player/platform/x11_connection.h"
#include "player/platform/x11_visibility.h"

namespace platform {
namespace {
std::unordered_map<Uint32, SdlWindow*>& windowsById() {
  // Never destroyed: a program ended by exit() on another thread must not
  // take it from the main thread.
  static auto& windows = *new std::unordered_map<Uint32, SdlWindow*>();
  return windows;
}

// The OpenGL device's pixel format: RGB of 24 bits, a 16-bit depth buffer,
// double-buffered.  SDL picks the X visual from these when the window is
// made, so they are set before every window.
void requestPixelFormat() {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

void setIcon(SDL_Window* window, const WindowIcon* icon) {
  if (!icon || icon->width <= 0 || icon->height <= 0 ||
      icon->pixels.size() != static_cast<size_t>(icon->width) * static_cast<size_t>(icon->height))
    return;
  // SDL copies the pixels; the surface only lends them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon->pixels.data()), icon->width,
                                                            icon->height, 32, icon->width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}
}  // namespace

WindowHandle createWindow(const WindowClass& windowClass, const WindowSpec& spec) {
  return SdlWindow::create(windowClass, spec);
}

SdlWindow* SdlWindow::create(const WindowClass& windowClass, const WindowSpec& spec) {
  if (spec.clientWidth <= 0 || spec.clientHeight <= 0 || !startVideo()) return nullptr;
  requestPixelFormat();
  // High-DPI: the drawable may have more pixels than the window has
  // coordinates; the present step and the mouse mapping tell them apart.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= spec.style == WindowStyle::Popup ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE;
  const std::string title = latin1ToUtf8(spec.title);
  SDL_Window* window = SDL_CreateWindow(title.c_str(), spec.x, spec.y, spec.clientWidth, spec.clientHeight, flags);
  if (!window) return nullptr;
  setIcon(window, windowClass.icon);
  auto* created = new SdlWindow(windowClass, spec, window);
  created->announceCreation();
  return created;
}

SdlWindow::SdlWindow(const WindowClass& windowClass, const WindowSpec& spec, SDL_Window* window)
    : Window(windowClass, spec),
      window_(window),
      nativeId_(watchWindowCover(window)),
      startDisplay_(displayIndexAt(spec.x, spec.y)) {
  if (startDisplay_ < 0) startDisplay_ = 0;
  windowsById()[SDL_GetWindowID(window)] = this;
  watchX11Connection(window);
}

SdlWindow::~SdlWindow() {
  windowsById().erase(SDL_GetWindowID(window_));
  SDL_DestroyWindow(window_);
}

SdlWindow* SdlWindow::fromSdlId(Uint32 id) {
  const auto found = windowsById().find(id);
  return found == windowsById().end() ? nullptr : found->second;
}

SdlWindow* SdlWindow::fromNativeId(unsigned long id) {
  if (id == 0) return nullptr;
  for (const auto& [sdlId, window] : windowsById())
    if (window->nativeId_ == id) return window;
  return nullptr;
}

std::vector<SdlWindow*> SdlWindow::all() {
  std::vector<SdlWindow*> windows;
  for (const auto& [id, window] : windowsById()) windows.push_back(window);
  return windows;
}

void SdlWindow::show() { SDL_ShowWindow(window_); }

bool SdlWindow::isVisible() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }

bool SdlWindow::isOnScreen() const {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  return !covered_ && (flags & SDL_WINDOW_SHOWN) != 0 && (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

bool SdlWindow::applyClientSize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
  return true;
}

bool SdlWindow::applyFullscreen(bool on) {
  if (!on) {
    const bool left = SDL_SetWindowFullscreen(window_, 0) == 0;
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    return left;
  }
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  // The window first covers the display as a plain window, which needs no
  // window manager (a bare X server has none); the fullscreen state then
  // lets a window manager put it above its panels.
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(startDisplay_, &bounds) == 0) {
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
  }
  return SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

Window::Size SdlWindow::surfaceSize() const {
  Size s;
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

Window::Size SdlWindow::drawableSize() const {
  Size s;
  SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
  return s;
}

FrameBorders SdlWindow::frame() const {
  FrameBorders f;
  // Without a window manager (or before the frame is known) there is none.
  if (SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0) return {};
  return f;
}

void SdlWindow::clientPosition(int& x, int& y) const { SDL_GetWindowPosition(window_, &x, &y); }

}  // namespace platform
