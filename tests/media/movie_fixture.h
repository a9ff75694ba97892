#pragma once
#include <chrono>
#include <functional>
#include <memory>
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

class TGraphics;

// A movie on a real window (under the test's X server) with a device the
// test makes; skipped without a display.
class RealWindowMovieFixture : public FilesFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the device the current one and opens a width x height window
  // with it, for a game picture of that size; the movie plays in it.
  void openWindow(std::unique_ptr<TGraphics> made, int width, int height);

  std::unique_ptr<TGraphics> device;
  platform::WindowHandle window = nullptr;
  RecordingMovie movie;
  LogCapture log;
};

// 0..count-1.
std::vector<int> framesUpTo(int count);
// The frames a video of count frames showed while the program's thread may
// have been busy: the timer draws every frame in order, and one drawn over
// before it was presented is lost; so the frames shown rise from the first
// to the last.
void expectFramesFromFirstToLast(const std::vector<int>& shown, int count);
// How long playing the file took.
std::chrono::milliseconds timedPlay(TMovie& movie, const std::string& path, bool scale = true);
// A play of count frames at framesPerSecond took the video's length: never
// less, and not much more on a busy machine (a picture that fell behind its
// sound by a quarter of a second would fail).
void expectVideosLength(std::chrono::milliseconds played, int count, int framesPerSecond);
// As expectFramesFromFirstToLast, where the program's thread is not held
// up: at most a quarter is missed (a jump to the next key frame on each
// tick showed one frame of each key frame's group, of an inter-frame file
// only the first).
void expectFramesInOrder(const std::vector<int>& shown, int count);
