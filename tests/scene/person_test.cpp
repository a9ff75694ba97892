// Persons on a screen: placing, drawing and the pixel hit test, the scale
// from the way points, walking straight and along ways, reach, following,
// the walking sound, idling, and the state kept in save games.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/random.h"
#include "player/game/interaction_state.h"
#include "player/game/table_ids.h"
#include "player/media/sound_manager.h"
#include "player/scene/bag.h"
#include "player/scene/item.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"
#include "tests/scene/floor_walk.h"
#include "tests/scene/scene_fixture.h"
#include "tools/gamebuilder/picture_canvas.h"

namespace {

// Notes what is played and stopped.
class TRecordingSoundManager : public TSoundManager {
 public:
  bool play(const std::string& name, int pan, int volume, bool loop, int kind) override {
    calls.push_back("play " + name + " " + std::to_string(pan) + " " + std::to_string(volume) + " " +
                    (loop ? "loop" : "once") + " " + std::to_string(kind));
    return true;
  }
  void stop(const std::string& name) override { calls.push_back("stop " + name); }

  std::vector<std::string> calls;
};

class PersonTest : public SceneTest {
 protected:
  PersonTest() {
    room = screen("Room");
    // A wall from the top down to row 400; below it the way points.
    room.setPointList(kElemScreenBorderPoints, {TPoint(320, 0), TPoint(330, 0), TPoint(330, 400), TPoint(320, 400)});
    west = point(room, "West", TPoint(300, 450), -1);
    east = point(room, "East", TPoint(350, 450), -1);
    relate(west, {east});
    relate(east, {west});
    start = object(room, "Start", 0, TRect(0, 0, 9, 9), TPoint(100, 300));
    heroRecord = person("Hero", start);
    heroOutfit = outfit(heroRecord, {0, 90, 180, 270});
    auto sound = std::make_unique<TRecordingSoundManager>();
    sounds = sound.get();
    controller->useSoundManager(std::move(sound));
  }
  TDataHandle point(const TDataHandle& screen, const std::string& name, const TPoint& at, int size) {
    const TDataHandle made = create(table::kPoints, screen, kElemScreenPoints, name);
    made.setPoint(kElemPointPosition, at);
    made.setInt(kElemPointSize, size);
    return made;
  }
  void relate(const TDataHandle& from, const std::vector<TDataHandle>& to) {
    TDataList list;
    for (const TDataHandle& target : to) list.add(target);
    from.setLinks(kElemPointRelations, list);
  }
  // The hero's interface bag: "Walk", its standard command, and "Use",
  // which is returned.
  TDataHandle giveHeroAUseCommand() {
    const TDataHandle bagRecord = create(table::kBags, root(), kElemBagLinks, "Interface");
    const TDataHandle walk = create(table::kButtons, bagRecord, kElemBagButtons, "Walk");
    const TDataHandle use = create(table::kButtons, bagRecord, kElemBagButtons, "Use");
    for (const TDataHandle& command : {walk, use}) command.setInt(kElemButtonAction, 3);
    controller->getAdventure().setLink(bagRecord, kElemBagStandardCommand, walk);
    controller->getAdventure().setLink(heroRecord, kElemPersonCurrentInterface, bagRecord);
    return use;
  }
  // A comment set whose one entry has the hero say the returned text on
  // any interaction.
  TDataHandle giveHeroAComment() {
    const TDataHandle set = create(table::kCommentSets, heroRecord, kElemPersonCommentSets, "Comments");
    const TDataHandle entry = create(table::kCommentSetEntries, set, kElemCommentSetEntries, "any");
    const TDataHandle said = create(table::kTexts, heroRecord, kElemPersonTexts, "said");
    controller->getAdventure().setLink(entry, kElemCommentSetEntryText, said);
    controller->getAdventure().setLink(heroRecord, kElemPersonCurrentCommentSet, set);
    return said;
  }
  TPerson* makeHero() {
    makePersons();
    controller->getScreen().setRecord(room);
    return personOf(heroRecord);
  }
  // Every walk direction shows the picture as its standing frame and as its
  // two walk frames, with the foot at centre.
  void dress(const std::string& file, int width, int height, const TPoint& centre) {
    dress(heroOutfit, file, width, height, centre);
  }
  void dress(const TDataHandle& outfit, const std::string& file, int width, int height, const TPoint& centre) {
    TDataList walks;
    outfit.getLinks(kElemOutfitWalkAnimations, kSortByOrder, walks);
    for (const TDataListEntry& entry : walks.entries()) {
      entry.handle.setPoint(kElemAnimationCenter, centre);
      entry.handle.setInt(kElemAnimationPause, 100);
      entry.handle.setNamedSprite(kElemAnimationStandingSprite, wholePicture(file, width, height, TPoint(0, 0)));
      entry.handle.setNamedSpriteList(kElemAnimationSprites, {wholePicture(file, width, height, TPoint(0, 0)),
                                                              wholePicture(file, width, height, TPoint(0, 0))});
    }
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

  TDataHandle room, west, east, start, heroRecord, heroOutfit;
  TRecordingSoundManager* sounds = nullptr;
};

TEST_F(PersonTest, PlacingPutsThePersonOnTheScreenFacingTheNearestDirection) {
  TPerson* hero = makeHero();
  EXPECT_EQ(hero->getScreen(), room);
  EXPECT_EQ(hero->getPosition(), TPoint(100, 300));
  EXPECT_EQ(hero->getDirection(), 270);  // the start object gives none: front
  EXPECT_EQ(hero->getState(), kPersonStanding);
  EXPECT_EQ(hero->getDepth(), 300);
  const TDataHandle other = screen("Other");
  hero->placeOnScreen(other, TPoint(40, 50), 100);
  EXPECT_EQ(hero->getScreen(), other);
  EXPECT_EQ(hero->getExactPosition().x, 40.0f);
  EXPECT_EQ(hero->getDirection(), 90);
  hero->placeOnScreen(room, TPoint(60, 70), -1);  // -1 keeps the direction
  EXPECT_EQ(hero->getDirection(), 90);
  EXPECT_EQ(hero->getFrameIndex(), -1);
}

TEST_F(PersonTest, TheStandingFrameIsDrawnWithItsFootAtThePositionAndHitWhereItIsOpaque) {
  dress(picture("hero.png", 40, 80, 0xFF2060A0u, 0xFF80C0E0u), 40, 80, TPoint(20, 75));
  TPerson* hero = makeHero();
  EXPECT_EQ(drawnRects(hero), std::vector<TRect>{TRect(80, 225, 119, 304)});
  EXPECT_EQ(hero->getSpriteRect(), TRect(80, 225, 119, 304));
  int width = 0;
  int height = 0;
  hero->getSpriteSize(width, height);
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 80);
  EXPECT_TRUE(hero->containsPoint(TPoint(100, 260)));
  EXPECT_FALSE(hero->containsPoint(TPoint(120, 260)));
  EXPECT_FALSE(hero->containsPoint(TPoint(79, 260)));
  // A command is tried on persons only where it may be used on them, and
  // never on the person excluded (the one using it).
  TUseMode mode;
  EXPECT_TRUE(hero->hitTestForCommand(TPoint(100, 260), mode));
  mode.excludedPerson = heroRecord;
  EXPECT_FALSE(hero->hitTestForCommand(TPoint(100, 260), mode));
  mode.excludedPerson = TDataHandle();
  mode.persons = false;
  EXPECT_FALSE(hero->hitTestForCommand(TPoint(100, 260), mode));
  hero->setActive(false);
  EXPECT_FALSE(hero->containsPoint(TPoint(100, 260)));
}

TEST_F(PersonTest, AKeyedPictureIsHitOnlyWhereItIsOpaque) {
  const std::string file = picture("ghost.png", 30, 30, 0xFF00FF00u, 0xFF00FF00u);
  TDataList walks;
  heroOutfit.getLinks(kElemOutfitWalkAnimations, kSortByOrder, walks);
  for (const TDataListEntry& entry : walks.entries()) {
    TNamedSprite keyed = wholePicture(file, 30, 30, TPoint(0, 0));
    keyed.setTransparent(TPoint(0, 0));  // one colour, all of it the key
    entry.handle.setNamedSprite(kElemAnimationStandingSprite, keyed);
    entry.handle.setPoint(kElemAnimationCenter, TPoint(15, 30));
  }
  TPerson* hero = makeHero();
  drawnRects(hero);
  EXPECT_EQ(hero->getSpriteRect(), TRect(85, 270, 114, 299));
  EXPECT_FALSE(hero->containsPoint(TPoint(100, 285)));
}

TEST_F(PersonTest, AKeyedCutOfASheetIsHitWhereItsSquareIsDrawnAndNotAround) {
  // A magenta sheet with a red square at (30, 10) .. (45, 29); the frame is
  // the cut (30, 10) .. (49, 33), keyed by the sheet's corner.
  TPictureCanvas sheet(60, 40, 0xFF00FF);
  sheet.fillRect(30, 10, 45, 29, 0xFF0000);
  const std::string file = folder.file("sheet.png");
  ASSERT_TRUE(sheet.save(file));
  TDataList walks;
  heroOutfit.getLinks(kElemOutfitWalkAnimations, kSortByOrder, walks);
  for (const TDataListEntry& entry : walks.entries()) {
    TNamedSprite keyed = wholePicture(file, 60, 40, TPoint(0, 0));
    keyed.setRect(TRect(30, 10, 49, 33));
    keyed.setTransparent(TPoint(0, 0));
    entry.handle.setNamedSprite(kElemAnimationStandingSprite, keyed);
    entry.handle.setPoint(kElemAnimationCenter, TPoint(10, 24));
  }
  // Facing left the person shows the pictures of its way right mirrored.
  controller->getAdventure().setLink(walks.entries()[2].handle, kElemAnimationMirror, walks.entries()[0].handle);
  TPerson* hero = makeHero();
  drawnRects(hero);
  ASSERT_EQ(hero->getSpriteRect(), TRect(90, 276, 109, 299));
  EXPECT_TRUE(hero->containsPoint(TPoint(95, 280)));
  EXPECT_TRUE(hero->containsPoint(TPoint(105, 295)));
  EXPECT_FALSE(hero->containsPoint(TPoint(108, 280)));
  EXPECT_FALSE(hero->containsPoint(TPoint(95, 298)));

  // Mirrored, the foot is measured from the cut's other side, which puts
  // the cut in the same place, and the square shows at its right.
  hero->setDirection(180);
  EXPECT_EQ(drawnRects(hero), std::vector<TRect>{TRect(90, 276, 109, 299)});
  ASSERT_EQ(hero->getSpriteRect(), TRect(90, 276, 109, 299));
  EXPECT_TRUE(hero->containsPoint(TPoint(108, 280)));
  EXPECT_TRUE(hero->containsPoint(TPoint(95, 280)));
  EXPECT_FALSE(hero->containsPoint(TPoint(92, 280)));
  EXPECT_FALSE(hero->containsPoint(TPoint(100, 298)));
}

TEST_F(PersonTest, TheWayPointsScaleThePersonsFramesItsStepsAndAtLeastOnePercent) {
  dress(picture("hero.png", 40, 80, 0xFF2060A0u, 0xFF80C0E0u), 40, 80, TPoint(20, 80));
  heroRecord.setBool(kElemPersonScale, true);
  room.setNamedSprite(kElemScreenSprite, wholePicture("", 640, 480, TPoint(0, 0)));
  west.setInt(kElemPointSize, 50);
  TPerson* hero = makeHero();
  EXPECT_EQ(hero->getScale(), 50);
  EXPECT_EQ(drawnRects(hero), std::vector<TRect>{TRect(90, 260, 109, 299)});
  // The scale factor shrinks the way points' scale (100 off the table).
  heroRecord.setInt(kElemPersonScaleFactor, 50);
  EXPECT_EQ(TPerson(heroRecord, room).getScale(), 50);

  // Way points of size 0: the person still moves, at 1 percent.
  west.setInt(kElemPointSize, 0);
  hero->placeOnScreen(room, TPoint(100, 300), 270);
  EXPECT_EQ(hero->getScale(), 0);
  hero->walkTo(200, 300, true);
  GameTestEnvironment::advance(400);
  hero->updateWalk();
  EXPECT_FLOAT_EQ(hero->getExactPosition().x, 100.0f + 0.01f * 350.0f * 0.4f);
}

TEST_F(PersonTest, WalkingGoesStraightOrAlongTheWaysOrNotAtAll) {
  TPerson* hero = makeHero();
  // To where it stands: it only stands.
  hero->walkTo(100, 300, false);
  EXPECT_EQ(hero->getState(), kPersonStanding);
  EXPECT_TRUE(sounds->calls.empty());

  // Nothing in the way: straight there.
  hero->walkTo(200, 300, true);
  EXPECT_EQ(hero->getState(), kPersonWalking);
  EXPECT_EQ(hero->getFrameIndex(), 0);
  EXPECT_TRUE(hero->getWaySystem().isDirect());
  EXPECT_EQ(hero->getWaySystem().getDestination(), TPoint(200, 300));

  // Across the wall: under it along the way points, then straight on.
  hero->walkTo(500, 300, true);
  EXPECT_EQ(hero->getState(), kPersonWalking);
  EXPECT_EQ(hero->getWaySystem().getWay(), std::vector<TDataHandle>{east});
  EXPECT_EQ(hero->getWaySystem().getDestination(), TPoint(500, 300));

  // Shut in a box by a script: it steps out across the box's nearest side,
  // not through it to a way point; from there the click's way point is not
  // in sight, so it stands outside.
  const TDataHandle cell = screen("Cell");
  cell.setPointList(kElemScreenBorderPoints, {TPoint(50, 50), TPoint(150, 50), TPoint(150, 150), TPoint(50, 150)});
  point(cell, "Outside", TPoint(300, 120), -1);
  hero->placeOnScreen(cell, TPoint(100, 100), 270);
  hero->walkTo(300, 120, true);
  EXPECT_EQ(hero->getState(), kPersonWalking);
  EXPECT_EQ(hero->getWaySystem().getDestination(), TPoint(100, 49));
  hero->finishWalk();
  EXPECT_EQ(hero->getState(), kPersonStanding);
  EXPECT_EQ(hero->getPosition(), TPoint(100, 49));

  // On the floor, but a wall between it and every way point: it stands.
  const TDataHandle split = screen("Split");
  split.setPointList(kElemScreenBorderPoints,
                     {TPoint(0, 0), TPoint(400, 0), TPoint(400, 300), TPoint(0, 300),
                      TPoint(kPolygonSeparator, kPolygonSeparator), TPoint(200, 0), TPoint(210, 0), TPoint(210, 300),
                      TPoint(200, 300)});
  point(split, "Beyond", TPoint(300, 120), -1);
  hero->placeOnScreen(split, TPoint(100, 100), 270);
  hero->walkTo(300, 120, true);
  EXPECT_EQ(hero->getState(), kPersonStanding);
  EXPECT_EQ(hero->getPosition(), TPoint(100, 100));
}

TEST_F(PersonTest, WithoutBordersThePersonWalksOnlyToWayPointsAndWithoutThemNotAtAll) {
  TPerson* hero = makeHero();
  const TDataHandle open = screen("Open");
  const TDataHandle only = point(open, "Only", TPoint(400, 420), -1);
  hero->placeOnScreen(open, TPoint(100, 100), 270);
  hero->walkTo(10, 10, true);
  EXPECT_EQ(hero->getState(), kPersonWalking);
  EXPECT_EQ(hero->getWaySystem().getDestination(), TPoint(400, 420));

  const TDataHandle bare = screen("Bare");
  hero->placeOnScreen(bare, TPoint(100, 100), 270);
  hero->walkTo(10, 10, true);
  EXPECT_EQ(hero->getState(), kPersonStanding);
  EXPECT_EQ(hero->getPosition(), TPoint(100, 100));
  (void)only;
}

TEST_F(PersonTest, EachFrameMovesBySpeedAndTimeAtMostHalfASecondAndArrivesAtTheObject) {
  const TDataHandle door = object(room, "Door", 0, TRect(0, 0, 9, 9), TPoint(200, 300));
  door.setInt(kElemObjectDirection, 90);
  TPerson* hero = makeHero();
  hero->walkToObject(door, false, true);
  EXPECT_EQ(hero->getDestinationObject(), door);
  GameTestEnvironment::advance(100);
  hero->updateWalk();
  EXPECT_FLOAT_EQ(hero->getExactPosition().x, 135.0f);
  EXPECT_EQ(hero->getPosition(), TPoint(135, 300));
  EXPECT_EQ(hero->getDirection(), 0);  // rightwards
  // A frame step of a whole second counts as half a second: 175 pixels
  // would overshoot, so the walk ends at the door.
  GameTestEnvironment::advance(1000);
  hero->updateWalk();
  EXPECT_EQ(hero->getPosition(), TPoint(200, 300));
  EXPECT_EQ(hero->getState(), kPersonStanding);
  EXPECT_EQ(hero->getDirection(), 90);  // the door's direction
  EXPECT_TRUE(hero->getDestinationObject().isEmpty());

  hero->walkTo(600, 300, true);  // across the wall, 400 pixels and more
  GameTestEnvironment::advance(5000);
  hero->updateWalk();
  EXPECT_LT(hero->getExactPosition().x, 200.0f + 175.5f);
}

TEST_F(PersonTest, WalkFramesStepAfterTheirPauseAndWrapAfterTheLast) {
  dress(picture("hero.png", 40, 80, 0xFF2060A0u, 0xFF80C0E0u), 40, 80, TPoint(20, 75));
  TPerson* hero = makeHero();
  hero->walkTo(600, 300, true);
  std::vector<int> frames{hero->getFrameIndex()};
  for (int k = 0; k < 4; ++k) {
    GameTestEnvironment::advance(100);
    hero->updateWalk();
    frames.push_back(hero->getFrameIndex());
  }
  // The first step turns the person from the front to the right, which
  // starts the frames again; then 1, 0, 1 of the two, never past the last.
  EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 0, 1}));
  EXPECT_EQ(drawnRects(hero).size(), 1u);
}

TEST_F(PersonTest, FinishingAWalkJumpsToItsEnd) {
  TPerson* hero = makeHero();
  hero->walkTo(250, 350, true);
  hero->finishWalk();
  EXPECT_EQ(hero->getPosition(), TPoint(250, 350));
  EXPECT_EQ(hero->getState(), kPersonStanding);
  hero->stopWalking(true);
  EXPECT_EQ(hero->getState(), kPersonStanding);
}

TEST_F(PersonTest, ReachIsOneAndAHalfWidthsOrFiftyAndNeverThroughAWall) {
  const TDataHandle friendRecord = person("Friend", start);
  TPerson* hero = makeHero();
  TPerson* buddy = personOf(friendRecord);
  buddy->placeOnScreen(room, TPoint(140, 300), 270);
  EXPECT_TRUE(hero->isWithinReach(buddy, false));  // 40 <= 50 without a picture
  buddy->placeOnScreen(room, TPoint(151, 300), 270);
  EXPECT_FALSE(hero->isWithinReach(buddy, false));
  // Close, but the wall is between them.
  hero->placeOnScreen(room, TPoint(315, 200), 270);
  buddy->placeOnScreen(room, TPoint(335, 200), 270);
  EXPECT_FALSE(hero->isWithinReach(buddy, false));
  // Another screen is never within reach.
  buddy->placeOnScreen(screen("Other"), TPoint(315, 200), 270);
  EXPECT_FALSE(hero->isWithinReach(buddy, false));
  EXPECT_FALSE(buddy->isReachedBy(hero));
}

TEST_F(PersonTest, FollowersReplanAtMostOnceASecondAllTogetherAndStopWithinReach) {
  const TDataHandle a = person("A", start);
  const TDataHandle b = person("B", start);
  TPerson* hero = makeHero();
  TPerson* first = personOf(a);
  TPerson* second = personOf(b);
  first->placeOnScreen(room, TPoint(100, 200), 270);
  second->placeOnScreen(room, TPoint(100, 100), 270);
  first->follow(hero, TDataHandle(), 60);
  second->follow(hero, TDataHandle(), 60);
  EXPECT_EQ(first->getFollowTarget(), hero);
  hero->placeOnScreen(room, TPoint(250, 250), 270);
  GameTestEnvironment::advance(999);
  first->updateFollow();
  EXPECT_EQ(first->getWaySystem().getDestination(), TPoint(100, 300));  // the old place
  GameTestEnvironment::advance(1);
  first->updateFollow();
  EXPECT_EQ(first->getWaySystem().getDestination(), TPoint(250, 250));
  // The timer is shared: the second follower waits for the next second.
  second->updateFollow();
  EXPECT_EQ(second->getWaySystem().getDestination(), TPoint(100, 300));

  // Within (100 + 100) * 60 / 200 = 60 pixels the follower stands.
  first->placeOnScreen(room, TPoint(200, 240), 270);
  first->walkTo(210, 240, true);
  first->updateFollow();
  EXPECT_EQ(first->getState(), kPersonStanding);
  first->stopFollowing();
  EXPECT_EQ(first->getFollowTarget(), nullptr);
}

TEST_F(PersonTest, AnApproachedPersonGetsTheInteractionOnceWithinReach) {
  const TDataHandle use = giveHeroAUseCommand();
  const TDataHandle said = giveHeroAComment();
  const TDataHandle friendRecord = person("Friend", start);
  TPerson* hero = makeHero();
  TPerson* buddy = personOf(friendRecord);
  buddy->placeOnScreen(room, TPoint(250, 300), 270);
  hero->getInterfaceBag().selectCommand(use);

  // Far away: the click makes the hero approach.
  TInteractionState& state = controller->getInteraction();
  state.update();
  state.getCurrent().kind = kInteractionLeftClick;
  buddy->handleInteraction(state.getCurrent(), controller.get());
  EXPECT_EQ(hero->getApproachTarget(), buddy);
  EXPECT_EQ(hero->getState(), kPersonWalking);
  hero->updateFollow();
  EXPECT_TRUE(controller->spoken.empty());

  // Close enough: the interaction is replayed there, and the hero stands.
  state.getCurrent().kind = kInteractionNone;
  hero->placeOnScreen(room, TPoint(220, 300), 270);
  hero->walkTo(230, 300, true);
  hero->updateFollow();
  ASSERT_EQ(controller->spoken.size(), 1u);
  EXPECT_EQ(controller->spoken[0].text, said);
  EXPECT_EQ(hero->getApproachTarget(), nullptr);
  EXPECT_EQ(hero->getState(), kPersonStanding);
}

TEST_F(PersonTest, AWiderPersonIsReachedWithinItsOwnReachAndItsActionRunsAfterTheApproach) {
  const TDataHandle use = giveHeroAUseCommand();
  const TDataHandle said = giveHeroAComment();
  // The hero 40 pixels wide reaches 60, the giant 100 wide is reached at 150.
  dress(picture("hero.png", 40, 80, 0xFF2060A0u, 0xFF80C0E0u), 40, 80, TPoint(20, 80));
  const TDataHandle giantRecord = person("Giant", start);
  dress(outfit(giantRecord, {0, 90, 180, 270}), picture("giant.png", 100, 120, 0xFF804020u, 0xFFC08040u), 100, 120,
        TPoint(50, 120));
  TPerson* hero = makeHero();
  TPerson* giant = personOf(giantRecord);
  giant->placeOnScreen(room, TPoint(220, 300), 270);
  hero->placeOnScreen(room, TPoint(100, 300), 270);
  hero->draw();
  giant->draw();
  EXPECT_TRUE(giant->isReachedBy(hero));  // 120 <= 150
  EXPECT_FALSE(hero->isReachedBy(giant));  // 120 > 60
  giant->placeOnScreen(room, TPoint(300, 300), 270);
  giant->draw();
  EXPECT_FALSE(giant->isReachedBy(hero));  // 200 > 150

  // The click makes the hero approach; it stops within the giant's reach,
  // and the interaction replayed there runs.
  hero->getInterfaceBag().selectCommand(use);
  TInteractionState& state = controller->getInteraction();
  state.update();
  state.getCurrent().kind = kInteractionLeftClick;
  giant->handleInteraction(state.getCurrent(), controller.get());
  ASSERT_EQ(hero->getApproachTarget(), giant);
  state.getCurrent().kind = kInteractionNone;
  for (int frame = 0; frame < 100 && hero->isWalking(); ++frame) {
    GameTestEnvironment::advance(20);
    hero->updateWalk();
    hero->updateFollow();
  }
  EXPECT_EQ(hero->getState(), kPersonStanding);
  EXPECT_EQ(hero->getApproachTarget(), nullptr);
  EXPECT_GE(hero->getPosition().x, 150);
  EXPECT_LT(hero->getPosition().x, 240);
  ASSERT_EQ(controller->spoken.size(), 1u);
  EXPECT_EQ(controller->spoken[0].text, said);
}

// The demo room's floor: its border from row 330 to 475 with a crate's
// border in it, and way points round the crate.
class PersonOnTheFloorTest : public PersonTest {
 protected:
  PersonOnTheFloorTest() {
    room.setPointList(kElemScreenBorderPoints, floor.borderPoints());
    west.setPoint(kElemPointPosition, TPoint(100, 400));
    east.setPoint(kElemPointPosition, TPoint(540, 400));
    const TDataHandle frontLeft = point(room, "FrontLeft", TPoint(150, 460), -1);
    const TDataHandle frontRight = point(room, "FrontRight", TPoint(490, 460), -1);
    const TDataHandle backLeft = point(room, "BackLeft", TPoint(150, 335), -1);
    const TDataHandle backRight = point(room, "BackRight", TPoint(490, 335), -1);
    relate(west, {frontLeft, backLeft});
    relate(frontLeft, {west, frontRight});
    relate(frontRight, {frontLeft, east});
    relate(east, {frontRight, backRight});
    relate(backRight, {east, backLeft});
    relate(backLeft, {backRight, west});
  }
  // The hero on the room's screen, out of the menu, so that the
  // controller's frames walk it.
  TPerson* makeWalkingHero() {
    TPerson* hero = makeHero();
    controller->getScreen().activate();
    return hero;
  }
  // Walks there frame by frame through the controller, each move checked
  // against the floor; where the person stands then.
  TPoint walkTo(TPerson* person, const TPoint& target) {
    TFloorWalkWatch watch(floor, *controller, *person);
    person->walkTo(target.x, target.y, true);
    EXPECT_TRUE(watch.walkOut(40)) << target.x << ", " << target.y << ": " << watch.fault();
    return person->getPosition();
  }
  bool onTheFloor(const TPoint& p) const { return floor.onFloor(p.x, p.y); }

  const TFloorShape floor{{{{20, 330}, {1260, 330}, {1260, 475}, {20, 475}},
                           {{250, 370}, {390, 370}, {390, 430}, {250, 430}}}};
};

TEST_F(PersonOnTheFloorTest, AWalkFromTheFloorsEdgeTowardsTheWallStaysOnTheFloorAndTheFloorCanBeWalkedAgain) {
  TPerson* hero = makeWalkingHero();
  hero->placeOnScreen(room, TPoint(540, 400), 270);
  EXPECT_EQ(walkTo(hero, TPoint(624, 330)), TPoint(624, 330));
  EXPECT_TRUE(onTheFloor(walkTo(hero, TPoint(624, 250))));
  EXPECT_EQ(walkTo(hero, TPoint(624, 420)), TPoint(624, 420));
  EXPECT_EQ(walkTo(hero, TPoint(100, 450)), TPoint(100, 450));
}

TEST_F(PersonOnTheFloorTest, AWalkFromTheCratesBackEdgeDoesNotEnterTheCrate) {
  TPerson* hero = makeWalkingHero();
  hero->placeOnScreen(room, TPoint(320, 340), 270);
  EXPECT_EQ(walkTo(hero, TPoint(320, 370)), TPoint(320, 370));
  EXPECT_TRUE(onTheFloor(walkTo(hero, TPoint(320, 400))));
  EXPECT_EQ(walkTo(hero, TPoint(100, 400)), TPoint(100, 400));
}

TEST_F(PersonOnTheFloorTest, APersonPutOffTheFloorWalksBackOntoItAndOnToTheClick) {
  TPerson* hero = makeWalkingHero();
  for (const TPoint& put : {TPoint(320, 400), TPoint(624, 250), TPoint(10, 400)}) {
    hero->placeOnScreen(room, put, 270);
    // Straight back onto the floor through no other border, and on to the
    // click; a skipped walk ends there too.
    EXPECT_EQ(walkTo(hero, TPoint(100, 450)), TPoint(100, 450)) << put.x << ", " << put.y;
    hero->placeOnScreen(room, put, 270);
    hero->walkTo(100, 450, true);
    hero->finishWalk();
    EXPECT_EQ(hero->getPosition(), TPoint(100, 450)) << put.x << ", " << put.y;
    // From there the floor is walked as ever.
    EXPECT_EQ(walkTo(hero, TPoint(540, 400)), TPoint(540, 400)) << put.x << ", " << put.y;
  }
}

// A walk to an object that ends where it begins still arrives there: the
// person turns to the object's direction, and a click's use of it runs.
TEST_F(PersonOnTheFloorTest, AWalkToAnObjectThatEndsAtOnceStillArrivesAtIt) {
  const TDataHandle use = giveHeroAUseCommand();
  const TDataHandle said = giveHeroAComment();
  const struct {
    const char* what;
    TPoint put;
    // The object's standing place; the floor's first whole row is 331.
    TPoint place;
    enum { kClick, kScript, kSkipped } how;
  } cases[] = {
      {"back onto the floor two rows short of it", {600, 300}, {600, 333}, cases[0].kClick},
      {"back onto the floor right onto it", {600, 300}, {600, 331}, cases[0].kClick},
      {"back onto it, the walk skipped", {600, 300}, {600, 331}, cases[0].kSkipped},
      {"standing on it already", {600, 400}, {600, 400}, cases[0].kScript},
  };
  TPerson* hero = makeWalkingHero();
  int number = 0;
  for (const auto& c : cases) {
    const TDataHandle chest = object(room, "Chest" + std::to_string(number++), 0, TRect(0, 0, 9, 9), c.place);
    chest.setInt(kElemObjectDirection, 90);
    controller->getScreen().setRecord(room);
    controller->getScreen().build();
    controller->getScreen().activate();
    hero->placeOnScreen(room, c.put, 270);
    controller->spoken.clear();
    TFloorWalkWatch watch(floor, *controller, *hero);
    if (c.how == c.kClick) {
      hero->getInterfaceBag().selectCommand(use);
      TInteractionState& state = controller->getInteraction();
      state.update();
      state.getCurrent().kind = kInteractionLeftClick;
      TElement* element = controller->getScreen().findElement(chest);
      ASSERT_NE(element, nullptr) << c.what;
      element->handleInteraction(state.getCurrent(), controller.get());
      state.getCurrent().kind = kInteractionNone;
      EXPECT_TRUE(watch.walkOut(20)) << c.what << ": " << watch.fault();
    } else {
      hero->walkToObject(chest, false, true);
      if (c.how == c.kSkipped) hero->finishWalk();
    }
    EXPECT_EQ(hero->getState(), kPersonStanding) << c.what;
    EXPECT_EQ(hero->getPosition(), c.place) << c.what;
    EXPECT_EQ(hero->getDirection(), 90) << c.what;
    EXPECT_TRUE(hero->getDestinationObject().isEmpty()) << c.what;
    if (c.how == c.kClick) {
      EXPECT_EQ(controller->spoken.size(), 1u) << c.what;
      if (!controller->spoken.empty()) {
        EXPECT_EQ(controller->spoken[0].text, said) << c.what;
      }
    } else {
      EXPECT_TRUE(controller->spoken.empty()) << c.what;
    }
    controller->getScreen().clearObjects();
    chest.deleteObject();
  }
}

TEST_F(PersonTest, TheWalkingSoundLoopsWhileWalkingPannedByThePositionInTheView) {
  heroRecord.setPath(kElemPersonWalkingSound, TFilePath("/sounds/steps.wav"));
  TPerson* hero = makeHero();
  controller->getScreen().setSize(400, 300);
  hero->walkTo(200, 300, false);
  EXPECT_TRUE(hero->isWalkingSoundPlaying());
  // (100 - 0) / 400 * 200 - 100.
  EXPECT_EQ(sounds->calls, std::vector<std::string>{"play /sounds/steps.wav -50 100 loop 2"});
  hero->walkTo(250, 300, false);  // already playing
  EXPECT_EQ(sounds->calls.size(), 1u);
  hero->setWalkingSound(TFilePath("/sounds/sand.wav"));
  EXPECT_EQ(sounds->calls, (std::vector<std::string>{"play /sounds/steps.wav -50 100 loop 2", "stop /sounds/steps.wav",
                                                     "play /sounds/sand.wav -50 100 loop 2"}));
  hero->finishWalk();
  EXPECT_FALSE(hero->isWalkingSoundPlaying());
  EXPECT_EQ(sounds->calls.back(), "stop /sounds/sand.wav");

  // A view without width pans to the middle.
  controller->getScreen().setSize(0, 0);
  hero->walkTo(300, 300, false);
  EXPECT_EQ(sounds->calls.back(), "play /sounds/sand.wav 0 100 loop 2");
}

TEST_F(PersonTest, IdleAnimationsWaitARandomDelayAndNeverStartWhileWalking) {
  std::vector<TDataHandle> idles;
  for (const int direction : {-1, 90, -1}) {
    idles.push_back(create(table::kAnimations, heroOutfit, kElemOutfitRandomAnimations, "idle"));
    idles.back().setInt(kElemAnimationDirection, direction);
    idles.back().setPoint(kElemAnimationCenter, TPoint(10, 20));
  }
  TPerson* hero = makeHero();
  const auto played = [&] {
    std::vector<bool> written;
    for (const TDataHandle& idle : idles) written.push_back(idle.getPoint(kElemAnimationPosition) == TPoint(90, 280));
    return written;
  };
  seedRandom(11);
  TRandomGenerator expected(11);
  hero->resetIdleTimer();
  const int delay = 10000 + expected.next() % 20000;
  EXPECT_EQ(hero->getIdleDelay(), delay);

  GameTestEnvironment::advance(static_cast<uint32_t>(delay));
  hero->updateIdle();
  EXPECT_EQ(played(), (std::vector<bool>{false, false, false}));
  GameTestEnvironment::advance(1);
  hero->updateIdle();
  // The third animation faces 90 and is no candidate for a person facing 270.
  const bool firstOne = expected.next() % 2 == 0;
  EXPECT_EQ(played(), (std::vector<bool>{firstOne, false, !firstOne}));
  EXPECT_EQ(hero->getIdleDelay(), 10000 + expected.next() % 20000);

  // Walking keeps the idle clock at 0.
  for (const TDataHandle& idle : idles) idle.setPoint(kElemAnimationPosition, TPoint(0, 0));
  hero->walkTo(600, 300, true);
  GameTestEnvironment::advance(40000);
  hero->updateIdle();
  EXPECT_EQ(played(), (std::vector<bool>{false, false, false}));

  // Without a candidate nothing plays.
  hero->stopWalking(true);
  hero->setDirection(0);
  for (const TDataHandle& idle : idles) idle.setInt(kElemAnimationDirection, 180);
  hero->playRandomAnimation();
  EXPECT_EQ(hero->getAnimationMode(), kAnimationModeNone);
}

TEST_F(PersonTest, TheSavedStateComesBackAndDamagedIndexesBecomeNone) {
  dress(picture("hero.png", 40, 80, 0xFF2060A0u, 0xFF80C0E0u), 40, 80, TPoint(20, 75));
  const TDataHandle friendRecord = person("Friend", start);
  const TDataHandle bagRecord = create(table::kBags, root(), kElemBagLinks, "Bag");
  const TDataHandle use = create(table::kButtons, bagRecord, kElemBagButtons, "Use");
  use.setInt(kElemButtonAction, 3);
  controller->getAdventure().setLink(heroRecord, kElemPersonCurrentInterface, bagRecord);
  const TDataHandle store = screen("Store");
  const TDataHandle key = object(store, "Key", 0, TRect(0, 0, 9, 9));
  const TDataHandle coin = object(store, "Coin", 0, TRect(0, 0, 9, 9));
  TPerson* hero = makeHero();
  TPerson* buddy = personOf(friendRecord);
  hero->addItem(key);
  hero->addItem(coin);
  hero->getInterfaceBag().selectCommand(use);
  hero->showInventory(false);
  hero->follow(buddy, TDataHandle(), 80);
  hero->placeOnScreen(room, TPoint(120, 310), 180);
  hero->fadeTo(50, 0);
  hero->saveState();
  EXPECT_EQ(heroRecord.getPoint(kElemPersonPosition), TPoint(120, 310));
  EXPECT_EQ(heroRecord.getInt(kElemPersonDirectionIndex), 2);
  EXPECT_EQ(heroRecord.getInt(kElemPersonAlpha), 50);
  EXPECT_EQ(heroRecord.getLink(kElemPersonFollowPerson), friendRecord);
  EXPECT_EQ(heroRecord.getListSize(kElemPersonItems), 2);
  EXPECT_FALSE(heroRecord.getBool(kElemPersonInventoryActive));

  // Changed after saving, then loaded again.
  hero->removeAllItems();
  hero->stopFollowing();
  hero->placeOnScreen(screen("Elsewhere"), TPoint(5, 5), 0);
  hero->showInventory(true);
  hero->loadState();
  EXPECT_EQ(hero->getScreen(), room);
  EXPECT_EQ(hero->getPosition(), TPoint(120, 310));
  EXPECT_EQ(hero->getDirection(), 180);
  EXPECT_EQ(hero->getFollowTarget(), buddy);
  EXPECT_FLOAT_EQ(hero->getAlpha(), 0.5f);
  ASSERT_EQ(hero->getItems().size(), 2u);
  // By name, not in the order they were carried.
  EXPECT_EQ(hero->getItems()[0]->getRecord(), coin);
  EXPECT_EQ(hero->getItems()[1]->getRecord(), key);
  EXPECT_EQ(hero->getInterfaceBag().getActiveCommand(), use);
  EXPECT_FALSE(hero->isInventoryShown());

  // Indexes the outfit does not have are none.
  heroRecord.setInt(kElemPersonDirectionIndex, 4);
  heroRecord.setInt(kElemPersonCurrentSprite, 1);
  hero->loadState();
  EXPECT_EQ(hero->getDirectionIndex(), -1);
  EXPECT_EQ(hero->getFrameIndex(), -1);
  heroRecord.setInt(kElemPersonDirectionIndex, 1);
  heroRecord.setInt(kElemPersonCurrentSprite, 2);  // two walk frames: 0 and 1
  hero->loadState();
  EXPECT_EQ(hero->getDirectionIndex(), 1);
  EXPECT_EQ(hero->getFrameIndex(), -1);
  heroRecord.setInt(kElemPersonCurrentSprite, 1);
  hero->loadState();
  EXPECT_EQ(hero->getFrameIndex(), 1);
}

TEST_F(PersonTest, AWalkSavedGoesOnAfterLoadingAndOneThatCannotBePlannedStands) {
  TPerson* hero = makeHero();
  hero->walkTo(500, 300, true);
  GameTestEnvironment::advance(100);
  hero->updateWalk();
  hero->saveState();
  EXPECT_EQ(heroRecord.getInt(kElemPersonState), kPersonWalking);
  EXPECT_EQ(heroRecord.getPoint(kElemPersonDestination), TPoint(500, 300));
  hero->finishWalk();

  hero->loadState();
  EXPECT_EQ(hero->getState(), kPersonWalking);
  EXPECT_EQ(hero->getPosition(), TPoint(130, 318));  // 35 pixels towards the east point
  EXPECT_EQ(hero->getWaySystem().getDestination(), TPoint(500, 300));

  // A saved walk to where the person already stands: standing after loading.
  heroRecord.setPoint(kElemPersonDestination, heroRecord.getPoint(kElemPersonPosition));
  hero->loadState();
  EXPECT_EQ(hero->getState(), kPersonStanding);

  // The same walk to an object standing there: the next frame arrives at
  // it, turned to its direction.
  const TDataHandle door = object(room, "Door", 0, TRect(0, 0, 9, 9), heroRecord.getPoint(kElemPersonPosition));
  door.setInt(kElemObjectDirection, 90);
  controller->getAdventure().setLink(heroRecord, kElemPersonDestinationObject, door);
  hero->loadState();
  GameTestEnvironment::advance(20);
  hero->updateWalk();
  EXPECT_EQ(hero->getState(), kPersonStanding);
  EXPECT_EQ(hero->getPosition(), TPoint(130, 318));
  EXPECT_EQ(hero->getDirection(), 90);
  EXPECT_TRUE(hero->getDestinationObject().isEmpty());
}

}  // namespace
