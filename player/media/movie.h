#pragma once
#include <string>

#include "player/files/geometry.h"
#include "player/platform/messages.h"

// Cut-scene videos.  Until video decoding is built no video plays:
// PlayCutScene reports that nothing was shown.
class TMovie {
 public:
  TMovie() = default;
  virtual ~TMovie() = default;
  TMovie(const TMovie&) = delete;
  TMovie& operator=(const TMovie&) = delete;

  void setWindow(platform::WindowHandle window) { mWindow = window; }
  platform::WindowHandle getWindow() const { return mWindow; }

  virtual bool PlayCutScene(const std::string& fileName, int mode, bool fullscreen);
  // The two ways of playing, tried in this order.
  bool PlayVMR9Renderless(const std::string& path, int mode, bool scale);
  bool PlayLowLevel(const std::string& path, int mode, bool scale);
  // Input while a video plays (keys and the left button may cancel it).
  virtual platform::MessageResult MovieWndProc(platform::WindowHandle window, uint32_t message,
                                               platform::WParam wParam, platform::LParam lParam);

  // Where a video of the given size goes in target: centred at its size,
  // or fitted keeping its aspect ratio; scale is the factor applied.
  static void fitVideoRect(bool scaleVideo, const TRect& target, int videoWidth, int videoHeight, TRect& out,
                           float& scale);

 private:
  platform::WindowHandle mWindow = nullptr;
};

// Non-zero while a video plays; the window procedure then hands input to it.
extern int gMoviePlaying;
