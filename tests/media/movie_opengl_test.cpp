#include <gtest/gtest.h>

#include "player/graphics/graphics_opengl.h"
#include "player/platform/gl.h"
#include "tests/media/movie_fixture.h"
#include "tests/platform/video_fixtures.h"
#include "tools/videogen/video_writer.h"

namespace {

constexpr int kGameWidth = 64;
constexpr int kGameHeight = 48;

// The OpenGL device, noting the numbered colour at the middle of every
// frame it shows, read back before the buffers swap.
class ReadingOpenGl : public TGraphicsOpenGL {
 public:
  bool endScene() override {
    uint8_t rgb[3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(kGameWidth / 2, kGameHeight / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    const int number =
        videogen::nearestNumberedColour(uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2], 26, 40);
    if (number >= 0 && (shown.empty() || shown.back() != number)) shown.push_back(number);
    return TGraphicsOpenGL::endScene();
  }
  std::vector<int> shown;
};

class MovieOpenGlTest : public RealWindowMovieFixture {
 protected:
  void SetUp() override {
    RealWindowMovieFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto made = std::make_unique<ReadingOpenGl>();
    reading = made.get();
    openWindow(std::move(made), kGameWidth, kGameHeight);
  }

  ReadingOpenGl* reading = nullptr;
};

TEST_F(MovieOpenGlTest, FramesReachTheScreenInOrderFromTheFirstToTheLastInTheVideosTime) {
  // A loaded machine's software OpenGL may present a frame after the next
  // has been drawn over it; the order, the ends and the length still hold.
  videogen::VideoSpec keyFrames;
  keyFrames.rate = 5;
  videogen::VideoSpec interFrames = keyFrames;
  interFrames.codec = videogen::VideoCodec::Mpeg4;
  interFrames.keyInterval = 0;
  interFrames.audio = videogen::AudioCodec::None;
  constexpr int kCount = 10;
  for (const std::string& path : {video_fixtures::write(folder.file("key.avi"), keyFrames, kCount),
                                  video_fixtures::write(folder.file("inter.avi"), interFrames, kCount)}) {
    SCOPED_TRACE(path);
    reading->shown.clear();
    // Scaled, the 16 x 16 frames cover the whole window.
    expectVideosLength(timedPlay(movie, path), kCount, keyFrames.rate);
    expectFramesFromFirstToLast(reading->shown, kCount);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  EXPECT_FALSE(log.contains("Failed to read video-sample"));
}

}  // namespace
