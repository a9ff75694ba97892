#pragma once
#include <string>

#include "player/platform/letterbox.h"
#include "player/platform/messages.h"

// The game window.  Two kinds share this interface: the real one on SDL
// (createWindow) and a null window for tests (null_window.h).  Both call the
// window procedure with the same messages at the same moments: create, size
// and move synchronously while the window is made, size synchronously on
// every resize by the program, destroy synchronously from destroyWindow;
// everything from the user and the system through the message queue.
namespace platform {

// What Windows calls a window class: the procedure every window of the
// class shares.  Without doubleClicks, two quick presses stay two presses.
struct WindowClass {
  WindowProcedure procedure = nullptr;
  bool doubleClicks = false;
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

  // The client area as the game sees it: its real size when windowed, the
  // game size while fullscreen (the game believes it owns a display of its
  // own resolution).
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

  // Where the present step draws the game picture, in drawable pixels with
  // OpenGL's origin bottom-left (hand it to glViewport): the letterbox while
  // fullscreen, the whole client area otherwise.
  Viewport presentViewport() const;

  // A mouse position in the window's own coordinates becomes the position
  // the procedure is given: game pixels through the letterbox while
  // fullscreen, else clamped to the client area (a held button keeps
  // reporting the mouse outside the window).
  void mapMouse(int& x, int& y) const;

  WindowStyle style() const { return style_; }
  bool wantsDoubleClicks() const { return class_.doubleClicks; }

 protected:
  Window(const WindowClass& windowClass, const WindowSpec& spec);

  // Create, size and move, in Windows' order; called by the factories once
  // the window exists.
  void announceCreation();
  // The system reports a new real client size (the user resized, the window
  // went fullscreen).  Returns true, with the message to queue, when the
  // size the game sees changed.
  bool systemResized(int width, int height, Message& sizeMessage);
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
  Size client_;  // the real client size while windowed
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
