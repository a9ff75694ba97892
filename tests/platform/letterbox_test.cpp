#include "player/platform/letterbox.h"

#include <gtest/gtest.h>

using platform::letterbox;
using platform::mapToGame;
using platform::Viewport;

TEST(Letterbox, PictureKeepsItsAspectRatioCentredBetweenBars) {
  struct Case {
    int outW, outH, gameW, gameH;
    Viewport expected;
  };
  const Case cases[] = {
      {1920, 1080, 640, 480, {240, 0, 1440, 1080}},  // bars left and right
      {1920, 1080, 800, 600, {240, 0, 1440, 1080}},
      {1280, 1024, 800, 450, {0, 152, 1280, 720}},   // bars above and below
      {1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},  // same size: no bars
      {1366, 768, 320, 200, {69, 0, 1228, 768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gameW << "x" << c.gameH << " on " << c.outW << "x" << c.outH);
    EXPECT_EQ(letterbox(c.outW, c.outH, c.gameW, c.gameH), c.expected);
  }
}

TEST(Letterbox, UnknownGameSizeFillsTheOutput) {
  EXPECT_EQ(letterbox(1024, 768, 0, 0), (Viewport{0, 0, 1024, 768}));
}

TEST(Letterbox, DesktopPositionsMapToGamePixelsAndBarsClampToTheEdge) {
  const Viewport v = letterbox(1920, 1080, 640, 480);
  struct Case {
    int x, y, gameX, gameY;
  };
  const Case cases[] = {
      {240, 0, 0, 0},          // first pixel of the picture
      {1679, 1079, 639, 479},  // last pixel of the picture
      {1680, 540, 639, 240},   // first pixel of the right bar
      {100, 500, 0, 222},      // left bar
      {1919, 1079, 639, 479},  // far corner of the right bar
      {-5, -5, 0, 0},          // outside the window altogether
      {960, 540, 320, 240},    // centre
      {242, 2, 0, 0},          // 2.25 desktop pixels per game pixel
      {243, 3, 1, 1},
  };
  for (const Case& c : cases) {
    int x = c.x;
    int y = c.y;
    mapToGame(v, 640, 480, x, y);
    EXPECT_EQ(x, c.gameX) << "desktop " << c.x << "," << c.y;
    EXPECT_EQ(y, c.gameY) << "desktop " << c.x << "," << c.y;
  }
}
