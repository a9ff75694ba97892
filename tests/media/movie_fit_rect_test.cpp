// Where a video goes in its target rectangle, and what is logged.
#include <gtest/gtest.h>

#include "player/media/movie.h"
#include "tests/support/log_capture.h"

namespace {

struct FitCase {
  bool scale;
  TRect target;
  int width;
  int height;
  TRect expected;
  float factor;
  const char* log;
};

TEST(MovieFitRect, FitsOrCentresTheVideoAndLogsIt) {
  const FitCase cases[] = {
      {true, {0, 0, 800, 600}, 640, 480, {0, 0, 800, 600}, 1.25f,
       "Video is scaled by factor 1.25, rendering video (640x480) into (800x600)\n"},
      {true, {0, 0, 800, 600}, 640, 360, {0, 75, 800, 525}, 1.25f,
       "Video is scaled by factor 1.25, rendering video (640x360) into (800x600)\n"},
      // Narrower than the target: full height, centred across.
      {true, {0, 0, 1920, 1080}, 640, 480, {240, 0, 1680, 1080}, 2.25f,
       "Video is scaled by factor 2.25, rendering video (640x480) into (1920x1080)\n"},
      // A smaller picture grows; a target away from the origin keeps its place.
      {true, {100, 50, 420, 290}, 16, 16, {140, 50, 380, 290}, 15.0f,
       "Video is scaled by factor 15, rendering video (16x16) into (320x240)\n"},
      {false, {0, 0, 800, 600}, 640, 360, {80, 120, 720, 480}, 1.0f, "Video is not scaled\n"},
      // Larger than the target: centred, reaching outside it.
      {false, {0, 0, 640, 480}, 800, 600, {-80, -60, 720, 540}, 1.0f, "Video is not scaled\n"},
      // Odd sizes take integer halves.
      {false, {0, 0, 101, 51}, 11, 5, {45, 23, 56, 28}, 1.0f, "Video is not scaled\n"},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.log);
    LogCapture log;
    TRect out;
    float factor = 0.0f;
    TMovie::fitVideoRect(c.scale, c.target, c.width, c.height, out, factor);
    EXPECT_EQ(std::vector<int>({out.left, out.top, out.right, out.bottom}),
              std::vector<int>({c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}));
    EXPECT_FLOAT_EQ(factor, c.factor);
    EXPECT_EQ(log.all(), c.log);
  }
}

TEST(MovieFitRect, AVideoWithoutASizeIsNotScaled) {
  LogCapture log;
  TRect out;
  float factor = 0.0f;
  TMovie::fitVideoRect(true, TRect(0, 0, 800, 600), 0, 0, out, factor);
  EXPECT_EQ(std::vector<int>({out.left, out.top, out.right, out.bottom}), std::vector<int>({400, 300, 400, 300}));
  EXPECT_FLOAT_EQ(factor, 1.0f);
  EXPECT_EQ(log.all(), "Video is not scaled\n");
}

}  // namespace
