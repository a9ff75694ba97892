#pragma once
#include <functional>
#include <string>
#include <vector>

#include "player/media/movie.h"
#include "tests/support/files_fixture.h"
#include "tests/support/log_capture.h"

namespace platform {
class NullWindow;
}

// A movie that records the numbered frames it presents: the numbered
// colour at the middle of where the video is drawn, each change once.
class RecordingMovie : public TMovie {
 public:
  std::vector<int> shown;
  int presents = 0;
  // Runs after each present with the frame drawn last.
  std::function<void(int sample)> onPresent;
  // Reads the colour a present shows, 0xRRGGBB; by default the middle of
  // the surface frames are drawn into.
  std::function<uint32_t(const platform::FrameSurface&)> shownColour;
  // Runs for each message the window hands the playing movie, before it.
  std::function<void(uint32_t message)> onMessage;

  platform::MessageResult MovieWndProc(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                       platform::LParam lParam) override;

 protected:
  void framePresented(int sample, const platform::FrameSurface& surface) override;
};

// A movie on a null window whose procedure hands input to the movie while
// it plays, drawing through the software device; the videos are written
// into the test's folder.
class MovieFixture : public FilesFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::NullWindow* window = nullptr;
  RecordingMovie movie;
  LogCapture log;
};

// 0..count-1.
std::vector<int> framesUpTo(int count);
// The frames a video of count frames showed: every frame is decoded and
// drawn in order, and one drawn while the program's thread was busy for
// more than a second may be drawn over before it is presented; so the
// frames shown rise from the first to the last and miss at most a quarter
// (a jump to the next key frame on each tick showed one frame of each key
// frame's group, of an inter-frame file only the first).
void expectFramesInOrder(const std::vector<int>& shown, int count);
