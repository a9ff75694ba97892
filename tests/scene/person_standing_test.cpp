// A person in one of its standing animations: hit and measured where the
// frame is drawn, the animation that was playing back after a save game
// is loaded, and the standing animations' pictures freed with the
// person's graphics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "player/graphics/sprite.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"
#include "tests/scene/scene_fixture.h"

namespace {

class PersonStandingTest : public SceneTest {
 protected:
  PersonStandingTest() {
    // Actions other tests left running would be saved with the game.
    resetRunningActionsForTests();
    room = screen("Room");
    start = object(room, "Start", 0, TRect(0, 0, 9, 9), TPoint(100, 300));
    heroRecord = person("Hero", start);
    clothes = outfit(heroRecord, {0, 270});
    // The walk directions show no picture of their own: what is drawn and
    // hit is the standing animation's frame.
  }
  // A standing animation facing the angle, of one frame: the picture lies
  // at offset within the animation, and the foot is at centre.
  TDataHandle standing(const std::string& name, int angle, const std::string& file, int width, int height,
                       const TPoint& offset, const TPoint& centre) {
    const TDataHandle made = create(table::kAnimations, clothes, kElemOutfitStandingAnimations, name);
    made.setInt(kElemAnimationDirection, angle);
    made.setInt(kElemAnimationPause, 100);
    made.setPoint(kElemAnimationCenter, centre);
    made.setNamedSpriteList(kElemAnimationSprites, {wholePicture(file, width, height, offset)});
    return made;
  }
  // The hero on the current screen, its standing animations preloaded as
  // entering the screen does, standing at (100, 300) facing the angle.
  TPerson* makeHero(int angle) {
    makePersons();
    controller->getScreen().setRecord(room);
    TPerson* hero = personOf(heroRecord);
    hero->preloadStandingAnimations();
    hero->placeOnScreen(room, TPoint(100, 300), angle);
    return hero;
  }
  std::vector<TRect> drawnRects(TPerson* hero) {
    env.device().clearCalls();
    controller->getScreen().setSize(640, 480);
    controller->getScreen().apply();
    hero->draw();
    std::vector<TRect> rects;
    for (const TRecordedCall& call : env.device().callsNamed("drawSprite")) rects.push_back(call.destination);
    return rects;
  }

  ~PersonStandingTest() override { resetRunningActionsForTests(); }

  TDataHandle room, start, heroRecord, clothes;
};

TEST_F(PersonStandingTest, APersonInItsStandingAnimationIsHitWhereTheFrameIsDrawnAndNotAtTheFramesOffset) {
  standing("stand front", 270, picture("front.png", 30, 60, 0xFF2060A0u, 0xFF80C0E0u), 30, 60, TPoint(4, 2),
           TPoint(15, 58));
  heroRecord.setBool(kElemPersonScale, true);
  room.setNamedSprite(kElemScreenSprite, wholePicture("", 640, 480, TPoint(0, 0)));
  const TDataHandle floor = create(table::kPoints, room, kElemScreenPoints, "Floor");
  floor.setPoint(kElemPointPosition, TPoint(300, 450));
  TPerson* hero = makeHero(270);
  const struct {
    int floorSize;
    TRect drawn;
  } cases[] = {
      // The animation starts at the foot less the centre, the frame at its
      // offset from there.
      {100, TRect(89, 244, 118, 303)},
      // Half size: (92, 271) plus the offset halved; 15 x 30 pixels.
      {50, TRect(94, 272, 108, 301)},
  };
  for (const auto& c : cases) {
    floor.setInt(kElemPointSize, c.floorSize);
    hero->placeOnScreen(room, TPoint(100, 300), 270);
    hero->playStandingAnimation();
    ASSERT_EQ(hero->getAnimationMode(), kAnimationModeStanding) << c.floorSize;
    ASSERT_EQ(hero->getScale(), c.floorSize);
    EXPECT_EQ(drawnRects(hero), std::vector<TRect>{c.drawn}) << c.floorSize;
    EXPECT_EQ(hero->getSpriteRect(), c.drawn) << c.floorSize;
    int width = 0;
    int height = 0;
    hero->getSpriteSize(width, height);
    EXPECT_EQ(width, c.drawn.right - c.drawn.left + 1) << c.floorSize;
    EXPECT_EQ(height, c.drawn.bottom - c.drawn.top + 1) << c.floorSize;
    EXPECT_TRUE(hero->containsPoint(TPoint(c.drawn.left, c.drawn.top))) << c.floorSize;
    EXPECT_TRUE(hero->containsPoint(TPoint(c.drawn.right, c.drawn.bottom))) << c.floorSize;
    EXPECT_FALSE(hero->containsPoint(TPoint(c.drawn.right + 1, c.drawn.bottom))) << c.floorSize;
    EXPECT_FALSE(hero->containsPoint(TPoint(c.drawn.left, c.drawn.top - 1))) << c.floorSize;
    // Where the frame would lie without the animation's place.
    EXPECT_FALSE(hero->containsPoint(TPoint(10, 10))) << c.floorSize;
  }
}

TEST_F(PersonStandingTest, AfterLoadingThePersonPlaysTheStandingAnimationOfTheWayItFaced) {
  // The front comes first in the outfit: preloaded first, it comes back
  // first, finished.
  const TDataHandle front = standing("stand front", 270, picture("front.png", 30, 60, 0xFF2060A0u, 0xFF80C0E0u), 30,
                                     60, TPoint(0, 0), TPoint(15, 58));
  const TDataHandle right = standing("stand right", 0, picture("right.png", 20, 40, 0xFFA06020u, 0xFFE0C080u), 20,
                                     40, TPoint(0, 0), TPoint(10, 38));
  TPerson* hero = makeHero(0);
  ASSERT_EQ(hero->getCurrentAnimationRecord(), right);
  const std::vector<TRect> before = drawnRects(hero);
  ASSERT_EQ(before, std::vector<TRect>{TRect(90, 262, 109, 301)});

  controller->saveState();
  controller->restoreState();
  EXPECT_EQ(hero->getCurrentAnimationRecord(), right);
  EXPECT_EQ(hero->getAnimationMode(), kAnimationModeStanding);
  ASSERT_NE(hero->getCurrentAnimation(), nullptr);
  EXPECT_FALSE(hero->getCurrentAnimation()->isFinished());
  EXPECT_TRUE(findRunningAnimation(front)->isFinished());
  EXPECT_EQ(drawnRects(hero), before);
  EXPECT_EQ(hero->getSpriteRect(), before[0]);
  // It goes on playing: its next frame is drawn there too.
  GameTestEnvironment::advance(100);
  tickAnimations();
  EXPECT_EQ(drawnRects(hero), before);
}

TEST_F(PersonStandingTest, ReleasingThePersonsGraphicsFreesEveryStandingAnimationsPictures) {
  const TDataHandle front = standing("stand front", 270, picture("front.png", 30, 60, 0xFF2060A0u, 0xFF80C0E0u), 30,
                                     60, TPoint(0, 0), TPoint(15, 58));
  const TDataHandle right = standing("stand right", 0, picture("right.png", 20, 40, 0xFFA06020u, 0xFFE0C080u), 20,
                                     40, TPoint(0, 0), TPoint(10, 38));
  TPerson* hero = makeHero(0);
  ASSERT_EQ(hero->getCurrentAnimationRecord(), right);
  for (const TDataHandle& animation : {front, right}) {
    ASSERT_NE(findRunningAnimation(animation), nullptr) << animation.getName();
    EXPECT_TRUE(findRunningAnimation(animation)->getSprite(0)->hasImage()) << animation.getName();
  }
  hero->releaseGraphics();
  for (const TDataHandle& animation : {front, right}) {
    EXPECT_FALSE(findRunningAnimation(animation)->getSprite(0)->hasImage()) << animation.getName();
  }
}

}  // namespace
