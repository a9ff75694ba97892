#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/graphics/graphics_d3d.h"
#include "player/media/movie.h"
#include "player/platform/d3d9like/d3d9like.h"
#include "player/platform/filter_graph.h"
#include "player/platform/video_source.h"
#include "tests/support/log_capture.h"

// A video made in memory: frame i is filled with frameColour(i); the sound,
// when there is one, is a 16-bit ramp.
struct FakeVideo {
  int width = 16;
  int height = 16;
  int frames = 6;
  // Frames per second with scale 1: slow enough for the program's thread to
  // take each frame before the next is due, also on a busy machine (a late
  // frame is dropped).
  uint32_t rate = 25;
  uint32_t scale = 1;
  bool withAudio = false;
  uint32_t audioRate = 22050;
  uint16_t channels = 1;
  int64_t audioFrames = 0;  // 0: as long as the video
  int undecodableFrame = -1;  // frame() answers null for it
  bool whiteTopRow = false;   // the first row of every frame is white

  static uint32_t frameColour(int index);  // 0xRRGGBB
  // A source of this video; decoded keeps the samples asked for.
  std::unique_ptr<platform::VideoSource> open(std::shared_ptr<std::vector<int32_t>> decoded) const;
};

// The Direct3D device on a null window (memory backend, with a journal) or
// on a real window (OpenGL under Xvfb), the renderer kind Direct3D, a movie
// on the window and the graph's sources made from `video`.  The window's
// procedure sets the movie's cancel flag on an Escape or Space key-up.
class MovieVmr9Test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the window and the device; false when either fails.
  bool open(bool fullscreen = false, bool realWindow = false, int width = 64, int height = 48);
  bool play(bool scale = true) { return movie.PlayVMR9Renderless("intro.avi", 0, scale); }
  // The centre pixel of the front buffer after each presented frame.
  void watchFrames();
  // 0xRRGGBB of the front buffer.
  uint32_t frontPixel(int x, int y);
  static int count(const std::string& text, const std::string& part);

  FakeVideo video;
  std::shared_ptr<std::vector<int32_t>> decoded = std::make_shared<std::vector<int32_t>>();
  std::shared_ptr<platform::Direct3DScript> script;
  std::shared_ptr<platform::FilterGraphScript> graphScript;
  std::unique_ptr<TGraphicsD3D> device;
  std::unique_ptr<LogCapture> log;
  platform::WindowHandle window = nullptr;
  TMovie movie;
  std::vector<uint32_t> shown;
};

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
