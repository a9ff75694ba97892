#pragma once
// Inside the platform layer only: the window on SDL.
#include <SDL.h>

#include <atomic>
#include <vector>

#include "player/platform/window.h"

namespace platform {

class SdlWindow final : public Window {
 public:
  // Starts video when needed; nullptr when SDL cannot make the window.
  static SdlWindow* create(const WindowClass& windowClass, const WindowSpec& spec);
  ~SdlWindow() override;

  // The window an SDL event names, or nullptr.
  static SdlWindow* fromSdlId(Uint32 id);
  // The window of this X id, or nullptr.
  static SdlWindow* fromNativeId(unsigned long id);
  static std::vector<SdlWindow*> all();
  SDL_Window* sdlWindow() const { return window_; }

  void show() override;
  bool isVisible() const override;
  bool isOnScreen() const override;

  // Event translation: the size and move messages for SDL's reports.
  bool resizedBySystem(Message& sizeMessage) { return systemResized(sizeMessage); }
  Message movedBySystem() { return moveMessage(); }
  // Other windows cover all of it, or no longer do.
  void setCovered(bool covered) { covered_ = covered; }
  // Another program destroyed the window on the X server.
  void setDestroyed() {
    destroyed_ = true;
    anyDestroyed_ = true;
  }
  // True once after setDestroyed: the window procedure is then told.
  bool takeDestroyedReport() { return destroyed_ && !destroyedReported_.exchange(true); }
  // Whether any window was destroyed so: what still uses it fails.
  static bool anyDestroyed() { return anyDestroyed_; }

 protected:
  bool applyClientSize(int width, int height) override;
  bool applyFullscreen(bool on) override;
  Size surfaceSize() const override;
  Size drawableSize() const override;
  FrameBorders frame() const override;
  void clientPosition(int& x, int& y) const override;

 private:
  SdlWindow(const WindowClass& windowClass, const WindowSpec& spec, SDL_Window* window);

  SDL_Window* window_;
  unsigned long nativeId_;  // the X window, 0 off X11
  bool covered_ = false;
  std::atomic<bool> destroyed_{false};
  std::atomic<bool> destroyedReported_{false};
  static inline std::atomic<bool> anyDestroyed_{false};
  int startDisplay_;
  SDL_Rect windowed_{};  // place and size to go back to after fullscreen
};

}  // namespace platform
