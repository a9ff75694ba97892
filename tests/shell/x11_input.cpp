/*
 * Finds a program's window by process id and title, sends it pointer, button and key events
 * through XTest, and reads its pixels back. waitShown has to succeed first: it stores the window
 * id and size that placeAt, moveTo and capture need, and these fail without a window. Each object
 * owns one display connection, held from constructor to destructor; without it the actions return
 * false and capture returns an empty image. Event and move requests are followed by XSync, so the
 * server has processed them when the call returns.
 */
#include "tests/shell/x11_input.h"

#include "tests/shell/x11_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The shift of a colour mask, and its width.
int lowestBit(unsigned long mask) {
  int shift = 0;
  // A zero mask ends the loop at once and gives 0; 0xFF00 is shifted eight times and gives 8.
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

// Defined here so that the header can hold the connection without including Xlib.
struct X11PlayerWindow::Connection {
  Display* display = nullptr;
};

X11PlayerWindow::X11PlayerWindow(int pid, std::string title)
    : mConnection(new Connection), mPid(pid), mTitle(std::move(title)) {
  // Set before the first request: Xlib's default handler would end the whole test process on an
  // error about a vanished window.
  ignoreXErrorsOfGoneWindows();
  mConnection->display = XOpenDisplay(nullptr);
}

X11PlayerWindow::~X11PlayerWindow() {
  if (mConnection->display) XCloseDisplay(mConnection->display);
  delete mConnection;
}

bool X11PlayerWindow::waitShown(int milliseconds) {
  Display* display = mConnection->display;
  if (!display) return false;
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  // Searches at least once, even with a wait of 0, then about every 20 ms. After a timeout mWindow
  // is 0, so later calls refuse to act on it.
  while (!(mWindow = findWindowOf(display, mPid, mTitle))) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, mWindow, &attributes)) return false;
  // The size is read only here; after the window is resized, waitShown has to run again before
  // capture and pixel fit it.
  mWidth = attributes.width;
  mHeight = attributes.height;
  return true;
}

bool X11PlayerWindow::placeAt(int x, int y) {
  Display* display = mConnection->display;
  if (!display || !mWindow) return false;
  XMoveWindow(display, mWindow, x, y);
  XRaiseWindow(display, mWindow);
  XSync(display, False);
  // The server moves the window at once; the window keeps its place.
  int rootX = -1;
  int rootY = -1;
  Window child = 0;
  // The window's own origin, translated to root coordinates, shows where it really ended up; any
  // other place than the one asked for counts as failure.
  return XTranslateCoordinates(display, mWindow, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child) &&
         rootX == x && rootY == y;
}

bool X11PlayerWindow::moveTo(int x, int y) {
  Display* display = mConnection->display;
  if (!display || !mWindow) return false;
  int rootX = 0;
  int rootY = 0;
  Window child = 0;
  // XTest takes screen coordinates: for a window at (100, 50) the point (10, 20) becomes (110,
  // 70).
  if (!XTranslateCoordinates(display, mWindow, DefaultRootWindow(display), x, y, &rootX, &rootY, &child)) {
    return false;
  }
  const bool sent = XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
  XSync(display, False);
  return sent;
}

bool X11PlayerWindow::press(int button) {
  Display* display = mConnection->display;
  if (!display) return false;
  // The event carries no window and lands wherever the pointer is, so moveTo comes first.
  const bool sent = XTestFakeButtonEvent(display, static_cast<unsigned>(button), True, CurrentTime);
  XSync(display, False);
  return sent;
}

bool X11PlayerWindow::release(int button) {
  Display* display = mConnection->display;
  if (!display) return false;
  const bool sent = XTestFakeButtonEvent(display, static_cast<unsigned>(button), False, CurrentTime);
  XSync(display, False);
  return sent;
}

bool X11PlayerWindow::click(int button) {
  if (!press(button)) return false;
  // Held briefly, as a finger holds it: a press and release in one server
  // tick may come to the program as one event.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  // When only the release fails, the button may still be down on the server.
  return release(button);
}

bool X11PlayerWindow::tapKey(const std::string& name) {
  Display* display = mConnection->display;
  if (!display) return false;
  // An unknown name, or a key that the keyboard map lacks, ends as code 0 and sends nothing. No
  // modifier is pressed along with the key.
  const KeySym symbol = XStringToKeysym(name.c_str());
  const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
  if (!code) return false;
  // Keys go to the window with the focus, which windows of tests running
  // beside this one may have taken: the person typing clicked into ours.
  if (mWindow) XSetInputFocus(display, mWindow, RevertToPointerRoot, CurrentTime);
  bool sent = XTestFakeKeyEvent(display, code, True, CurrentTime);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  // The release stands before the && so that it is sent even when the press failed; otherwise a
  // key could stay down.
  sent = XTestFakeKeyEvent(display, code, False, CurrentTime) && sent;
  XSync(display, False);
  return sent;
}

std::vector<uint32_t> X11PlayerWindow::capture() {
  std::vector<uint32_t> pixels;
  Display* display = mConnection->display;
  if (!display || !mWindow || mWidth <= 0 || mHeight <= 0) return pixels;
  XRaiseWindow(display, mWindow);
  XSync(display, False);
  XImage* image = XGetImage(display, mWindow, 0, 0, static_cast<unsigned>(mWidth), static_cast<unsigned>(mHeight),
                            AllPlanes, ZPixmap);
  // XGetImage fails for a window that is unmapped or partly off the screen; the caller then gets
  // an empty vector.
  if (!image) return pixels;
  const int redShift = lowestBit(image->red_mask);
  const int greenShift = lowestBit(image->green_mask);
  const int blueShift = lowestBit(image->blue_mask);
  pixels.resize(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight));
  for (int y = 0; y < mHeight; ++y) {
    for (int x = 0; x < mWidth; ++x) {
      const unsigned long value = XGetPixel(image, x, y);
      // With a red mask of 0xFF0000 the shift is 16, so 0x123456 gives 0x12. Going by the masks
      // keeps the result 0xRRGGBB whatever the server's channel order.
      const uint32_t red = static_cast<uint32_t>((value & image->red_mask) >> redShift) & 0xFF;
      const uint32_t green = static_cast<uint32_t>((value & image->green_mask) >> greenShift) & 0xFF;
      const uint32_t blue = static_cast<uint32_t>((value & image->blue_mask) >> blueShift) & 0xFF;
      pixels[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)] =
          (red << 16) | (green << 8) | blue;
    }
  }
  XDestroyImage(image);
  return pixels;
}

uint32_t X11PlayerWindow::pixel(const std::vector<uint32_t>& image, int x, int y) const {
  // Captured pixels have a zero top byte, so this value can't be mistaken for a colour. The image
  // has to come from a capture at the current size.
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight || image.empty()) return 0xFFFFFFFFu;
  return image[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)];
}

std::string X11PlayerWindow::underPointer() const {
  return mConnection->display ? describeWindowUnderPointer(mConnection->display) : "no display";
}
