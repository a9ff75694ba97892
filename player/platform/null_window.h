#pragma once
#include <vector>

#include "player/platform/window.h"

// A window without a display, for tests of window procedures.  It calls its
// procedure exactly as a real window does (create, size and move while it is
// made, size on every resize, destroy), records every message delivered, and
// lets a test feed the messages a user would cause into the message queue.
namespace platform {

class NullWindow final : public Window {
 public:
  // The frame an overlapped null window pretends to have, so that outer and
  // client sizes differ as on a desktop.
  static constexpr FrameBorders kOverlappedFrame{8, 31, 8, 8};

  static NullWindow* create(const WindowClass& windowClass, const WindowSpec& spec);

  void show() override { visible_ = true; }
  bool isVisible() const override { return visible_; }
  bool isOnScreen() const override { return visible_ && !minimized_; }
  // The user minimised the window, or restored it.
  void setMinimized(bool minimized) { minimized_ = minimized; }

  // Everything the procedure received, in order.
  const std::vector<Message>& delivered() const { return delivered_; }
  void clearDelivered() { delivered_.clear(); }

  // Queues a message as if the user or the system had caused it.
  void inject(uint32_t message, WParam wParam = 0, LParam lParam = 0);
  // Queues a mouse message for a position in the window's own coordinates
  // (the desktop's while fullscreen), mapped as a real window maps it.
  void injectMouse(uint32_t message, int x, int y, WParam wParam = 0);
  // The user resized the window: queues the size message when the size the
  // game sees changes.
  void injectResize(int width, int height);

  // The desktop a fullscreen null window covers (1920 x 1080 unless set).
  void setDesktopSize(int width, int height);
  // A high-DPI display: this many pixels to each window coordinate.
  void setPixelsPerPoint(int pixels) { pixelsPerPoint_ = pixels; }
  void moveTo(int x, int y);

 protected:
  bool applyClientSize(int width, int height) override;
  bool applyFullscreen(bool on) override;
  Size surfaceSize() const override;
  Size drawableSize() const override;
  FrameBorders frame() const override;
  void clientPosition(int& x, int& y) const override;
  void recordDelivery(const Message& message) override { delivered_.push_back(message); }

 private:
  NullWindow(const WindowClass& windowClass, const WindowSpec& spec);

  bool visible_ = false;
  bool minimized_ = false;
  bool coversDesktop_ = false;
  int x_;
  int y_;
  Size size_;
  Size desktop_{1920, 1080};
  int pixelsPerPoint_ = 1;
  std::vector<Message> delivered_;
};

}  // namespace platform
