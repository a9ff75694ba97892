/*
 * Plays movies under test and records which numbered frames reach the screen. Window messages pass
 * through a plain procedure to the movie that is playing, and each present is turned from a colour
 * back into a frame number. One fixture uses a window without a display and a software device, the
 * other a real window and a device the test supplies. The closing helpers compare the recorded
 * numbers and the playing time with the video's length.
 */
#include "tests/media/movie_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "player/graphics/graphics.h"
#include "player/graphics/software_device.h"
#include "player/platform/display.h"
#include "player/platform/message_queue.h"
#include "player/platform/null_window.h"
#include "tests/graphics/device_window.h"
#include "tools/videogen/video_writer.h"

namespace {

// The window procedure receives no pointer to the fixture, so it finds the movie through this
// global, which is valid only between SetUp and TearDown.
RecordingMovie* gPlaying = nullptr;
TGraphicsSoftware* gSoftware = nullptr;

platform::MessageResult movieProcedure(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                       platform::LParam lParam) {
  if (gMoviePlaying && gPlaying) return gPlaying->MovieWndProc(window, message, wParam, lParam);
  return 0;
}

uint32_t middleColour(const platform::FrameSurface& surface) {
  // A bottom-up surface stores its last row first. With a height of 48 the middle row 24 is then
  // found at 47 - 24 = 23.
  const int row = surface.bottomUp ? surface.height - 1 - surface.height / 2 : surface.height / 2;
  const uint8_t* p = surface.pixels + static_cast<size_t>(row) * surface.stride +
                     static_cast<size_t>(surface.width / 2) * surface.bytesPerPixel;
  // The bytes lie as blue, green, red and are turned into 0xRRGGBB.
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

}  // namespace

void RecordingMovie::framePresented(int sample, const platform::FrameSurface& surface) {
  ++presents;
  // A negative sample, or a surface without pixels, counts as a present but adds no frame number.
  if (sample >= 0 && surface.pixels) {
    const uint32_t colour = shownColour ? shownColour(surface) : middleColour(surface);
    const int number = videogen::nearestNumberedColour(colour, 26, 40);
    // A frame presented several times in a row is noted once, and a colour that matches no number
    // is passed over.
    if (number >= 0 && (shown.empty() || shown.back() != number)) shown.push_back(number);
  }
  // Called last, so the hook already sees the updated count and list.
  if (onPresent) onPresent(sample);
}

platform::MessageResult RecordingMovie::MovieWndProc(platform::WindowHandle window, uint32_t message,
                                                     platform::WParam wParam, platform::LParam lParam) {
  if (onMessage) onMessage(message);
  return TMovie::MovieWndProc(window, message, wParam, lParam);
}

void MovieFixture::SetUp() {
  FilesFixture::SetUp();
  platform::resetMessageQueueForTests();
  window = platform::NullWindow::create({movieProcedure, false},
                                        {"movie", 0, 0, 64, 48, platform::WindowStyle::Overlapped});
  window->show();
  movie.setWindow(window);
  gPlaying = &movie;
  gSoftware = new TGraphicsSoftware();
  gGraphicsDevice = gSoftware;
}

void MovieFixture::TearDown() {
  // The globals are cleared before the device is deleted, so a message sent while the window is
  // destroyed finds neither.
  gPlaying = nullptr;
  gGraphicsDevice = nullptr;
  delete gSoftware;
  gSoftware = nullptr;
  resetGraphicsDevicesForTests();
  platform::destroyWindow(window);
  platform::resetMessageQueueForTests();
  FilesFixture::TearDown();
}

void RealWindowMovieFixture::SetUp() {
  FilesFixture::SetUp();
  // Both outcomes return from this SetUp only. A derived SetUp must check for a skip or a fatal
  // failure before it opens a window.
  if (!platform::startVideo()) {
    if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
    GTEST_SKIP() << "no display";
  }
  platform::resetMessageQueueForTests();
}

void RealWindowMovieFixture::openWindow(std::unique_ptr<TGraphics> made, int width, int height) {
  device = std::move(made);
  // Only borrowed: the fixture keeps ownership of the device.
  gGraphicsDevice = device.get();
  ASSERT_TRUE(openDeviceWindow(*device, width, height, width, height, window));
  movie.setWindow(window);
}

void RealWindowMovieFixture::TearDown() {
  closeDeviceWindow(device, window);
  platform::resetMessageQueueForTests();
  platform::stopVideo();
  FilesFixture::TearDown();
}

std::vector<int> framesUpTo(int count) {
  std::vector<int> frames(static_cast<size_t>(count));
  std::iota(frames.begin(), frames.end(), 0);
  return frames;
}

void expectFramesFromFirstToLast(const std::vector<int>& shown, int count) {
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), 0) << testing::PrintToString(shown);
  EXPECT_EQ(shown.back(), count - 1) << testing::PrintToString(shown);
  // Sorted order allows gaps, so frames dropped on a slow machine do not fail here, but going back
  // does.
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << testing::PrintToString(shown);
}

// Measures the whole call on a steady clock, which changes to the system time do not disturb.
std::chrono::milliseconds timedPlay(TMovie& movie, const std::string& path, bool scale) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(movie.PlayCutScene(path, 1, scale));
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

void expectVideosLength(std::chrono::milliseconds played, int count, int framesPerSecond) {
  const int length = count * 1000 / framesPerSecond;
  // The last frame is drawn on the timer's tick count, one period before
  // the end of its length.
  EXPECT_GE(played.count(), length - 1000 / framesPerSecond);
  // For 25 frames at 25 per second the accepted range is 960 up to 1499 ms, leaving room for a
  // busy machine.
  EXPECT_LT(played.count(), length + 500) << "a video of " << length << " ms";
}

void expectFramesInOrder(const std::vector<int>& shown, int count) {
  expectFramesFromFirstToLast(shown, count);
  // At least three quarters of the frames must have been seen, which for 26 means 20.
  EXPECT_GE(shown.size() * 4, static_cast<size_t>(count) * 3) << testing::PrintToString(shown);
}
