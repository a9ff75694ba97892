// The low-level way on the Direct3D device, in a real window: when the
// filter graph cannot play a file, its frames must still reach the window
// through the device.
#include <gtest/gtest.h>

#include "player/graphics/graphics_d3d.h"
#include "player/graphics/renderer_kind.h"
#include "player/graphics/sprite.h"
#include "player/platform/filter_graph.h"
#include "tests/media/movie_fixture.h"
#include "tests/platform/video_fixtures.h"
#include "tools/videogen/video_writer.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class MovieD3DTest : public RealWindowMovieFixture {
 protected:
  void SetUp() override {
    RealWindowMovieFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    gRendererKind = kRendererDirect3D;
    graph = std::make_shared<platform::FilterGraphScript>();
    platform::setFilterGraphProvider({graph, {}});
    openWindow(std::make_unique<TGraphicsD3D>(), kWidth, kHeight);
    // What the window shows, read back from the device's front buffer after
    // each present.
    movie.shownColour = [this](const platform::FrameSurface&) { return windowPixel(kWidth / 2, kHeight / 2); };
  }
  void TearDown() override {
    RealWindowMovieFixture::TearDown();
    platform::resetFilterGraphProvider();
    gRendererKind = kRendererOpenGL;
  }

  uint32_t windowPixel(int x, int y) {
    device->makeSnapshot();
    TSprite shown;
    device->getSnapshot(shown);
    // The device's snapshot: top-down rows of blue, green, red and a fourth byte.
    const TImageBuffer& image = shown.getImageBuffer();
    if (!image.pixels || x >= image.width || y >= image.height) return 0xFFFFFFFF;
    const uint8_t* p = image.bytes() + static_cast<size_t>(y) * image.stride + static_cast<size_t>(x) * 4;
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }

  // Each play's source filter is made to fail, so the low-level way plays.
  std::shared_ptr<platform::FilterGraphScript> graph;
};

TEST_F(MovieD3DTest, WhenTheGraphCannotPlayAFileTheLowLevelWayShowsItsFramesInTheWindow) {
  const struct {
    bool scale;
    int barX;  // a column beside the frame, black
  } cases[] = {
      // Scaled, the 16 x 16 frames fill the window's height, centred.
      {true, 4},
      // At their size, centred.
      {false, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale ? "scaled" : "at its size");
    movie.shown.clear();
    log.clear();
    graph->results["AddSourceFilter"].push_back(platform::E_FAIL);
    const std::string path = video_fixtures::numbered(folder.path());
    expectVideosLength(timedPlay(movie, path, c.scale), video_fixtures::kFrames, 25);
    EXPECT_TRUE(log.contains("TMovie::PlayVMR() Could not add source-filter"));
    EXPECT_TRUE(log.contains("TMovie::PlayLowLevel('" + path + "',1,"));
    expectFramesInOrder(movie.shown, video_fixtures::kFrames);
    EXPECT_EQ(windowPixel(c.barX, kHeight / 2), 0x000000u);
    const int number = videogen::nearestNumberedColour(windowPixel(kWidth / 2, kHeight / 2), 26, 40);
    EXPECT_EQ(number, video_fixtures::kFrames - 1) << "the last frame stays on the window";
  }
  EXPECT_FALSE(log.contains("StretchRect() failed"));
}

}  // namespace
