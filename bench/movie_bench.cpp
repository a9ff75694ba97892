// Decoding and presenting a 640 x 480 video through the OpenGL device: the
// work of the low-level way for each frame (decode, copy into the device's
// frame memory, present), as fast as it goes, against the video's own 25
// frames per second; then the video played at its own pace through the
// movie player, counting the frames that were drawn but never presented.
// FFmpeg decodes on the calling thread and Mesa is asked to rasterise on
// it too, so the figures are those of one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "player/graphics/graphics_opengl.h"
#include "player/media/movie.h"
#include "player/platform/display.h"
#include "player/platform/gl_context.h"
#include "player/platform/video_frame_copy.h"
#include "player/platform/video_source.h"
#include "player/platform/window.h"
#include "tools/videogen/video_writer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFramesPerSecond = 25;
constexpr int kFrames = 100;

std::string gVideo;
TGraphicsOpenGL* gDevice = nullptr;
platform::WindowHandle gWindow = nullptr;

platform::MessageResult quietProcedure(platform::WindowHandle, uint32_t, platform::WParam, platform::LParam) {
  return 0;
}

void BM_DecodeAndPresent(benchmark::State& state) {
  std::string error;
  auto video = platform::VideoSource::open(gVideo, error);
  if (!video) {
    state.SkipWithError(error.c_str());
    return;
  }
  TVideoFrameTarget* target = nullptr;
  if (!gDevice->beginVideo(target, TVideoFrameFormat{kWidth, kHeight, 32, true}, true) || !target) {
    state.SkipWithError("no video frame memory");
    return;
  }
  const platform::FrameSurface surface{target->pixels, target->stride, target->width, target->height, 4,
                                       target->bottomUp};
  int64_t frames = 0;
  for (auto _ : state) {
    for (int n = 0; n < kFrames; ++n) {
      platform::copyVideoFrame(video->frame(n), kWidth, kHeight, surface, {0, 0, kWidth, kHeight});
      gDevice->presentVideoFrame();
    }
    frames += kFrames;
  }
  gDevice->endVideo();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(frames) / kFramesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndPresent)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The movie player at the video's pace, noting each frame it presents.
class CountingMovie : public TMovie {
 public:
  std::set<int> presented;

 protected:
  void framePresented(int sample, const platform::FrameSurface&) override {
    if (sample >= 0) presented.insert(sample);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  setenv("LP_NUM_THREADS", "0", 0);
  if (!platform::startVideo()) {
    std::fprintf(stderr, "bench_movie needs a display\n");
    return 1;
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_movie";
  std::filesystem::create_directories(folder);
  gVideo = (folder / "video.avi").string();
  videogen::VideoSpec spec;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.rate = kFramesPerSecond;
  spec.keyInterval = 1;
  std::string error;
  if (!videogen::writeNumberedVideo(gVideo, spec, kFrames, 440, error)) {
    std::fprintf(stderr, "bench_movie: %s\n", error.c_str());
    return 1;
  }
  gWindow = platform::createWindow({quietProcedure, false},
                                   {"bench_movie", 0, 0, kWidth, kHeight, platform::WindowStyle::Overlapped});
  TGraphicsOpenGL device;
  gDevice = &device;
  gGraphicsDevice = &device;
  if (!gWindow || (gWindow->show(), !device.initialize(kWidth, kHeight, false, gWindow, gWindow, nullptr))) {
    std::fprintf(stderr, "bench_movie: no OpenGL device\n");
    return 1;
  }
  device.resize(kWidth, kHeight);
  // Presents are not held back by the display refresh.
  platform::setSwapInterval(0);
  benchmark::RunSpecifiedBenchmarks();

  CountingMovie movie;
  movie.setWindow(gWindow);
  const bool played = movie.PlayCutScene(gVideo, 1, true);
  std::printf("%d x %d MJPEG video of %d frames at %d fps (a key frame each), played at real time: %s, "
              "%zu frames presented, %zu dropped\n",
              kWidth, kHeight, kFrames, kFramesPerSecond, played ? "played" : "failed", movie.presented.size(),
              static_cast<size_t>(kFrames) - movie.presented.size());
  std::printf("goal: decoding and presenting at least 4x real time on one core, no frame dropped at real time\n");
  device.cleanup();
  gGraphicsDevice = nullptr;
  platform::destroyWindow(gWindow);
  std::filesystem::remove_all(folder);
  platform::stopVideo();
  return 0;
}
