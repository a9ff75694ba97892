// The running animations as a whole: starting, preloading, stopping and
// purging them, menu pauses, their save games and the Tab key's dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/random.h"
#include "player/files/xml_names.h"
#include "player/game/animation_sprites.h"
#include "player/game/pause_clock.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "player/graphics/sprite.h"
#include "tests/game/animation_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using AnimationListTest = AnimationTest;

// Names come in list order, so a test that compares them checks the order of the running
// animations as well as which ones are there.
std::vector<std::string> runningNames() {
  std::vector<std::string> names;
  for (const auto& running : gRunningAnimations) names.push_back(running->getAnimation().getName());
  return names;
}

// A second start during a play returns null and drops its arguments: neither the reversed
// direction nor the 50 passed with it takes effect, and the frame shown stays. A null result
// therefore does not mean that nothing is playing; isAnimationRunning answers that.
TEST_F(AnimationListTest, AnAnimationRunsOnceAndStartingItAgainChangesNothing) {
  const TDataHandle made = animation("Door", {frame(), frame(), frame()});
  TRunningAnimation* running = startAnimation(made, false, 100);
  ASSERT_NE(running, nullptr);
  // The start shows frame 0, and a tick after the full 100 ms moves to frame 1, so a second start
  // that began afresh would show in the frame index.
  advance(100);
  tickAnimations();
  EXPECT_EQ(startAnimation(made, true, 50), nullptr);
  EXPECT_EQ(running->getFrameIndex(), 1);
  EXPECT_FALSE(running->isReverse());
  EXPECT_TRUE(isAnimationRunning(made));
  EXPECT_EQ(findRunningAnimation(made), running);

  // Nothing to play: no running animation.
  EXPECT_EQ(startAnimation(TDataHandle(), false, 100), nullptr);
  // An Animation without frames is refused before it enters the list, just as the empty handle is,
  // so Door is still alone there.
  EXPECT_EQ(startAnimation(animation("Empty", {}), false, 100), nullptr);
  EXPECT_EQ(runningNames(), std::vector<std::string>{"Door"});

  // Door was never preloaded, so stopping takes it off the list at once, with no tick in between.
  stopRunningAnimation(made);
  EXPECT_TRUE(gRunningAnimations.empty());
  EXPECT_FALSE(isAnimationRunning(made));
}

// Preloading lists an animation as finished, with frame index -1. A later start reuses that same
// object and returns it, unlike a start during a play, which returns null. So findRunningAnimation
// also finds idle preloaded animations, while isAnimationRunning is true only during a play.
TEST_F(AnimationListTest, APreloadedAnimationWaitsFinishedBetweenItsPlays) {
  const TDataHandle made = animation("Wave", {pictureFrame("wave.png", 8, 8, TPoint(0, 0)), frame()});
  const TDataHandle later = animation("Later", {pictureFrame("later.png", 8, 8, TPoint(0, 0))});
  // The second argument decides whether the pictures are loaded now: Wave, with true, has its
  // image at once; Later, with false, has none yet.
  preloadAnimation(made, true);
  preloadAnimation(later, false);
  preloadAnimation(made, true);  // already there
  ASSERT_EQ(runningNames(), (std::vector<std::string>{"Wave", "Later"}));
  TRunningAnimation* running = findRunningAnimation(made);
  EXPECT_TRUE(running->isPreloaded());
  EXPECT_TRUE(running->isFinished());
  EXPECT_TRUE(running->getSprite(0)->hasImage());
  EXPECT_FALSE(findRunningAnimation(later)->getSprite(0)->hasImage());
  // Not stepped until started.
  advance(1000);
  tickAnimations();
  EXPECT_EQ(running->getFrameIndex(), -1);
  EXPECT_FALSE(isAnimationRunning(made));

  // Started, it plays its loop and stays, finished, for the next play.
  for (int play = 0; play < 2; ++play) {
    EXPECT_EQ(startAnimation(made, false, 100), running);
    EXPECT_EQ(running->getFrameIndex(), 0);
    EXPECT_TRUE(isAnimationRunning(made));
    // Two frames of 100 ms make the loop: the first tick moves to frame 1, the second finds no
    // further frame and finishes. The second round shows that the finished object begins again at
    // frame 0.
    advance(100);
    tickAnimations();
    advance(100);
    tickAnimations();
    EXPECT_TRUE(running->isFinished());
    EXPECT_EQ(findRunningAnimation(made), running);
  }

  // Stopping a preloaded animation only finishes it; unloading deletes it.
  startAnimation(made, false, 100);
  stopAnimation(made);
  EXPECT_TRUE(running->isFinished());
  EXPECT_EQ(findRunningAnimation(made), running);
  const TDataHandle plain = animation("Plain", {frame()}, 100, 0);
  startAnimation(plain, false, 100);
  // Plain is playing but was not preloaded, and unloadAnimation leaves such an animation alone; of
  // these two only Wave goes.
  unloadAnimation(plain);
  unloadAnimation(made);
  EXPECT_EQ(runningNames(), (std::vector<std::string>{"Later", "Plain"}));
}

// Smoke alone meets all the conditions for being purged: it is endless (0 loops), its owner is no
// fixture and it was not preloaded. The others each fail one of them: Water by its fixture, Once
// by its 2 loops, Stand by its preload.
TEST_F(AnimationListTest, AScreenChangeEndsEndlessAnimationsExceptFixturesAndPreloadedOnes) {
  TDataHandle room;
  const TDataHandle fountain = screenObject("Fountain", room);
  fountain.setBool(kElemObjectIsFixture, true);
  const TDataHandle water = animation("Water", {frame(), frame()}, 100, 3, fountain, kElemObjectAnimations);
  const TDataHandle smoke = animation("Smoke", {frame()}, 100, 0);
  const TDataHandle once = animation("Once", {frame()}, 100, 2);
  const TDataHandle stand = animation("Stand", {frame()}, 100, 0);
  for (const TDataHandle& made : {water, smoke, once}) startAnimation(made, false, 100);
  preloadAnimation(stand, false);
  startAnimation(stand, false, 100);

  const TRunningAnimation* fixture = findRunningAnimation(water);
  EXPECT_TRUE(fixture->isOwnedByFixture());
  // Water was made with 3 loops, but a fixture as owner turns them into 0, endless. The purge has
  // to look at the owner too, or Water would go the way of Smoke.
  EXPECT_EQ(fixture->getLoopsLeft(), 0);
  purgeEndlessAnimations();
  EXPECT_EQ(runningNames(), (std::vector<std::string>{"Water", "Once", "Stand"}));
  // The fixture's animation loops for ever.
  for (int tick = 0; tick < 10; ++tick) {
    // Once needs only two of these ticks for its 2 loops of one frame, and then leaves the list.
    // Stand is endless and plays on.
    advance(100);
    tickAnimations();
  }
  EXPECT_TRUE(isAnimationRunning(water));
  EXPECT_EQ(runningNames(), (std::vector<std::string>{"Water", "Stand"}));
}

// Wave lies below the outfit, yet its owner is the outfit's parent, the hero; Glow is owned by its
// direct parent, the lamp. A search by the outfit itself finds nothing, and an empty handle
// matches no animation.
TEST_F(AnimationListTest, TheOwnerIsTheParentOrThePersonWearingTheOutfit) {
  const TDataHandle hero = create(table::kPersons, root(), kElemPersonLinks, "Hero");
  const TDataHandle outfit = create(table::kOutfits, hero, kElemPersonOutfits, "Clothes");
  const TDataHandle wave = animation("Wave", {frame()}, 100, 0, outfit, kElemOutfitTalkAnimations);
  TDataHandle room;
  const TDataHandle lamp = screenObject("Lamp", room);
  const TDataHandle glow = animation("Glow", {frame()}, 100, 0, lamp, kElemObjectAnimations);
  startAnimation(glow, false, 100);
  startAnimation(wave, false, 100);
  EXPECT_EQ(findRunningAnimation(wave)->getOwner(), hero);
  EXPECT_EQ(findAnimationByOwner(hero), findRunningAnimation(wave));
  EXPECT_EQ(findAnimationByOwner(lamp), findRunningAnimation(glow));
  EXPECT_EQ(findAnimationByOwner(outfit), nullptr);
  EXPECT_EQ(findAnimationByOwner(TDataHandle()), nullptr);
  EXPECT_FALSE(findRunningAnimation(glow)->isOwnedByFixture());
}

TEST_F(AnimationListTest, TimeInAMenuDoesNotCountTowardsAFrame) {
  const TDataHandle made = animation("Fan", {frame(), frame()}, 100, 0);
  TRunningAnimation* running = startAnimation(made, false, 100);
  advance(60);
  // Resuming takes the time on this clock off the timers, so it is restarted as the menu opens.
  // Here the timer would read 10060 ms, and less the 10000 of the menu it is back at 60.
  gPauseClock.restart();
  pauseAllAnimations();
  advance(10000);
  tickAnimations();
  EXPECT_TRUE(running->isPaused());
  EXPECT_EQ(running->getFrameIndex(), 0);
  resumeAllAnimations();
  EXPECT_FALSE(running->isPaused());
  EXPECT_EQ(running->getTimer().elapsed(), 60);
  // The 60 ms kept count towards the 100 ms of frame 0, so the third step of 20 ms shows frame 1.
  // Had the menu's time counted, the first step would have shown it.
  EXPECT_EQ(play(*running, 3, 20), "0 0 1");

  // A timer started after the pause clock would come out negative: it
  // starts again.
  gPauseClock.restart();
  advance(500);
  running->getTimer().restart();
  // The clock reads 500 ms and the timer 0, so taking off the pause would give -500 and hold the
  // frame half a second too long.
  pauseAllAnimations();
  resumeAllAnimations();
  EXPECT_EQ(running->getTimer().elapsed(), 0);
}

// Pigeons is left out for its fixture, Smoke for being endless and Ended for being finished.
// Preloading outweighs the last two reasons: Stand is endless and Idle finished, and both are
// saved. Door is the plain case, whose saved values are checked one by one.
TEST_F(AnimationListTest, SavingLeavesOutWhatElementsMakeAgainAndKeepsTheRest) {
  TDataHandle room;
  const TDataHandle statue = screenObject("Statue", room);
  statue.setBool(kElemObjectIsFixture, true);
  const TDataHandle fixture = animation("Pigeons", {frame()}, 100, 1, statue, kElemObjectAnimations);
  const TDataHandle endless = animation("Smoke", {frame()}, 100, 0);
  const TDataHandle ended = animation("Ended", {frame()}, 100, 1);
  const TDataHandle preloadedEndless = animation("Stand", {frame()}, 100, 0);
  const TDataHandle preloadedIdle = animation("Idle", {frame()}, 100, 1);
  const TDataHandle door = animation("Door", {frame(), frame(TPoint(4, 6)), frame()}, 100, 3);
  door.setPoint(kElemAnimationPosition, TPoint(30, 40));
  for (const TDataHandle& made : {fixture, endless, ended, door}) startAnimation(made, false, 100);
  findRunningAnimation(ended)->setFinished(true);
  preloadAnimation(preloadedEndless, false);
  startAnimation(preloadedEndless, false, 100);
  preloadAnimation(preloadedIdle, false);
  TRunningAnimation* running = findRunningAnimation(door);
  // Called on the running animation itself, because startAnimation changes nothing during a play.
  // Reversed, it begins at the last frame, 2, and is at frame 1 after 100 ms; its size is now 50.
  running->start(true, 50);
  running->tick();
  advance(100);
  running->tick();
  advance(70);
  // Saved in a menu entered 30 ms ago: the menu's time is left out.
  gPauseClock.restart();
  pauseAllAnimations();
  advance(30);

  saveAllAnimations();
  TDataList saves;
  document().getObjects(table::kAnimationsSave, saves, false);
  // A set, because the order of the save objects is not what is checked here.
  std::set<std::string> saved;
  for (const TDataListEntry& entry : saves.entries()) saved.insert(entry.handle.getLinkTarget(kXMLSavedObject).getName());
  EXPECT_EQ(saved, (std::set<std::string>{"Door", "Stand", "Idle"}));

  const TDataHandle save = door.findSaveObject(table::kAnimationsSave);
  EXPECT_EQ(save.getInt(kElemAnimationLoops), 3);
  EXPECT_TRUE(save.getBool(kElemPlayOppositeDirection));
  EXPECT_EQ(save.getInt(kElemAnimationCurrentSpriteIndex), 1);
  // The animation's position (30, 40) plus the frame's own (4, 6) at size 50: 30 + 2 and 40 + 3.
  // The animation's position is also saved by itself, without the frame's share.
  EXPECT_EQ(save.getPoint(kElemAnimationCurrentSpritePos), TPoint(32, 43));
  EXPECT_EQ(save.getPoint(kElemAnimationCurrentPosition), TPoint(30, 40));
  // The timer would read 100 ms at the save, 70 before the menu and 30 in it. Only the 70 are
  // written, so the frame still has its last 30 ms to go.
  EXPECT_EQ(save.getInt(kElemAnimationCalledTime), 70);
  EXPECT_EQ(save.getLinkTarget(kElemAnimationOwner), root());
  EXPECT_EQ(save.getInt(kElemAnimationSize), 50);
  EXPECT_FALSE(save.getBool(kElemAnimationWaiting));
  EXPECT_EQ(save.getInt(kElemFrameCount), 0);
  EXPECT_FALSE(save.getBool(kElemAnimationPreloaded));
  EXPECT_FALSE(save.getBool(kElemAnimationFinished));
  const TDataHandle idleSave = preloadedIdle.findSaveObject(table::kAnimationsSave);
  EXPECT_TRUE(idleSave.getBool(kElemAnimationPreloaded));
  EXPECT_TRUE(idleSave.getBool(kElemAnimationFinished));
}

// The saved animations replace the whole list: Later, started after the save, is gone, and Door is
// back at frame 1 although it had moved on since.
TEST_F(AnimationListTest, RestoringBringsTheSavedAnimationsBackAndSkipsThoseWithoutSprites) {
  const TDataHandle door = animation("Door", {frame(), frame(TPoint(4, 6)), frame()}, 100, 3);
  const TDataHandle gone = animation("Gone", {frame(), frame()}, 100, 2);
  gone.setBool(kElemAnimationRandomOrder, true);
  const TDataHandle idle = animation("Idle", {frame()}, 100, 1);
  startAnimation(door, false, 100);
  startAnimation(gone, false, 100);
  preloadAnimation(idle, false);
  advance(100);
  tickAnimations();
  advance(40);
  saveAllAnimations();
  // The game goes on after the save; a load undoes it.
  advance(500);
  tickAnimations();
  const TDataHandle later = animation("Later", {frame()}, 100, 0);
  startAnimation(later, false, 100);
  // An Animation whose sprites went away has no frame to come back to.
  gone.setNamedSpriteList(kElemAnimationSprites, {});

  restoreAnimations();
  EXPECT_EQ(runningNames(), (std::vector<std::string>{"Door", "Idle"}));
  const TRunningAnimation* running = findRunningAnimation(door);
  EXPECT_EQ(running->getFrameIndex(), 1);
  EXPECT_EQ(running->getLoopsLeft(), 3);
  // The same object as the restored animation's own sprite 1, not merely an equal one: the sprite
  // is found again from the saved index.
  EXPECT_EQ(running->getCurrentSprite(), running->getSprite(1));
  EXPECT_EQ(running->getSpritePosition(), TPoint(4, 6));
  EXPECT_EQ(running->getTimer().elapsed(), 40);
  EXPECT_EQ(running->getOwner(), root());
  EXPECT_TRUE(findRunningAnimation(idle)->isPreloaded());
  EXPECT_TRUE(findRunningAnimation(idle)->isFinished());
  // With the 40 ms from the save these 60 complete the 100 ms of frame 1. A timer begun anew by
  // the load would still show frame 1 here.
  advance(60);
  tickAnimations();
  EXPECT_EQ(running->getFrameIndex(), 2);
}

// An index outside the 3 sprites is not moved to the nearest valid one. The animation shows no
// sprite until the delay is over; then the tick counts the loop as done, 3 to 2, and the next loop
// begins on a valid frame.
TEST_F(AnimationListTest, AFrameIndexOrCountOutsideTheSpritesFromASaveEndsTheLoop) {
  struct Case {
    const char* name;
    int index;
    int frameCount;
    bool reverse;
    bool randomOrder;
  };
  const std::vector<Case> cases = {
      {"index past the end", 7, 0, false, false},
      {"index before the start, reversed", -5, 0, true, false},
      {"count past the sprites", 1, 10, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TDataHandle made = animation(c.name, {frame(), frame(), frame()}, 100, 3);
    made.setBool(kElemAnimationRandomOrder, c.randomOrder);
    const TDataHandle save = made.createSaveObject(table::kAnimationsSave);
    save.setInt(kElemAnimationLoops, 3);
    save.setBool(kElemPlayOppositeDirection, c.reverse);
    save.setInt(kElemAnimationCurrentSpriteIndex, c.index);
    save.setInt(kElemFrameCount, c.frameCount);
    save.setInt(kElemAnimationSize, 100);
    restoreAnimations();
    TRunningAnimation* running = findRunningAnimation(made);
    ASSERT_NE(running, nullptr);
    // Only the last case has a valid index, so it shows sprite 1 at once; there the count of 10
    // against 3 sprites ends the loop.
    EXPECT_EQ(running->getCurrentSprite(), c.index == 1 ? running->getSprite(1) : nullptr);
    advance(100);
    running->tick();
    EXPECT_EQ(running->getLoopsLeft(), 2);
    EXPECT_TRUE(running->hasFrame());
    // restoreAnimations brings back what has a save object, so one left here would return in the
    // next case.
    save.deleteObject();
  }
}

TEST_F(AnimationListTest, TheTabDumpListsEveryAnimationInOrder) {
  const TDataHandle door = animation("Door", {frame(), frame()}, 100, 2);
  const TDataHandle stand = animation("Stand", {frame()}, 100, 0);
  startAnimation(door, false, 100);
  advance(100);
  tickAnimations();
  preloadAnimation(stand, false);
  // Capturing begins after the setup, so the log holds the dump alone. Door is at frame 1 of its
  // first loop and still has both loops; the idle Stand is listed too, with index -1.
  LogCapture log;
  dumpAnimations();
  const std::string expected =
      "Currently running animations:\n"
      "Animation Door (id: " + std::to_string(door.getKey().objectId) +
      "): sprite nr.: 1, remaining loops (0 = infinte): 2, preloaded: false, finished: false\n"
      "Animation Stand (id: " + std::to_string(stand.getKey().objectId) +
      "): sprite nr.: -1, remaining loops (0 = infinte): 0, preloaded: true, finished: true\n"
      "\n";
  EXPECT_EQ(log.all(), expected);
}

TEST_F(AnimationListTest, CenteringMirrorsTheSpritesAroundTheFirstOne) {
  TNamedSprite first = frame(TPoint(10, 3));
  first.setRect(TRect(0, 0, 19, 9));
  TNamedSprite second = frame(TPoint(14, 4));
  second.setRect(TRect(0, 0, 9, 9));
  const TDataHandle made = animation("Walk", {first, second});
  made.setPoint(kElemAnimationCenter, TPoint(15, 30));
  // The first sprite is 20 wide, as rectangles include their right edge, and covers x 10 to 29.
  // The centre, 5 from its left, comes to lie 5 from its right: 30 - 5 = 25. The second sprite, 10
  // wide and 4 from the left, ends 4 from the right: 30 - 4 - 10 = 16. Heights stay.
  centerAnimationSprites(made, true);
  std::vector<TNamedSprite> sprites;
  ASSERT_EQ(made.getNamedSpriteList(kElemAnimationSprites, sprites), 2);
  EXPECT_EQ(made.getPoint(kElemAnimationCenter), TPoint(25, 30));
  EXPECT_EQ(sprites[0].getPosition(), TPoint(10, 3));
  EXPECT_EQ(sprites[1].getPosition(), TPoint(16, 4));
  EXPECT_TRUE(sprites[0].isMirrored());
  EXPECT_TRUE(sprites[1].isMirrored());

  // Not the inverse of the first call: the mirrored flag goes, but x 16 and the centre 25 stay
  // where mirroring put them.
  centerAnimationSprites(made, false);
  made.getNamedSpriteList(kElemAnimationSprites, sprites);
  EXPECT_FALSE(sprites[1].isMirrored());
  EXPECT_EQ(sprites[1].getPosition(), TPoint(16, 4));
  EXPECT_EQ(made.getPoint(kElemAnimationCenter), TPoint(25, 30));
}

}  // namespace
