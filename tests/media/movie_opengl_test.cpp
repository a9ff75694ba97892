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
// frame it shows and the brightest colour of the column beside where a
// fitted video shows, read back before the buffers swap.
class ReadingOpenGl : public TGraphicsOpenGL {
 public:
  bool endScene() override {
    const int number = videogen::nearestNumberedColour(backPixel(kGameWidth / 2, kGameHeight / 2), 26, 40);
    if (number >= 0 && (shown.empty() || shown.back() != number)) shown.push_back(number);
    barColour |= backPixel(kBarX, kGameHeight / 2);
    return TGraphicsOpenGL::endScene();
  }
  std::vector<int> shown;
  uint32_t barColour = 0;
  // 16 x 16 frames fitted into 64 x 48 take 48 x 48 from x = 8.
  static constexpr int kBarX = 4;

 private:
  static uint32_t backPixel(int x, int y) {
    uint8_t rgb[3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
  }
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
    reading->barColour = 0;
    // Scaled, the 16 x 16 frames are fitted keeping their aspect: they fill
    // the window's height, with black bars beside them.
    expectVideosLength(timedPlay(movie, path), kCount, keyFrames.rate);
    expectFramesFromFirstToLast(reading->shown, kCount);
    EXPECT_EQ(reading->barColour, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  EXPECT_FALSE(log.contains("Failed to read video-sample"));
}

}  // namespace
