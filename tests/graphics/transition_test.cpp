/*
 * Plays screen transitions on a recording device and checks the calls they leave behind. The clock
 * is replaced by one that moves on with each reading, so the duration fixes the number of frames:
 * 40 ms gives four. A transition releases the screens it is given, so a test that plays again
 * first calls restart() for new ones and an empty call list.
 */
#include <gtest/gtest.h>

#include "player/platform/clock.h"
#include "tests/graphics/graphics_test_support.h"

namespace {

// Every reading of the clock is 10 ms after the one before.
uint32_t gNow = 0;
// The time runs on from test to test, so the expectations must hold for elapsed time and not for
// absolute values.
uint32_t steppingClock() {
  const uint32_t now = gNow;
  gNow += 10;
  return now;
}

class CountingOverlay : public TTransitionOverlay {
 public:
  void drawBagLayers() override { ++draws; }
  int draws = 0;
};

class TransitionTest : public GraphicsTest {
 protected:
  void SetUp() override {
    // The base comes first because restart() needs its device.
    GraphicsTest::SetUp();
    platform::setClockSource(steppingClock);
    restart();
  }
  // Two new screens to go between, and no calls recorded.
  void restart() {
    device->grabBackBuffer(from);
    device->grabBackBuffer(to);
    device->setCreateSpriteResult(true);
    // Cleared last, so that nothing done above counts as part of a transition.
    device->clearCalls();
  }
  void TearDown() override {
    platform::setClockSource(nullptr);
    GraphicsTest::TearDown();
  }

  // Recorded calls hold image ids and not handles, so the handle is turned into its id first. The
  // result has one entry per draw, in drawing order.
  std::vector<float> alphasOf(TImageHandle image) const {
    std::vector<float> alphas;
    for (const TRecordedCall& call : device->callsNamed("drawSprite")) {
      if (call.image == device->image(image)->id) alphas.push_back(call.alpha);
    }
    return alphas;
  }

  TImageHandle from = nullptr;
  TImageHandle to = nullptr;
};

}  // namespace

TEST_F(TransitionTest, FadesDrawFramesUntilTheDurationHasPassed) {
  device->playTransition(kTransitionFadeIn, 40, nullptr, to, nullptr);
  // Progress is elapsed time over duration: 0, 10, 20 and 30 of 40 ms. At 40 the loop ends, so
  // alpha 1 is not drawn.
  EXPECT_EQ(alphasOf(to), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
  EXPECT_EQ(device->countOf("beginScene"), 4);
  EXPECT_EQ(device->countOf("endScene"), 4);
  EXPECT_EQ(device->image(to)->releases, 1);
  EXPECT_EQ(device->image(from)->releases, 0);  // a null `from` is neither drawn nor released
  EXPECT_EQ(device->countOf("releaseSprite"), 1);
  const TRecordedCall draw = device->callsNamed("drawSprite").front();
  EXPECT_EQ(draw.source, TRect(0, 0, 639, 479));
  EXPECT_EQ(draw.destination, TRect(0, 0, 639, 479));
  EXPECT_EQ(draw.tint, kNoTint);
}

TEST_F(TransitionTest, CrossFadeDrawsTheNewScreenUnderTheOld) {
  device->playTransition(kTransitionCrossFade, 20, from, to, nullptr);
  const auto draws = device->callsNamed("drawSprite");
  // Two frames of two draws each. The new screen stays opaque below while the old one on top goes
  // from 1 to 0.5.
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0].image, device->image(to)->id);
  EXPECT_EQ(draws[0].alpha, 1.0f);
  EXPECT_EQ(draws[1].image, device->image(from)->id);
  EXPECT_EQ(draws[1].alpha, 1.0f);
  EXPECT_EQ(draws[3].alpha, 0.5f);
  EXPECT_EQ(device->image(from)->releases, 1);
  EXPECT_EQ(device->image(to)->releases, 1);
}

// With no time to pass, one frame is still drawn, at full progress. The screen left behind ends at
// alpha 0, and in the slide it lies a whole 640 to the left.
TEST_F(TransitionTest, DurationZeroDrawsTheEndState) {
  struct Case {
    TTransitionType type;
    std::vector<float> fromAlphas;
    std::vector<float> toAlphas;
  };
  const Case cases[] = {
      {kTransitionFadeIn, {}, {1.0f}},
      {kTransitionFadeOut, {0.0f}, {}},
      {kTransitionFadeOutIn, {0.0f}, {1.0f}},
      {kTransitionCrossFade, {0.0f}, {1.0f}},
  };
  for (const Case& c : cases) {
    restart();
    device->playTransition(c.type, 0, from, to, nullptr);
    EXPECT_EQ(alphasOf(from), c.fromAlphas) << c.type;
    EXPECT_EQ(alphasOf(to), c.toAlphas) << c.type;
  }
  restart();
  device->playTransition(kTransitionSlideLeft, 0, from, to, nullptr);
  const auto draws = device->callsNamed("drawSprite");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].destination, TRect(-640, 0, -1, 479));
  EXPECT_EQ(draws[1].destination, TRect(0, 0, 639, 479));
}

TEST_F(TransitionTest, SlidesMoveBothScreensAndDrawTheBagLayers) {
  CountingOverlay overlay;
  device->playTransition(kTransitionSlideRight, 40, from, to, &overlay);
  const auto draws = device->callsNamed("drawSprite");
  // Draws come in pairs, old screen then new, so 2 and 3 are the second frame: a quarter of 640 is
  // 160. Right and bottom edges are inclusive, so the new screen ends at 159, right beside the old
  // one.
  ASSERT_EQ(draws.size(), 8u);
  EXPECT_EQ(draws[2].destination, TRect(160, 0, 799, 479));   // `from` after a quarter
  EXPECT_EQ(draws[3].destination, TRect(-480, 0, 159, 479));  // `to` ends before it
  EXPECT_EQ(overlay.draws, 4);

  restart();
  device->playTransition(kTransitionSlideLeft, 40, from, to, nullptr);
  const auto left = device->callsNamed("drawSprite");
  EXPECT_EQ(left[2].destination, TRect(-160, 0, 479, 479));
  EXPECT_EQ(left[3].destination, TRect(480, 0, 1119, 479));
}

TEST_F(TransitionTest, IrisClosesOnTheOldScreenAndOpensOnTheNew) {
  EXPECT_TRUE(irisMaskIsOpaque(0, 63));   // i = 63, j = 0
  EXPECT_FALSE(irisMaskIsOpaque(1, 63));  // i = 62, j = 0
  EXPECT_FALSE(irisMaskIsOpaque(63, 63));
  EXPECT_TRUE(irisMaskIsOpaque(127, 127));

  device->playTransition(kTransitionIris, 40, from, to, nullptr);
  const auto uploads = device->callsNamed("createSprite");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].text, "createSprite 128x128 dedicated blend -> #3");
  const TRecordedImage* mask = device->imageById(3);
  ASSERT_NE(mask, nullptr);
  // A pixel is four bytes with alpha in the last, and stride is the length of a row in bytes.
  auto alphaAt = [&](int x, int y) { return mask->pixels[static_cast<size_t>(y) * mask->layout.stride + x * 4 + 3]; };
  EXPECT_EQ(alphaAt(0, 63), 255);
  EXPECT_EQ(alphaAt(1, 63), 0);
  EXPECT_EQ(mask->releases, 1);

  // Two frames per phase; R = 768.  Phase 0 starts fully open, phase 1 closed.
  const auto draws = device->callsNamed("drawSprite");
  ASSERT_EQ(draws.size(), 8u);
  EXPECT_EQ(draws[0].image, device->image(from)->id);
  EXPECT_EQ(draws[0].source, TRect(0, 0, 640, 480));
  EXPECT_EQ(draws[1].destination, TRect(320 - 384, 240 - 384, 320 + 384, 240 + 384));
  EXPECT_EQ(draws[3].destination, TRect(320 - 192, 240 - 192, 320 + 192, 240 + 192));
  EXPECT_EQ(draws[4].image, device->image(to)->id);
  EXPECT_EQ(draws[5].destination, TRect(320, 240, 320, 240));
  EXPECT_EQ(device->image(from)->releases, 1);
  EXPECT_EQ(device->image(to)->releases, 1);
}

TEST_F(TransitionTest, NothingIsDrawnForUnknownTypesOrAFailedMask) {
  for (int type : {0, 8, -1}) {
    restart();
    device->playTransition(static_cast<TTransitionType>(type), 100, from, to, nullptr);
    EXPECT_EQ(device->countOf("beginScene"), 0);
    EXPECT_EQ(device->image(from)->releases, 1);
    EXPECT_EQ(device->image(to)->releases, 1);
  }
  restart();
  // Must come after restart(), which makes createSprite succeed again. Without a mask there is no
  // frame, but both screens still have to be released.
  device->setCreateSpriteResult(false);
  device->playTransition(kTransitionIris, 100, from, to, nullptr);
  EXPECT_EQ(device->countOf("beginScene"), 0);
  EXPECT_EQ(device->image(from)->releases, 1);
  EXPECT_EQ(device->image(to)->releases, 1);
}
