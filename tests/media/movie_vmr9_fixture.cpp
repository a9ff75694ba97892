/*
 * Sets up playback of an in-memory video through the filter graph onto a Direct3D device, and
 * reads back what was shown. SetUp installs a graph provider whose source callback builds a
 * FakeSource from the fixture's `video`; open() must then make the window and device before
 * anything plays. While a movie plays, the source notes each sample asked for in `decoded`, and
 * the hook set by watchFrames() adds front buffer pixels to `shown`. The providers, renderer kind
 * and message queue are process-wide, so TearDown puts them back for the next test.
 */
#include "tests/media/movie_vmr9_fixture.h"

#include <cstring>

#include "player/graphics/renderer_kind.h"
#include "player/graphics/texture_pages.h"
#include "player/media/movie_image_presenter.h"
#include "player/media/movie_surface_allocator.h"
#include "player/media/movie_vmr9.h"
#include "player/platform/message_queue.h"
#include "player/platform/null_window.h"
#include "player/platform/window_gdi.h"
#include "tests/graphics/mesa_driver_pin.h"

using namespace platform;

namespace {


// Lets the window procedure, a free function, reach the fixture's movie. Not owned: set in SetUp
// and cleared in TearDown.
TMovie* gWatchedMovie = nullptr;

// As the game window's procedure does: key-up messages go to the movie
// while it plays.
MessageResult movieWindowProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  if (message == kMessageKeyUp && gWatchedMovie && gMoviePlaying) {
    return gWatchedMovie->MovieWndProc(window, message, wParam, lParam);
  }
  return 0;
}

class FakeSource : public VideoSource {
 public:
  FakeSource(const FakeVideo& video, std::shared_ptr<std::vector<int32_t>> decoded)
      : video_(video), decoded_(std::move(decoded)), pixels_(static_cast<size_t>(video.width) * video.height * 4) {
    info_.rate = video.rate;
    info_.scale = video.scale;
    info_.length = video.frames;
    info_.width = video.width;
    info_.height = video.height;
    audio_.samplesPerSecond = video.audioRate;
    audio_.channels = video.channels;
    // Without an explicit count the sound lasts as long as the picture: 6 frames at 25 per second
    // and 22050 Hz give 6 * 22050 * 1 / 25 = 5292 samples. A rate or scale of 0 counts as 1, which
    // avoids dividing by zero.
    audio_.length = video.audioFrames ? video.audioFrames
                                      : int64_t{video.frames} * video.audioRate * std::max<uint32_t>(video.scale, 1) /
                                            std::max<uint32_t>(video.rate, 1);
  }
  const VideoStreamInfo& video() const override { return info_; }
  bool hasAudio() const override { return video_.withAudio; }
  const AudioStreamInfo& audio() const override { return audio_; }
  // The request is recorded before the checks, so samples answered with null are in the list too.
  // The pointer returned is to one buffer that the next call overwrites.
  const uint8_t* frame(int32_t sample) override {
    decoded_->push_back(sample);
    if (sample == video_.undecodableFrame || sample < 0 || sample >= video_.frames) return nullptr;
    const uint32_t colour = FakeVideo::frameColour(sample);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
      // Bytes go blue, green, red, unused, the little-endian layout of 0xRRGGBB.
      pixels_[i] = static_cast<uint8_t>(colour);
      pixels_[i + 1] = static_cast<uint8_t>(colour >> 8);
      pixels_[i + 2] = static_cast<uint8_t>(colour >> 16);
      pixels_[i + 3] = 0;
    }
    if (video_.whiteTopRow) std::memset(pixels_.data(), 0xFF, static_cast<size_t>(video_.width) * 4);
    return pixels_.data();
  }
  int32_t nextKeyFrame(int32_t sample) override { return sample < video_.frames ? sample : -1; }
  // Gives what is left, and 0 at or past the end: 1000 samples asked for at 5000 of 5292 yield
  // 292. `out` needs room for that many samples times the channels.
  int32_t readAudio(int64_t position, int32_t samples, int16_t* out) override {
    const int64_t left = audio_.length - position;
    const auto given = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(samples, left)));
    for (int32_t i = 0; i < given * audio_.channels; ++i) out[i] = 8000;
    return given;
  }

 private:
  FakeVideo video_;
  std::shared_ptr<std::vector<int32_t>> decoded_;
  VideoStreamInfo info_;
  AudioStreamInfo audio_;
  std::vector<uint8_t> pixels_;
};

}  // namespace

// The fixed blue 0x80 keeps every colour from being black. Frame 0 is 0x200080 and frame 5 is
// 0xC04080; frame 8 has frame 0's colour again, so only eight frames in a row can be told apart.
uint32_t FakeVideo::frameColour(int index) {
  // Distinct, non-black colours, numbered by the red and green bytes.
  return 0x000080u | (static_cast<uint32_t>(index + 1) * 0x20u % 0x100u) << 16 |
         (static_cast<uint32_t>(index) * 0x40u % 0x100u) << 8;
}

std::unique_ptr<VideoSource> FakeVideo::open(std::shared_ptr<std::vector<int32_t>> decodedSamples) const {
  return std::make_unique<FakeSource>(*this, std::move(decodedSamples));
}

void MovieVmr9Test::SetUp() {
  script = std::make_shared<Direct3DScript>();
  script->journaling = true;
  graphScript = std::make_shared<FilterGraphScript>();
  FilterGraphProvider graphs;
  graphs.script = graphScript;
  // `video` is read when the graph opens the file, so a test may change its fields between
  // playbacks.
  graphs.openSource = [this](const std::string& path, std::string& error) -> std::unique_ptr<VideoSource> {
    if (path != "intro.avi") {
      error = "no such file";
      return nullptr;
    }
    return video.open(decoded);
  };
  setFilterGraphProvider(graphs);
  gRendererKind = kRendererDirect3D;
  gWatchedMovie = &movie;
  resetMessageQueueForTests();
  log = std::make_unique<LogCapture>();
}

// Also runs after an open() that failed or was never called, hence the null checks. The device is
// cleaned up before the window it was initialized with is destroyed.
void MovieVmr9Test::TearDown() {
  gMovieImagePresenter.resetForTests();
  gMovieSurfaceAllocator.resetForTests();
  movie.setMixer(nullptr);
  if (device) device->cleanup();
  device.reset();
  resetGraphicsDevicesForTests();
  resetTexturePagesForTests();
  if (window) {
    forgetWindowGdiPixels(window);
    destroyWindow(window);
  }
  window = nullptr;
  log.reset();
  resetDirect3DProvider();
  resetFilterGraphProvider();
  resetMessageQueueForTests();
  gRendererKind = kRendererOpenGL;
  gWatchedMovie = nullptr;
}

bool MovieVmr9Test::open(bool fullscreen, bool realWindow, int width, int height) {
  Direct3DProvider provider;
  provider.script = script;
  provider.recording = !realWindow;
  setDirect3DProvider(provider);
  const WindowSpec spec{"movie", 0, 0, width, height, WindowStyle::Overlapped};
  window = realWindow ? createWindow({movieWindowProcedure, false}, spec)
                      : NullWindow::create({movieWindowProcedure, false}, spec);
  if (!window) return false;
  window->show();
  movie.setWindow(window);
  device = std::make_unique<TGraphicsD3D>();
  gGraphicsDevice = device.get();
  if (!device->initialize(width, height, fullscreen, window, window, nullptr)) return false;
  if (realWindow) keepMesaDriverLoaded();
  return true;
}

void MovieVmr9Test::watchFrames() {
  // There is one hook, so this replaces an earlier one; a test that needs its own as well must
  // call this one from it.
  graphScript->afterPresent = [this](int) {
    const int width = device->getDirect3DDevice()->backBufferWidth();
    const int height = device->getDirect3DDevice()->backBufferHeight();
    shown.push_back(frontPixel(width / 2, height / 2));
  };
}

uint32_t MovieVmr9Test::frontPixel(int x, int y) {
  Direct3DDevice* d3d = device->getDirect3DDevice();
  const bool journaling = script->journaling;
  // The journal pauses here so that this read's own calls don't join the ones a test counts.
  script->journaling = false;
  Direct3DSurface* surface = nullptr;
  // Stays in place if a call below fails, so the result is then 0xFFFFFF.
  uint32_t pixel = 0xFFFFFFFF;
  if (!failed(d3d->CreateOffscreenPlainSurface(static_cast<uint32_t>(d3d->backBufferWidth()),
                                               static_cast<uint32_t>(d3d->backBufferHeight()), D3DFMT_A8R8G8B8,
                                               D3DPOOL_SYSTEMMEM, &surface))) {
    if (!failed(d3d->GetFrontBufferData(0, surface)))
      std::memcpy(&pixel, surface->pixels() + (static_cast<size_t>(y) * d3d->backBufferWidth() + x) * 4, 4);
    surface->Release();
  }
  script->journaling = journaling;
  return pixel & 0xFFFFFF;
}

int MovieVmr9Test::count(const std::string& text, const std::string& part) {
  int found = 0;
  // Counts matches that don't overlap; `part` must not be empty, as the search advances by its
  // length.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
  return found;
}
