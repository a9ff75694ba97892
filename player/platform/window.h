#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "player/platform/letterbox.h"
#include "player/platform/messages.h"

// The game window.  Two kinds share this interface: the real one on SDL
// (createWindow) and a null window for tests (null_window.h).  Both call the
// window procedure with the same messages at the same moments: create, size
// and move synchronously while the window is made, size synchronously on
// every resize by the program, destroy synchronously from destroyWindow;
// everything from the user and the system through the message queue.
namespace platform {

// A picture for the window's icon: 0xAARRGGBB pixels, rows top to bottom.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// What Windows calls a window class: the procedure every window of the
// class shares, and its icon.  Without doubleClicks, two quick presses stay
// two presses.
struct WindowClass {
  WindowProcedure procedure = nullptr;
  bool doubleClicks = false;
  const WindowIcon* icon = nullptr;  // none: the desktop's default
};

// Popup: no frame (the fullscreen game window); Overlapped: a framed window
// the user may move and resize.
enum class WindowStyle { Popup, Overlapped };

struct WindowSpec {
  std::string title;  // Latin-1
  // Where the client area's top-left corner goes (a window manager may move it).
  int x = 0;
  int y = 0;
  int clientWidth = 0;
  int clientHeight = 0;
  WindowStyle style = WindowStyle::Overlapped;
};

// Right and bottom are exclusive, as Windows' rectangles: the client
// rectangle is (0, 0, width, height).
struct WindowRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const WindowRect&) const = default;
};

struct FrameBorders {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class Window {
 public:
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Calls the window procedure now, on this thread.
  MessageResult send(uint32_t message, WParam wParam = 0, LParam lParam = 0);

  virtual void show() = 0;
  virtual bool isVisible() const = 0;
  // Shown, not minimised and not covered by other windows altogether: a
  // frame drawn now can be seen.  While it is not, presenting does not
  // wait for the display, so there is no point in drawing.
  virtual bool isOnScreen() const = 0;

  // The client area as the game sees it: the size the program gave it when
  // windowed, the game size while fullscreen (the game believes it owns a
  // display of its own resolution).  When the user, a maximise or a tiling
  // window manager gives the window another size, the game keeps this one
  // and its picture is scaled into the window as in fullscreen.
  WindowRect clientRect() const;
  // The outer rectangle (frame included) in screen coordinates.
  WindowRect windowRect() const;

  // Resize keeping the position; the size message reaches the procedure
  // before these return.  setWindowSize gives the outer size, frame included.
  void setClientSize(int width, int height);
  void setWindowSize(int width, int height);

  // The desktop fullscreen that stands in for a display-mode change: the
  // window covers the display it was created on, the desktop keeps its
  // mode, and the game picture of gameWidth x gameHeight is letterboxed.
  bool enterFullscreen(int gameWidth, int gameHeight);
  void leaveFullscreen();
  bool isFullscreen() const { return fullscreen_; }

  // Where the present step draws the game picture, in drawable pixels (a
  // high-DPI window has more of them than window coordinates) with OpenGL's
  // origin bottom-left (hand it to glViewport): the client area as the game
  // sees it, letterboxed into the window's real size.  The whole window
  // when both sizes are the same.
  Viewport presentViewport() const;

  // A mouse position in the window's own coordinates becomes the position
  // the procedure is given: the game pixel it shows through the letterbox,
  // clamped to the client area the game sees (a held button keeps
  // reporting the mouse outside the window, and the bars hold no pixels).
  void mapMouse(int& x, int& y) const;

  WindowStyle style() const { return style_; }
  bool wantsDoubleClicks() const { return class_.doubleClicks; }
  const WindowIcon* icon() const { return class_.icon; }

 protected:
  Window(const WindowClass& windowClass, const WindowSpec& spec);

  // Create, size and move, in Windows' order; called by the factories once
  // the window exists.
  void announceCreation();
  // The system reports a new real size (the user resized, the window went
  // fullscreen or left it); surfaceSize() already gives it.  Returns true,
  // with the message to queue, when the size the game sees changed.
  bool systemResized(Message& sizeMessage);
  // The move message for the current position.
  Message moveMessage();

  struct Size {
    int width = 0;
    int height = 0;
  };
  virtual bool applyClientSize(int width, int height) = 0;
  virtual bool applyFullscreen(bool on) = 0;
  // The window's current size in its mouse coordinates, and in pixels.
  virtual Size surfaceSize() const = 0;
  virtual Size drawableSize() const = 0;
  virtual FrameBorders frame() const = 0;
  // The client area's top-left corner on the screen.
  virtual void clientPosition(int& x, int& y) const = 0;
  virtual void recordDelivery(const Message&) {}

 private:
  Size seenSize() const;
  void sendSize();

  WindowClass class_;
  WindowStyle style_;
  Size client_;  // the client size the program set, seen while windowed
  bool fullscreen_ = false;
  Size game_;
  Size lastSentSize_{-1, -1};
};

// A real window on the display (SDL video is started when needed).  It is
// hidden until show().  nullptr when no window can be made.
WindowHandle createWindow(const WindowClass& windowClass, const WindowSpec& spec);

// Sends the destroy message, drops the window's queued messages and frees it.
void destroyWindow(WindowHandle window);

// Whether the handle names a window that exists now.
bool isWindow(WindowHandle window);

// Leaves fullscreen on every window: the shut-down's restoring of the
// desktop (whose mode was never changed).
void restoreDesktop();

}  // namespace platform
