// Where a video shows in a real window, read back from each device: every
// way of playing on every device fits a scaled video keeping its aspect
// ratio with black bars, and centres an unscaled one at its size, showing
// the middle of one larger than the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/graphics/graphics_d3d.h"
#include "player/graphics/graphics_opengl.h"
#include "player/graphics/renderer_kind.h"
#include "player/graphics/sprite.h"
#include "player/platform/filter_graph.h"
#include "tests/graphics/device_window.h"
#include "tests/media/movie_fixture.h"
#include "tools/videogen/video_writer.h"

namespace {

constexpr int kWindowWidth = 64;
constexpr int kWindowHeight = 48;
// The video's picture: blocks of this size, each of its own colour.
constexpr int kBlock = 16;
// Sampled points keep this far, in video pixels, from a block's edge (the
// coder's blur and the scaling filters spread the edges) and, in window
// pixels, from the edge of the video's rectangle.
constexpr int kVideoMargin = 4;
constexpr int kWindowMargin = 2;
constexpr int kTolerance = 10;

uint32_t blockColour(int column, int row) {
  return uint32_t(column * 24 + 16) << 16 | uint32_t(row * 24 + 16) << 8 | 0x60;
}

// A silent video of a few frames of blocks.
std::string writeBlockVideo(const std::string& path, int width, int height) {
  videogen::VideoSpec spec;
  spec.width = width;
  spec.height = height;
  spec.quality = 1;
  spec.audio = videogen::AudioCodec::None;
  videogen::VideoWriter writer;
  EXPECT_TRUE(writer.open(path, spec)) << writer.error();
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t c = blockColour(x / kBlock, y / kBlock);
      uint8_t* p = frame.data() + (static_cast<size_t>(y) * width + x) * 4;
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c >> 16);
      p[3] = 0;
    }
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(writer.writeFrame(frame.data())) << writer.error();
  EXPECT_TRUE(writer.finish()) << writer.error();
  return path;
}

// The window's rectangle a video of that size shows in.
struct Place {
  int left, top, width, height;
};

Place expectedPlace(int videoWidth, int videoHeight, bool scale) {
  if (!scale)
    return {kWindowWidth / 2 - videoWidth / 2, kWindowHeight / 2 - videoHeight / 2, videoWidth, videoHeight};
  if (videoWidth * kWindowHeight < kWindowWidth * videoHeight) {
    const int width = kWindowHeight * videoWidth / videoHeight;
    return {(kWindowWidth - width) / 2, 0, width, kWindowHeight};
  }
  const int height = kWindowWidth * videoHeight / videoWidth;
  return {0, (kWindowHeight - height) / 2, kWindowWidth, height};
}

bool near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > kTolerance)
      return false;
  return true;
}

enum class Way { openGlLowLevel, direct3DGraph, direct3DLowLevel };

const char* wayName(Way way) {
  switch (way) {
    case Way::openGlLowLevel: return "OpenGL, low-level way";
    case Way::direct3DGraph: return "Direct3D, filter graph";
    case Way::direct3DLowLevel: return "Direct3D, low-level way";
  }
  return "";
}

class MoviePlacementTest : public RealWindowMovieFixture {
 protected:
  void TearDown() override {
    RealWindowMovieFixture::TearDown();
    platform::resetFilterGraphProvider();
    gRendererKind = kRendererOpenGL;
  }

  void openOn(Way way) {
    closeDeviceWindow(device, window);
    platform::resetFilterGraphProvider();
    graph = std::make_shared<platform::FilterGraphScript>();
    platform::setFilterGraphProvider({graph, {}});
    if (way == Way::openGlLowLevel) {
      gRendererKind = kRendererOpenGL;
      openWindow(std::make_unique<TGraphicsOpenGL>(), kWindowWidth, kWindowHeight);
    } else {
      gRendererKind = kRendererDirect3D;
      openWindow(std::make_unique<TGraphicsD3D>(), kWindowWidth, kWindowHeight);
    }
  }

  // The window's picture as the device last showed it, 0xRRGGBB top-down.
  std::vector<uint32_t> shownPicture() {
    device->makeSnapshot();
    TSprite shown;
    device->getSnapshot(shown);
    const TImageBuffer& image = shown.getImageBuffer();
    std::vector<uint32_t> picture;
    if (!image.pixels || image.width < kWindowWidth || image.height < kWindowHeight) return picture;
    for (int y = 0; y < kWindowHeight; ++y)
      for (int x = 0; x < kWindowWidth; ++x) {
        const int row = image.bottomUp ? image.height - 1 - y : y;
        const uint8_t* p = image.bytes() + static_cast<size_t>(row) * image.stride +
                           static_cast<size_t>(x) * image.bytesPerPixel;
        picture.push_back(image.redFirst ? uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]
                                         : uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
      }
    return picture;
  }

  std::shared_ptr<platform::FilterGraphScript> graph;
};

// The window's points that differ from what a video of that size shows
// there, as text; each point is the block colour of the video pixel it
// shows, or black outside the video's rectangle.
std::string misplacedPoints(const std::vector<uint32_t>& picture, int videoWidth, int videoHeight, bool scale,
                            int& compared) {
  const Place place = expectedPlace(videoWidth, videoHeight, scale);
  std::string wrong;
  compared = 0;
  for (int y = 0; y < kWindowHeight; ++y)
    for (int x = 0; x < kWindowWidth; ++x) {
      const int dx = x - place.left;
      const int dy = y - place.top;
      const bool insideX = dx >= kWindowMargin && dx < place.width - kWindowMargin;
      const bool insideY = dy >= kWindowMargin && dy < place.height - kWindowMargin;
      const bool outsideX = dx < -kWindowMargin || dx >= place.width + kWindowMargin;
      const bool outsideY = dy < -kWindowMargin || dy >= place.height + kWindowMargin;
      uint32_t expected = 0;
      if (insideX && insideY) {
        // The middle of the window pixel, in the video's pixels.
        const double vx = (dx + 0.5) * videoWidth / place.width;
        const double vy = (dy + 0.5) * videoHeight / place.height;
        const double inBlockX = vx - static_cast<int>(vx / kBlock) * kBlock;
        const double inBlockY = vy - static_cast<int>(vy / kBlock) * kBlock;
        if (inBlockX < kVideoMargin || inBlockX > kBlock - kVideoMargin || inBlockY < kVideoMargin ||
            inBlockY > kBlock - kVideoMargin)
          continue;
        expected = blockColour(static_cast<int>(vx) / kBlock, static_cast<int>(vy) / kBlock);
      } else if (!outsideX && !outsideY) {
        continue;
      }
      ++compared;
      const uint32_t seen = picture[static_cast<size_t>(y) * kWindowWidth + x];
      if (near(seen, expected)) continue;
      if (wrong.size() < 400) {
        char text[64];
        std::snprintf(text, sizeof text, " (%d,%d) %06X not %06X", x, y, seen, expected);
        wrong += text;
      }
    }
  return wrong;
}

TEST_F(MoviePlacementTest, EveryWayFitsAScaledVideoKeepingItsAspectAndShowsTheMiddleOfALargeOneAtItsSize) {
  const struct {
    int width, height;
  } videos[] = {
      {32, 16},    // smaller than the window
      {128, 32},   // wider
      {32, 96},    // taller
      {128, 96},   // larger both ways, of the window's aspect
      {160, 64},   // larger both ways, wider in aspect
  };
  for (const Way way : {Way::openGlLowLevel, Way::direct3DGraph, Way::direct3DLowLevel}) {
    SCOPED_TRACE(wayName(way));
    openOn(way);
    if (HasFatalFailure()) return;
    for (const auto& video : videos) {
      const std::string path =
          writeBlockVideo(folder.file(std::to_string(video.width) + "x" + std::to_string(video.height) + ".avi"),
                          video.width, video.height);
      for (const bool scale : {false, true}) {
        SCOPED_TRACE(std::to_string(video.width) + " x " + std::to_string(video.height) +
                     (scale ? ", scaled" : ", at its size"));
        log.clear();
        if (way == Way::direct3DLowLevel) graph->results["AddSourceFilter"].push_back(platform::E_FAIL);
        EXPECT_TRUE(movie.PlayCutScene(path, 1, scale));
        EXPECT_EQ(log.contains("TMovie::PlayLowLevel("), way != Way::direct3DGraph) << log.all();
        EXPECT_FALSE(log.contains("StretchRect() failed")) << log.all();
        const std::vector<uint32_t> picture = shownPicture();
        ASSERT_EQ(picture.size(), static_cast<size_t>(kWindowWidth) * kWindowHeight);
        int compared = 0;
        EXPECT_EQ(misplacedPoints(picture, video.width, video.height, scale, compared), "");
        EXPECT_GE(compared, kWindowWidth * kWindowHeight / 4);
      }
    }
  }
}

}  // namespace
