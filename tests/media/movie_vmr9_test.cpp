// Videos played through the filter graph onto the Direct3D device: the
// refusal under OpenGL, every failing step with its log, frames in order on
// the memory backend and in a real window, clears, the GDI path, the end
// events and cancelling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "player/graphics/renderer_kind.h"
#include "player/media/movie_image_presenter.h"
#include "player/media/movie_surface_allocator.h"
#include "player/media/movie_vmr9.h"
#include "player/platform/audio_mixer.h"
#include "player/platform/message_queue.h"
#include "player/platform/null_window.h"
#include "player/platform/window_gdi.h"
#include "tests/media/movie_vmr9_fixture.h"

using namespace platform;

namespace {

constexpr const char* kFailText = "  E_FAIL: An undetermined error occurred.\n";

std::vector<int> allFrames(int count) {
  std::vector<int> frames(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) frames[static_cast<size_t>(i)] = i;
  return frames;
}

// The frames the colours shown are of, in the order shown; a frame the
// program's thread did not take before the next was due is dropped, so on a
// busy machine some may be missing, but never the last.
void expectFramesInOrderToTheLast(const std::vector<uint32_t>& shown, const std::vector<int>& frames) {
  std::vector<int> numbers;
  for (const uint32_t colour : shown) {
    for (size_t k = 0; k < frames.size(); ++k)
      if (FakeVideo::frameColour(frames[k]) == colour) numbers.push_back(static_cast<int>(k));
  }
  EXPECT_EQ(numbers.size(), shown.size()) << "only the video's frames are shown";
  ASSERT_FALSE(numbers.empty());
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  EXPECT_EQ(numbers.back(), static_cast<int>(frames.size()) - 1) << "the last frame is shown";
}

// Index of the first message holding the text, or -1.
int indexOf(const std::vector<std::string>& messages, const std::string& text) {
  for (size_t i = 0; i < messages.size(); ++i)
    if (messages[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

TEST_F(MovieVmr9Test, IsRefusedWithTheOpenGlRenderer) {
  ASSERT_TRUE(open());
  gRendererKind = kRendererOpenGL;
  log->clear();
  EXPECT_FALSE(play());
  EXPECT_EQ(log->all(), "TMovie::PlayVMR9Renderless() Can only render under Direct3D\n");
  EXPECT_TRUE(decoded->empty());
}

struct FailingStep {
  const char* call;
  int failingCall;  // which call of that name fails (1 the first)
  const char* message;
};

TEST_F(MovieVmr9Test, EachFailingStepLogsItsMessageAndTheErrorAndReleasesWhatItMade) {
  const FailingStep steps[] = {
      {"CoCreateInstance FilterGraph", 1, "TMovie::PlayVMR9() Could not create filter graph manager\n"},
      {"QueryInterface IFilterGraph2", 1, "TMovie::PlayVMR9() Could not query IID_IFilterGraph2\n"},
      {"CoCreateInstance VideoMixingRenderer9", 1, "TMovie::PlayVMR9() Could not create VMR\n"},
      {"AddFilter", 1, "TMovie::PlayVMR9() Could not add VMR to filter graph\n"},
      {"QueryInterface IVMRFilterConfig9", 1, "TMovie::PlayVMR9() Could not query IID_IVMRFilterConfig9\n"},
      {"SetRenderingMode", 1, "TMovie::PlayVMR9() Could not set rendering-mode\n"},
      {"QueryInterface IVMRSurfaceAllocatorNotify9", 1,
       "TMovie::PlayVMR9() Could not query IID_IVMRSurfaceAllocatorNotify9\n"},
      {"AdviseSurfaceAllocator", 1, "TMovie::PlayVMR9() Could not set custom allocator-presenter\n"},
      {"CoCreateInstance DSoundRender", 1, "TMovie::PlayVMR9() Could not create default DirectSound-renderer\n"},
      {"AddFilter", 2, "TMovie::PlayVMR9() Could not add DirectSound-renderer to filter graph\n"},
      {"QueryInterface IMediaFilter", 1, "TMovie::PlayVMR9() Could not query IID_IMediaFilter\n"},
      {"QueryInterface IMediaControl", 1, "TMovie::PlayVMR9() Could not query IMediaControl-interface\n"},
      {"QueryInterface IMediaEventEx", 1, "TMovie::PlayVMR9() Could not query IMediaEvent-interface\n"},
      {"AddSourceFilter", 1, "TMovie::PlayVMR() Could not add source-filter\n"},
      {"EnumPins", 1, "TMovie::PlayVMR() Could not enum pins on source-filter\n"},
      {"Next", 1, "TMovie::PlayVMR() Could not find any pins on source-filter\n"},
      {"RenderEx", 1, "TMovie::PlayVMR9() Can not render output pin of source-filter\n"},
      {"Run", 1, "TMovie::PlayVMR9() Could not run graph\n"},
  };
  ASSERT_TRUE(open());
  for (const FailingStep& step : steps) {
    SCOPED_TRACE(step.message);
    graphScript->results.clear();
    std::deque<HResult>& results = graphScript->results[step.call];
    for (int i = 1; i < step.failingCall; ++i) results.push_back(D3D_OK);
    results.push_back(E_FAIL);
    log->clear();
    EXPECT_FALSE(play());
    const std::vector<std::string>& lines = log->messages();
    const int at = indexOf(lines, step.message);
    ASSERT_GE(at, 0) << log->all();
    ASSERT_LT(static_cast<size_t>(at + 1), lines.size());
    EXPECT_EQ(lines[static_cast<size_t>(at) + 1], kFailText);
    EXPECT_EQ(lines.back(), kFailText) << "nothing is logged after the failure";
    EXPECT_FALSE(log->contains("Entering play-loop"));
    EXPECT_EQ(gMovieSurfaceAllocator.getSurfaceCount(), 0);
    EXPECT_EQ(gMoviePlaying, 0);
  }
  // After every failure a whole playback still works.
  graphScript->results.clear();
  EXPECT_TRUE(play());
  EXPECT_TRUE(log->contains("End of movie: EC_COMPLETE\n"));
}

TEST_F(MovieVmr9Test, AFileThatCannotBeOpenedLogsWhyAndPlaysNothing) {
  ASSERT_TRUE(open());
  log->clear();
  EXPECT_FALSE(movie.PlayVMR9Renderless("missing.avi", 0, true));
  EXPECT_EQ(log->all(),
            "TMovie::PlayVMR9Renderless('missing.avi',0,1)\n"
            "TMovie::PlayVMR() Could not add source-filter\n"
            "  VFW_E_UNKNOWN_FILE_TYPE: The media type of this file is not recognized.\n"
            "  no such file\n");
}

TEST_F(MovieVmr9Test, AFailingAllocationFailsTheRenderingOfThePin) {
  ASSERT_TRUE(open());
  script->results["CreateOffscreenPlainSurface"] = {E_OUTOFMEMORY};
  log->clear();
  EXPECT_FALSE(play());
  const std::string all = log->all();
  EXPECT_NE(all.find("IMovieSurfaceAllocator::InitializeDevice() AllocateSurfaceHelper() failed\n"
                     "  E_OUTOFMEMORY: Ran out of memory.\n"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("TMovie::PlayVMR9() Can not render output pin of source-filter\n" + std::string(kFailText)),
            std::string::npos);
  EXPECT_EQ(gMovieSurfaceAllocator.getSurfaceCount(), 0);
}

TEST_F(MovieVmr9Test, FramesArePresentedInOrderAndTheGraphIsListed) {
  ASSERT_TRUE(open());
  watchFrames();
  int playingDuringFrames = 0;
  graphScript->afterPresent = [&, watch = graphScript->afterPresent](int presented) {
    watch(presented);
    if (gMoviePlaying) ++playingDuringFrames;
  };
  log->clear();
  EXPECT_TRUE(play());
  expectFramesInOrderToTheLast(shown, allFrames(video.frames));
  EXPECT_EQ(playingDuringFrames, static_cast<int>(shown.size()));
  EXPECT_EQ(gMoviePlaying, 0);
  // Every frame is decoded, in order, also those dropped.
  EXPECT_EQ(*decoded, std::vector<int32_t>({0, 1, 2, 3, 4, 5}));

  const std::vector<std::string>& lines = log->messages();
  const int built = indexOf(lines, "Successfully built graph for \"renderless\" rendering\n");
  ASSERT_GE(built, 0) << log->all();
  const std::vector<std::string> listed(lines.begin() + built + 1, lines.begin() + built + 6);
  EXPECT_EQ(listed, std::vector<std::string>({"EnumFilters():\n", "Filter name: Video Mixing Renderer\n",
                                              "Filter name: DirectSound-renderer\n", "Filter name: Source-filter\n",
                                              "Entering play-loop\n"}));
  EXPECT_EQ(lines[lines.size() - 2], "End of movie: EC_COMPLETE\n");
  // One message per frame shown, the end of the stream and the graph's event.
  EXPECT_EQ(lines.back(), "Movie ended after " + std::to_string(shown.size() + 2) + " loops\n");
  EXPECT_TRUE(log->contains("Decoding video to default memory.\n"));
  EXPECT_FALSE(log->contains("GDI"));
  // Everything the playback made is released.
  EXPECT_EQ(gMovieSurfaceAllocator.getSurfaceCount(), 0);
}

TEST_F(MovieVmr9Test, AWindowedVideoClearsOnlyBeforeTheFirstFrameAndPresentsItsRectangleAfterwards) {
  ASSERT_TRUE(open(false));
  script->journal.clear();
  EXPECT_TRUE(play());
  EXPECT_EQ(script->linesStartingWith("Clear(").size(), 1u);
  const std::vector<std::string> presents = script->linesStartingWith("Present");
  ASSERT_EQ(presents.size(), static_cast<size_t>(video.frames));
  EXPECT_EQ(presents[0], "Present");
  // 16 x 16 fitted into 64 x 48: 48 x 48 from x = 8.
  for (size_t i = 1; i < presents.size(); ++i) EXPECT_EQ(presents[i], "Present(to 8, 0, 56, 48)");
  EXPECT_EQ(script->linesStartingWith("StretchRect(surface 16x16, back buffer, 8, 0, 56, 48, 0)").size(),
            static_cast<size_t>(video.frames));
}

TEST_F(MovieVmr9Test, AFullscreenVideoClearsAndPresentsTheWholeBackBufferEveryFrame) {
  ASSERT_TRUE(open(true));
  watchFrames();
  script->journal.clear();
  EXPECT_TRUE(play());
  EXPECT_EQ(script->linesStartingWith("Clear(").size(), static_cast<size_t>(video.frames));
  const std::vector<std::string> presents = script->linesStartingWith("Present");
  EXPECT_EQ(presents, std::vector<std::string>(static_cast<size_t>(video.frames), "Present"));
  expectFramesInOrderToTheLast(shown, allFrames(video.frames));
  // The bars beside the fitted picture are black.
  EXPECT_EQ(frontPixel(2, 24), kBlack);
  EXPECT_EQ(frontPixel(61, 24), kBlack);
}

TEST_F(MovieVmr9Test, AnUnscaledVideoIsCentredAtItsSizeAndOneLargerThanTheBackBufferShowsItsMiddle) {
  ASSERT_TRUE(open());
  video.whiteTopRow = true;
  log->clear();
  EXPECT_TRUE(play(false));
  EXPECT_TRUE(log->contains("Video is not scaled\n"));
  // 16 x 16 centred in 64 x 48: from (24, 16); its top row is white.
  EXPECT_EQ(frontPixel(24, 16), kWhite);
  EXPECT_EQ(frontPixel(24, 17), FakeVideo::frameColour(video.frames - 1));
  EXPECT_EQ(frontPixel(39, 31), FakeVideo::frameColour(video.frames - 1));
  EXPECT_EQ(frontPixel(23, 17), kBlack);
  EXPECT_EQ(frontPixel(40, 31), kBlack);

  // Larger than the 64 x 48 back buffer, the part on the buffer is copied:
  // 128 x 32 from (-32, 8) shows its columns 32 to 95, 16 x 96 from
  // (24, -24) its rows 24 to 71, so not its white top row.
  const uint32_t last = FakeVideo::frameColour(video.frames - 1);
  const struct {
    int width, height;
    const char* copy;
    int left, top, right, bottom;  // the corners shown
    uint32_t topLeft;
    int besideX, besideY, belowX, belowY;  // black points beside them
  } larger[] = {
      {128, 32, "StretchRect(surface 128x32 32, 0, 96, 32, back buffer, 0, 8, 64, 40, 0)", 0, 8, 63, 39, kWhite, 0, 7,
       63, 40},
      {16, 96, "StretchRect(surface 16x96 0, 24, 16, 72, back buffer, 24, 0, 40, 48, 0)", 24, 0, 39, 47, last, 23, 0,
       40, 47},
  };
  for (const auto& c : larger) {
    SCOPED_TRACE(c.copy);
    video.width = c.width;
    video.height = c.height;
    script->journal.clear();
    EXPECT_TRUE(play(false));
    EXPECT_EQ(script->linesStartingWith(c.copy).size(), static_cast<size_t>(video.frames));
    EXPECT_EQ(frontPixel(c.left, c.top), c.topLeft);
    EXPECT_EQ(frontPixel(c.right, c.bottom), last);
    EXPECT_EQ(frontPixel(c.besideX, c.besideY), kBlack);
    EXPECT_EQ(frontPixel(c.belowX, c.belowY), kBlack);
  }
  EXPECT_FALSE(log->contains("StretchRect() failed")) << log->all();
}

TEST_F(MovieVmr9Test, TheDeviceShowsLowLevelFramesFittedOrCentredAndKeepsTheirMemoryThroughAFailedReset) {
  // The low-level way's frames on the Direct3D device: what the movie
  // draws into the device's memory reaches the front buffer.
  ASSERT_TRUE(open());
  const uint32_t colour = FakeVideo::frameColour(2);
  const auto draw = [&](TVideoFrameTarget& target) {
    for (int y = 0; y < target.height; ++y)
      for (int x = 0; x < target.width; ++x) {
        uint8_t* p = target.pixels + static_cast<size_t>(y) * target.stride + static_cast<size_t>(x) * 4;
        const uint32_t c = y == 0 ? kWhite : colour;
        p[0] = static_cast<uint8_t>(c);
        p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c >> 16);
        p[3] = 0;
      }
  };
  const struct {
    bool scale;
    int left, top, right, bottom;  // where the 16 x 16 frame shows in 64 x 48
  } cases[] = {{true, 8, 0, 55, 47}, {false, 24, 16, 39, 31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale ? "scaled" : "at its size");
    TVideoFrameTarget* target = nullptr;
    ASSERT_TRUE(device->beginVideo(target, TVideoFrameFormat{16, 16, 32, false}, c.scale));
    ASSERT_NE(target, nullptr);
    ASSERT_FALSE(target->bottomUp);
    draw(*target);
    device->presentVideoFrame();
    EXPECT_EQ(frontPixel((c.left + c.right) / 2, c.top), kWhite) << "upright: the top row on top";
    EXPECT_EQ(frontPixel(c.left, c.bottom), colour);
    EXPECT_EQ(frontPixel(c.right, (c.top + c.bottom) / 2), colour);
    EXPECT_EQ(frontPixel(c.left - 1, c.bottom), kBlack);
    EXPECT_EQ(frontPixel(c.right + 1, c.bottom), kBlack);
    device->endVideo();
  }

  // A reset that fails while the movie still draws leaves the device lost,
  // not gone, and the frame memory stays until the video ends.
  TVideoFrameTarget* target = nullptr;
  ASSERT_TRUE(device->beginVideo(target, TVideoFrameFormat{16, 16, 32, false}, true));
  device->getDirect3DDevice()->injectDeviceLoss();
  script->results["GetRenderTarget"] = {D3DERR_INVALIDCALL};
  // The present that meets the loss, one while the display is not given
  // back, and the one that resets.
  for (int i = 0; i < 3; ++i) device->presentVideoFrame();
  EXPECT_TRUE(log->contains("  GetRenderTarget failed\n"));
  EXPECT_NE(device->getDirect3DDevice(), nullptr);
  draw(*target);
  device->presentVideoFrame();
  device->endVideo();
}

// Fills a low-level frame with one 0xRRGGBB colour, as the movie draws it.
void fillFrame(TVideoFrameTarget& target, uint32_t colour) {
  for (int y = 0; y < target.height; ++y)
    for (int x = 0; x < target.width; ++x) {
      uint8_t* p = target.pixels + static_cast<size_t>(y) * target.stride + static_cast<size_t>(x) * 4;
      p[0] = static_cast<uint8_t>(colour);
      p[1] = static_cast<uint8_t>(colour >> 8);
      p[2] = static_cast<uint8_t>(colour >> 16);
      p[3] = 0;
    }
}

TEST_F(MovieVmr9Test, LowLevelFramesShowAgainOnceTheDeviceIsBackAfterAResetThatFailed) {
  // In a real window: whichever step of the reset fails, the device comes
  // back at a later frame start and the video's next frame reaches the
  // front buffer.
  ASSERT_TRUE(open(false, true));
  const struct {
    const char* name;
    const char* call;
  } cases[] = {
      {"the reset itself", "Reset"},
      {"reading the display mode", "GetAdapterDisplayMode"},
      {"a vertex buffer", "CreateVertexBuffer"},
      {"the index buffer", "CreateIndexBuffer"},
      {"getting the render target", "GetRenderTarget"},
      {"setting the render target", "SetRenderTarget"},
  };
  const uint32_t before = FakeVideo::frameColour(1);
  const uint32_t after = FakeVideo::frameColour(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TVideoFrameTarget* target = nullptr;
    ASSERT_TRUE(device->beginVideo(target, TVideoFrameFormat{16, 16, 32, false}, true));
    fillFrame(*target, before);
    device->presentVideoFrame();
    ASSERT_EQ(frontPixel(32, 24), before);
    device->getDirect3DDevice()->injectDeviceLoss();
    script->results[c.call] = {D3DERR_INVALIDCALL};
    // The present that meets the loss, one while the display is not given
    // back, and the one whose reset fails.
    for (int i = 0; i < 3; ++i) device->presentVideoFrame();
    ASSERT_TRUE(script->results[c.call].empty()) << "the reset did not meet the failure";
    EXPECT_TRUE(log->contains("  Device still lost\n"));
    fillFrame(*target, after);
    device->presentVideoFrame();
    ASSERT_NE(device->getDirect3DDevice(), nullptr) << "the device is gone";
    EXPECT_TRUE(log->contains("  Device restored\n"));
    EXPECT_EQ(frontPixel(32, 24), after);
    device->endVideo();
    log->clear();
  }

  // A device cleaned up and made again while a video plays gives the video
  // a surface again.
  TVideoFrameTarget* target = nullptr;
  ASSERT_TRUE(device->beginVideo(target, TVideoFrameFormat{16, 16, 32, false}, true));
  device->cleanup();
  ASSERT_TRUE(device->initialize(64, 48, false, window, window, nullptr));
  fillFrame(*target, after);
  device->presentVideoFrame();
  EXPECT_EQ(frontPixel(32, 24), after);
  device->endVideo();
}

// A windowed device whose window grew after it was made: its back buffer
// stays 64 x 48 while the client area is 96 x 72.
class MovieGdiTest : public MovieVmr9Test {
 protected:
  void playIntoAGrownWindow(bool realWindow);
};

void MovieGdiTest::playIntoAGrownWindow(bool realWindow) {
  ASSERT_TRUE(open(false, realWindow));
  window->setClientSize(96, 72);
  video.whiteTopRow = true;
  script->journal.clear();
  log->clear();
  EXPECT_TRUE(play());
  EXPECT_TRUE(log->contains("Decoding video to system memory.\n"));
  EXPECT_EQ(count(log->all(), "Using GDI workaround to stretch video.\n"), 1);
  EXPECT_TRUE(script->linesStartingWith("StretchRect").empty());
  EXPECT_TRUE(script->linesStartingWith("Present").empty());
  EXPECT_TRUE(script->linesStartingWith("Clear(").empty());
  EXPECT_EQ(script->linesStartingWith("CreateOffscreenPlainSurface(16, 16, D3DFMT_X8R8G8B8, SYSTEMMEM").size(), 2u);

  int width = 0;
  int height = 0;
  const std::vector<uint32_t> pixels = windowGdiPixels(window, width, height);
  ASSERT_EQ(width, 96);
  ASSERT_EQ(height, 72);
  const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
  // 16 x 16 fitted into 96 x 72: 72 x 72 from x = 12, upright (the white
  // row on top; rows are picked counting up from the bottom).
  const uint32_t last = FakeVideo::frameColour(video.frames - 1);
  EXPECT_EQ(at(12, 0), kWhite);
  EXPECT_EQ(at(83, 3), kWhite);
  EXPECT_EQ(at(12, 4), last);
  EXPECT_EQ(at(83, 71), last);
  for (int y : {0, 35, 71}) {
    EXPECT_EQ(at(0, y), kBlack);
    EXPECT_EQ(at(11, y), kBlack);
    EXPECT_EQ(at(84, y), kBlack);
    EXPECT_EQ(at(95, y), kBlack);
  }
}

TEST_F(MovieGdiTest, ABackBufferSmallerThanTheWindowDecodesToSystemMemoryAndDrawsWithGdi) {
  playIntoAGrownWindow(false);
}

TEST_F(MovieGdiTest, TheGdiPathDrawsIntoARealWindow) { playIntoAGrownWindow(true); }

TEST_F(MovieVmr9Test, AFrameThatCannotBeDecodedIsSkippedAndTheOthersKeepTheirOrder) {
  ASSERT_TRUE(open());
  video.undecodableFrame = 2;
  watchFrames();
  EXPECT_TRUE(play());
  expectFramesInOrderToTheLast(shown, {0, 1, 3, 4, 5});
}

TEST_F(MovieVmr9Test, ABrokenFrameRateIsKeptBetweenOneAndAThousandFramesPerSecond) {
  struct Rate {
    uint32_t rate;
    uint32_t scale;
  };
  // No rate (one frame a second), no scale (taken as 1), far too many (a
  // thousand a second, so that the first may come too late to be shown).
  const Rate rates[] = {{0, 1}, {25, 0}, {4000000000u, 1}};
  ASSERT_TRUE(open());
  video.frames = 2;
  for (const Rate& r : rates) {
    SCOPED_TRACE(r.rate);
    video.rate = r.rate;
    video.scale = r.scale;
    shown.clear();
    watchFrames();
    log->clear();
    EXPECT_TRUE(play());
    expectFramesInOrderToTheLast(shown, {0, 1});
    EXPECT_TRUE(log->contains("End of movie: EC_COMPLETE\n"));
  }
}

struct EndingEvent {
  long code;
  const char* text;
};

TEST_F(MovieVmr9Test, TheEndEventsEndThePlayLoop) {
  const EndingEvent events[] = {{EC_USERABORT, "End of movie: EC_USERABORT\n"},
                                {EC_ERRORABORT, "End of movie: EC_ERRORABORT\n"}};
  ASSERT_TRUE(open());
  for (const EndingEvent& event : events) {
    SCOPED_TRACE(event.text);
    graphScript->eventAfterFrame = {{2, event.code}};
    shown.clear();
    watchFrames();
    log->clear();
    EXPECT_TRUE(play());
    EXPECT_TRUE(log->contains(event.text)) << log->all();
    EXPECT_FALSE(log->contains("EC_COMPLETE"));
    EXPECT_LT(shown.size(), static_cast<size_t>(video.frames));
  }
}

TEST_F(MovieVmr9Test, AFrameThePresenterCannotShowAbortsWithAnError) {
  ASSERT_TRUE(open());
  // The allocator reads the swap chain first, the presenter's first frame next.
  script->results["GetSwapChain"] = {D3D_OK, D3DERR_INVALIDCALL};
  log->clear();
  EXPECT_TRUE(play());
  const std::string all = log->all();
  EXPECT_NE(all.find("IMovieImagePresenter::PresentImage() GetSwapChain() failed\n"
                     "  D3DERR_INVALIDCALL: Invalid call.\n"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("End of movie: EC_ERRORABORT\n"), std::string::npos);
}

TEST_F(MovieVmr9Test, EscapeStopsTheGraphAtTheNextMessage) {
  ASSERT_TRUE(open());
  video.rate = 20;
  auto* nullWindow = static_cast<NullWindow*>(window);
  watchFrames();
  graphScript->afterPresent = [&, watch = graphScript->afterPresent](int presented) {
    watch(presented);
    if (presented == 2) nullWindow->inject(kMessageKeyUp, 0x1B, kKeyWasDown | kKeyReleased | 1);
  };
  log->clear();
  EXPECT_TRUE(play());
  const std::vector<std::string>& lines = log->messages();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Canceling movie playback\n");
  EXPECT_FALSE(log->contains("End of movie"));
  // The key came right after the second frame; at most the frame already
  // waiting was shown before it.
  EXPECT_GE(shown.size(), 2u);
  EXPECT_LE(shown.size(), 3u);
  EXPECT_TRUE(movie.isCancelled());
  EXPECT_EQ(gMoviePlaying, 0);
}

TEST_F(MovieVmr9Test, AFailedStopIsLoggedAndClearsTheCancel) {
  ASSERT_TRUE(open());
  auto* nullWindow = static_cast<NullWindow*>(window);
  graphScript->results["Stop"] = {E_FAIL};
  graphScript->afterPresent = [&](int presented) {
    if (presented == 1) nullWindow->inject(kMessageKeyUp, 0x20, kKeyWasDown | kKeyReleased | 1);
  };
  log->clear();
  EXPECT_TRUE(play());
  EXPECT_NE(log->all().find("Canceling movie playback\nTMovie::PlayVMR9() Stop failed\n" + std::string(kFailText)),
            std::string::npos)
      << log->all();
  EXPECT_FALSE(movie.isCancelled());
}

TEST_F(MovieVmr9Test, AQuitRequestEndsThePlayLoopAndIsLeftForTheGame) {
  ASSERT_TRUE(open());
  graphScript->afterPresent = [](int presented) {
    if (presented == 1) postQuitMessage(7);
  };
  log->clear();
  EXPECT_TRUE(play());
  EXPECT_FALSE(log->contains("End of movie"));
  EXPECT_TRUE(log->contains("Movie ended after "));
  EXPECT_EQ(gMoviePlaying, 0);
  Message message;
  bool quit = false;
  while (!quit && peekMessage(message, true)) quit = message.message == kMessageQuit;
  ASSERT_TRUE(quit);
  EXPECT_EQ(message.wParam, 7u);
}

TEST_F(MovieVmr9Test, TheEraseBackgroundMessageIsDroppedAndCountsALoop) {
  ASSERT_TRUE(open());
  auto* nullWindow = static_cast<NullWindow*>(window);
  nullWindow->inject(0x0014);
  nullWindow->inject(kMessageMouseMove, 0, packWords(3, 4));
  nullWindow->clearDelivered();
  log->clear();
  EXPECT_TRUE(play());
  const auto& delivered = nullWindow->delivered();
  EXPECT_TRUE(std::none_of(delivered.begin(), delivered.end(), [](const Message& m) { return m.message == 0x0014; }));
  EXPECT_TRUE(std::any_of(delivered.begin(), delivered.end(),
                          [](const Message& m) { return m.message == kMessageMouseMove; }));
  EXPECT_TRUE(log->contains("Movie ended after 10 loops\n")) << log->all();
}

TEST_F(MovieVmr9Test, TheSoundPlaysThroughTheMixerAtItsRate) {
  struct Format {
    uint32_t rate;
    uint16_t channels;
    int mixerRate;
  };
  const Format formats[] = {{22050, 2, 22050}, {11025, 1, 44100}, {48000, 2, 44100}};
  ASSERT_TRUE(open());
  video.withAudio = true;
  for (const Format& f : formats) {
    SCOPED_TRACE(f.rate);
    video.audioRate = f.rate;
    video.channels = f.channels;
    AudioMixer mixer(f.mixerRate);
    movie.setMixer(&mixer);
    std::vector<float> levels;
    // Each present plays more than the whole sound, so that the sound is all
    // heard however many frames a busy machine drops.
    std::vector<float> block(16384 * 2);
    graphScript->afterPresent = [&](int) {
      mixer.render(block.data(), 16384);
      for (size_t i = 0; i < block.size(); i += 2) {
        EXPECT_FLOAT_EQ(block[i], block[i + 1]) << "both sides carry the sound";
        if (block[i] != 0.0f) levels.push_back(block[i]);
      }
    };
    log->clear();
    EXPECT_TRUE(play());
    // The steady level in the sound's middle: a band-limited converter's
    // step rings at the start and the end.
    ASSERT_FALSE(levels.empty());
    EXPECT_NEAR(levels[levels.size() / 2], 8000.0f / 32768.0f, 0.01f);
    // The six frames' sound, 0.24 s, at the mixer's rate.
    EXPECT_NEAR(static_cast<double>(levels.size()), 0.24 * f.mixerRate, 3.0);
    EXPECT_FALSE(log->contains("Problem rendering"));
    EXPECT_EQ(mixer.playingCount(), 0);
    movie.setMixer(nullptr);
  }
}

TEST_F(MovieVmr9Test, SoundWithoutAMixerIsAPartialRenderAndThePictureStillPlays) {
  ASSERT_TRUE(open());
  video.withAudio = true;
  watchFrames();
  log->clear();
  EXPECT_TRUE(play());
  EXPECT_NE(log->all().find("TMovie::PlayVMR9() Problem rendering file 'intro.avi', some streams may not be "
                            "rendered correctly\n"
                            "  VFW_S_PARTIAL_RENDER: Some of the streams in this movie are in an unsupported format.\n"),
            std::string::npos)
      << log->all();
  expectFramesInOrderToTheLast(shown, allFrames(video.frames));
}

TEST_F(MovieVmr9Test, EnumFiltersLogsWhatCannotBeRead) {
  ASSERT_TRUE(open());
  graphScript->results["EnumFilters"] = {E_FAIL};
  graphScript->results["QueryFilterInfo"] = {D3D_OK, E_FAIL};
  log->clear();
  EXPECT_TRUE(play());
  EXPECT_NE(log->all().find("EnumFilters():\nERROR: Could not enum filters\nEntering play-loop\n"), std::string::npos)
      << log->all();
  FilterGraph* graph = nullptr;
  ASSERT_FALSE(failed(createFilterGraph(&graph)));
  VideoMixingRenderer* first = nullptr;
  VideoMixingRenderer* second = nullptr;
  ASSERT_FALSE(failed(createVideoMixingRenderer(&first)));
  ASSERT_FALSE(failed(createVideoMixingRenderer(&second)));
  graph->AddFilter(first, u"First");
  graph->AddFilter(second, u"Second \u00e9\u0416");
  first->Release();
  second->Release();
  graphScript->results["QueryFilterInfo"] = {E_FAIL};
  log->clear();
  EnumFilters(graph);
  EXPECT_EQ(log->all(),
            "EnumFilters():\nWARNING: Could not get the filter info, trying next one...Filter name: Second \xe9?\n");
  graph->Release();
}

TEST_F(MovieVmr9Test, FramesComeInOrderOnTheOpenGlBackendInARealWindow) {
  ASSERT_TRUE(open(false, true));
  video.frames = 5;
  watchFrames();
  EXPECT_TRUE(play());
  expectFramesInOrderToTheLast(shown, allFrames(video.frames));
  EXPECT_EQ(frontPixel(2, 24), kBlack);
}

}  // namespace
