#pragma once
#include <string>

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
  // Input while a video plays (keys and the left button may cancel it).
  virtual platform::MessageResult MovieWndProc(platform::WindowHandle window, uint32_t message,
                                               platform::WParam wParam, platform::LParam lParam);

 private:
  platform::WindowHandle mWindow = nullptr;
};

// Non-zero while a video plays; the window procedure then hands input to it.
extern int gMoviePlaying;
