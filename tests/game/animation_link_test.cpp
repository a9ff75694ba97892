// Elements and the running animations they show: an animation that goes
// is forgotten by every element holding it, an element that goes by every
// animation it held, and the frames are drawn with the element's alpha and
// tint.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "player/scene/element.h"
#include "tests/game/animation_fixture.h"

namespace {

class TTintedElement : public TElement {
 public:
  explicit TTintedElement(const TDataHandle& record) : TElement(record) {}
  void setTint(TColorWord tint) { mTint = tint; }
};

using AnimationLinkTest = AnimationTest;

TEST_F(AnimationLinkTest, AnAnimationThatGoesIsForgottenByEveryElementHoldingIt) {
  const TDataHandle door = animation("Door", {frame(), frame()}, 100, 1);
  const TDataHandle smoke = animation("Smoke", {frame()}, 100, 0);
  TRunningAnimation* opening = startAnimation(door, false, 100);
  TRunningAnimation* smoking = startAnimation(smoke, false, 100);
  // Elements the game does not know: only the link reaches them.
  TElement shown(TDataHandle{});
  TElement other(TDataHandle{});
  shown.setCurrentAnimation(opening);
  shown.addAnimation(smoking);
  other.addAnimation(opening);
  EXPECT_EQ(opening->getHolders().size(), 2u);

  // Stopped at once, or finished by a tick.
  stopAnimation(smoke);
  EXPECT_TRUE(shown.getFurtherAnimations().empty());
  EXPECT_EQ(shown.getCurrentAnimation(), opening);
  advance(100);
  tickAnimations();
  advance(100);
  tickAnimations();
  EXPECT_TRUE(gRunningAnimations.empty());
  EXPECT_EQ(shown.getCurrentAnimation(), nullptr);
  EXPECT_TRUE(other.getFurtherAnimations().empty());
  // Drawing touches no deleted animation.
  shown.draw();
  other.draw();
}

TEST_F(AnimationLinkTest, AnElementThatGoesIsForgottenByTheAnimationsItHeld) {
  const TDataHandle door = animation("Door", {frame()}, 100, 0);
  const TDataHandle smoke = animation("Smoke", {frame()}, 100, 0);
  TRunningAnimation* opening = startAnimation(door, false, 100);
  TRunningAnimation* smoking = startAnimation(smoke, false, 100);
  auto element = std::make_unique<TElement>(TDataHandle{});
  TElement stays(TDataHandle{});
  element->setCurrentAnimation(opening);
  element->addAnimation(smoking);
  stays.addAnimation(smoking);
  element.reset();
  EXPECT_TRUE(opening->getHolders().empty());
  EXPECT_EQ(smoking->getHolders(), std::vector<TElement*>{&stays});
  // Their ends call into no deleted element.
  stopAllAnimations();
  EXPECT_TRUE(stays.getFurtherAnimations().empty());
}

TEST_F(AnimationLinkTest, TheOwnersElementOnTheScreenIsToldThroughTheGame) {
  TDataHandle room;
  const TDataHandle clock = screenObject("Clock", room);
  const TDataHandle tick = animation("Tick", {frame(), frame()}, 100, 1, clock, kElemObjectAnimations);
  const TDataHandle sparkle = animation("Sparkle", {frame()}, 100, 0, clock, kElemObjectAnimations);
  const TDataHandle flash = animation("Flash", {frame()}, 100, 1, clock, kElemObjectAnimations);
  clock.setLink(kElemObjectAnimation, tick);
  startAnimation(sparkle, false, 100);
  game->getScreen().setRecord(room);
  game->getScreen().build();
  TElement* element = game->findElement(clock);
  ASSERT_NE(element, nullptr);
  // Activated, the object plays its animation; the one already running
  // attaches over it.
  EXPECT_EQ(element->getCurrentAnimation(), findRunningAnimation(tick));
  EXPECT_EQ(element->getFurtherAnimations(), std::vector<TRunningAnimation*>{findRunningAnimation(sparkle)});

  // A preloaded animation that ends stays in the list; its element lets go.
  preloadAnimation(flash, false);
  element->attachAnimation(startAnimation(flash, false, 100));
  ASSERT_EQ(element->getFurtherAnimations().size(), 2u);
  advance(100);
  tickAnimations();
  EXPECT_EQ(element->getFurtherAnimations(), std::vector<TRunningAnimation*>{findRunningAnimation(sparkle)});
  EXPECT_NE(findRunningAnimation(flash), nullptr);
  advance(100);
  tickAnimations();
  EXPECT_EQ(findRunningAnimation(tick), nullptr);
  EXPECT_EQ(element->getCurrentAnimation(), nullptr);

  // The screen built again: the old element went, the new one holds the
  // animation still running.
  game->getScreen().build();
  TElement* rebuilt = game->findElement(clock);
  ASSERT_NE(rebuilt, nullptr);
  const TRunningAnimation* sparkling = findRunningAnimation(sparkle);
  EXPECT_EQ(sparkling->getHolders(), std::vector<TElement*>{rebuilt});
  stopAnimation(sparkle);
  // The preloaded one, owned by the object too, attached with it.
  EXPECT_EQ(rebuilt->getFurtherAnimations(), std::vector<TRunningAnimation*>{findRunningAnimation(flash)});
}

TEST_F(AnimationLinkTest, TheCurrentFrameTakesTheElementsAlphaAndTintAndFurtherFramesAreOpaque) {
  const TDataHandle door = animation("Door", {pictureFrame("door.png", 10, 10, TPoint(5, 5))}, 100, 0);
  const TDataHandle smoke = animation("Smoke", {pictureFrame("smoke.png", 4, 4, TPoint(50, 60))}, 100, 0);
  TTintedElement element(TDataHandle{});
  element.setCurrentAnimation(startAnimation(door, false, 100));
  element.addAnimation(startAnimation(smoke, false, 100));
  element.fadeTo(40, 0);
  element.setTint(0xFF404040u);
  env.device().clearCalls();
  element.draw();
  std::vector<TRecordedCall> drawn = env.device().callsNamed("drawSprite");
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].destination, TRect(5, 5, 14, 14));
  EXPECT_FLOAT_EQ(drawn[0].alpha, 0.4f);
  EXPECT_EQ(drawn[0].tint, 0xFF404040u);
  EXPECT_EQ(drawn[1].destination, TRect(50, 60, 53, 63));
  EXPECT_EQ(drawn[1].alpha, 1.0f);
  EXPECT_EQ(drawn[1].tint, 0xFF404040u);

  // Deactivated, the element stops its current animation and still draws
  // the further ones.
  element.setActive(false);
  EXPECT_EQ(findRunningAnimation(door), nullptr);
  EXPECT_EQ(element.getCurrentAnimation(), nullptr);
  env.device().clearCalls();
  element.draw();
  drawn = env.device().callsNamed("drawSprite");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].destination, TRect(50, 60, 53, 63));
}

}  // namespace
