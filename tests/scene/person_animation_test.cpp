// Persons play their action, idle, talk and standing animations through
// running animations: an ended one hands the person back to its standing
// animation.
#include <gtest/gtest.h>

#include "player/data/game_element_ids.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "player/scene/person.h"
#include "tests/scene/scene_fixture.h"

namespace {

class PersonAnimationTest : public SceneTest {
 protected:
  PersonAnimationTest() {
    room = screen("Room");
    const TDataHandle start = object(room, "Start", 0, TRect(0, 0, 9, 9), TPoint(100, 300));
    heroRecord = person("Hero", start);
    clothes = outfit(heroRecord, {270});
    stand = animationOf(kElemOutfitStandingAnimations, "stand", 1, 0);
    wave = animationOf(kElemOutfitPersonAnimations, "wave", 2, 1);
    makePersons();
    controller->getScreen().setRecord(room);
    hero = personOf(heroRecord);
  }
  TDataHandle animationOf(int field, const std::string& name, int frames, int loops) {
    const TDataHandle made = create(table::kAnimations, clothes, field, name);
    made.setInt(kElemAnimationDirection, -1);
    made.setInt(kElemAnimationPause, 100);
    made.setInt(kElemAnimationNumberOfLoops, loops);
    made.setNamedSpriteList(kElemAnimationSprites, std::vector<TNamedSprite>(
                                                       static_cast<size_t>(frames),
                                                       wholePicture("/nowhere/hero.png", 20, 40, TPoint(0, 0))));
    return made;
  }

  TDataHandle room, heroRecord, clothes, stand, wave;
  TPerson* hero = nullptr;
};

TEST_F(PersonAnimationTest, AnEndedActionAnimationLeavesThePersonInItsStandingAnimation) {
  hero->playStandingAnimation();
  ASSERT_EQ(hero->getAnimationMode(), kAnimationModeStanding);
  ASSERT_NE(hero->playAnimation(wave, kAnimationModeAction, false), nullptr);
  EXPECT_EQ(hero->getCurrentAnimation(), findRunningAnimation(wave));
  // The standing animation it replaced (preloaded with the current person's
  // graphics) waits, finished.
  EXPECT_FALSE(isAnimationRunning(stand));
  EXPECT_EQ(findRunningAnimation(wave)->getOwner(), heroRecord);

  GameTestEnvironment::advance(100);
  tickAnimations();
  EXPECT_TRUE(hero->isPlayingActionAnimation());
  GameTestEnvironment::advance(100);
  tickAnimations();
  // Told through the game that its animation ended, the person stands.
  EXPECT_EQ(findRunningAnimation(wave), nullptr);
  EXPECT_EQ(hero->getAnimationMode(), kAnimationModeStanding);
  EXPECT_EQ(hero->getCurrentAnimationRecord(), stand);
  EXPECT_EQ(hero->getCurrentAnimation(), findRunningAnimation(stand));
  EXPECT_TRUE(isAnimationRunning(stand));
}

TEST_F(PersonAnimationTest, AStoppedAnimationIsNotReportedBackAndAPreloadedOneStays) {
  // The current person's graphics, standing animations included, are
  // loaded when the persons are made.
  TRunningAnimation* standing = findRunningAnimation(stand);
  ASSERT_NE(standing, nullptr);
  EXPECT_TRUE(standing->isPreloaded());
  hero->playStandingAnimation();
  EXPECT_EQ(hero->getCurrentAnimation(), standing);
  EXPECT_TRUE(isAnimationRunning(stand));
  hero->playAnimation(wave, kAnimationModeAction, false);
  EXPECT_EQ(findRunningAnimation(stand), standing);
  EXPECT_FALSE(isAnimationRunning(stand));
  // Stopped by the person: it does not go back to standing.
  hero->stopAnimation(true, false);
  EXPECT_EQ(findRunningAnimation(wave), nullptr);
  EXPECT_EQ(hero->getAnimationMode(), kAnimationModeNone);
  EXPECT_EQ(hero->getCurrentAnimation(), nullptr);
  // Unloading deletes the preloaded animation and leaves the person alone.
  hero->playStandingAnimation();
  hero->unloadStandingAnimations();
  EXPECT_EQ(findRunningAnimation(stand), nullptr);
  EXPECT_EQ(hero->getCurrentAnimation(), nullptr);
  EXPECT_EQ(hero->getAnimationMode(), kAnimationModeNone);
}

}  // namespace
