#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A player's window on the test's X server, driven as a person drives it:
// the pointer moved and buttons and keys pressed through the XTest
// extension (the events come from the server, as a real mouse's do), and
// the window's pixels read back.  Apart from the tests themselves: Xlib's
// macros clash with GoogleTest.
class X11PlayerWindow {
 public:
  X11PlayerWindow(int pid, std::string title);
  ~X11PlayerWindow();
  X11PlayerWindow(const X11PlayerWindow&) = delete;
  X11PlayerWindow& operator=(const X11PlayerWindow&) = delete;

  // Waits until the window is shown; false when it did not appear in time.
  bool waitShown(int milliseconds);
  int width() const { return mWidth; }
  int height() const { return mHeight; }

  // The window placed with its top-left corner at the screen point and
  // raised over the others: windows of tests running beside this one open
  // at the screen's top left and would hide it.
  bool placeAt(int x, int y);

  // Window coordinates.
  bool moveTo(int x, int y);
  // 1 left, 3 right; pressed and released where the pointer is.
  bool click(int button);
  bool press(int button);
  bool release(int button);
  // A key by its X name ("Escape", "Tab", "space", "a"), typed into this
  // window (it takes the focus first).
  bool tapKey(const std::string& name);

  // The window's pixels as 0xRRGGBB, row by row; empty when unreadable.
  // The window is raised first: a window of a test running beside this one
  // that opened over it would hide it from the pointer and the read.
  std::vector<uint32_t> capture();
  // What is under the pointer, for failure messages.
  std::string underPointer() const;
  uint32_t pixel(const std::vector<uint32_t>& image, int x, int y) const;

 private:
  struct Connection;
  Connection* mConnection = nullptr;
  int mPid = -1;
  std::string mTitle;
  unsigned long mWindow = 0;
  int mWidth = 0;
  int mHeight = 0;
};
