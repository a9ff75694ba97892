// One running animation: its frame sequence (loops, direction, random
// order, pauses, random waits), where its frames are placed and drawn, and
// the sounds and actions of its frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/files/random.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "player/graphics/sprite.h"
#include "tests/game/animation_fixture.h"

namespace {

using RunningAnimationTest = AnimationTest;

// Runs each table row through a fresh animation and compares the frame list that play() returns.
// The list opens with the frame already showing and adds one entry per time step, stopping at
// "end", so eight steps of a two-loop animation yield only seven entries.
TEST_F(RunningAnimationTest, FramesFollowTheLoopsTheDirectionAndTheOrder) {
  struct Case {
    const char* name;
    int sprites;
    int loops;
    bool reverse;
    bool opposite;
    bool randomOrder;
    int ticks;
    const char* shown;
  };
  // rand() from seed 1 gives 41, 18467, 6334, 26500, 19169: modulo 3 that
  // is 2, 2 (the same frame, drawn again), 1, 1 (again), 2.
  const std::vector<Case> cases = {
      {"two loops", 3, 2, false, false, false, 8, "0 1 2 0 1 2 end"},
      {"reverse", 3, 1, true, false, false, 5, "2 1 0 end"},
      {"opposite direction", 3, 1, false, true, false, 5, "2 1 0 end"},
      {"opposite direction reversed", 3, 1, true, true, false, 5, "0 1 2 end"},
      {"endless", 3, 0, false, false, false, 8, "0 1 2 0 1 2 0 1"},
      {"negative loops are endless", 3, -2, false, false, false, 8, "0 1 2 0 1 2 0 1"},
      {"random order", 3, 1, false, false, true, 5, "2 1 2 end"},
      {"random order of one sprite", 1, 2, false, false, true, 4, "0 0 end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The random cases depend on the generator standing at seed 1 when the animation starts;
    // without the reset, numbers drawn by an earlier case would shift their frames.
    resetRandomForTests();
    const TDataHandle made = animation(c.name, std::vector<TNamedSprite>(static_cast<size_t>(c.sprites), frame()),
                                       100, c.loops);
    // The opposite direction is stored in the animation's data while reverse is an argument of the
    // start. The two cancel out: both set gives 0 1 2, either alone gives 2 1 0.
    made.setBool(kElemAnimationOppositeDirection, c.opposite);
    made.setBool(kElemAnimationRandomOrder, c.randomOrder);
    TRunningAnimation* running = startAnimation(made, c.reverse, 100);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(play(*running, c.ticks, 100), c.shown);
  }
}

// Steps the clock to one millisecond before each change of frame and then onto it. Frame 0 holds
// for 49 ms and gives way at 50; frame 1 holds for 199 ms more and gives way at 200.
TEST_F(RunningAnimationTest, AFrameShowsForItsPauseAndANegativePauseKeepsItForGood) {
  const TDataHandle made = animation("Blink", {frame(TPoint(0, 0), 50), frame(TPoint(0, 0), 200),
                                               frame(TPoint(0, 0), -1)}, 30, 1);
  // With this flag the frames' own pauses of 50, 200 and -1 count, and the animation's pause of 30
  // has no effect.
  made.setBool(kElemAnimationUseIndividualPause, true);
  TRunningAnimation* running = startAnimation(made, false, 100);
  ASSERT_NE(running, nullptr);
  const std::vector<std::pair<uint32_t, int>> steps = {{49, 0}, {1, 1}, {199, 1}, {1, 2}, {100000, 2}};
  for (const auto& [milliseconds, shown] : steps) {
    advance(milliseconds);
    running->tick();
    EXPECT_EQ(running->getFrameIndex(), shown) << "after " << milliseconds;
  }
  // A single loop would normally end after frame 2, but the negative pause means that the end is
  // not reached, even after 100000 ms.
  EXPECT_FALSE(running->isFinished());

  // Without the flag every frame shows for the animation's pause.
  const TDataHandle common = animation("Common", {frame(TPoint(0, 0), 500), frame(TPoint(0, 0), 500)}, 30, 1);
  // The frames ask for 500 ms but change at 30 and end at 60.
  EXPECT_EQ(play(*startAnimation(common, false, 100), 4, 30), "0 1 end");
}

TEST_F(RunningAnimationTest, RandomLoopsWaitBeforeEveryLoopWithTheLastFrameKept) {
  // Must come before the start, because starting the animation already draws the first wait.
  resetRandomForTests();
  const TDataHandle made = animation("Bird", {frame(), frame()}, 100, 0);
  made.setBool(kElemAnimationLoopRandom, true);
  TRunningAnimation* running = startAnimation(made, false, 100);
  ASSERT_NE(running, nullptr);
  // 41 % 15000 + 5000: the first number the generator gives from seed 1.
  EXPECT_EQ(running->getWaitTime(), 5041);
  EXPECT_TRUE(running->isWaiting());
  // Before the first loop no frame has been shown yet, so there is no last frame to keep and the
  // current sprite is null.
  EXPECT_EQ(running->getCurrentSprite(), nullptr);
  // One millisecond short of the 5041 ms wait.
  advance(5040);
  running->tick();
  EXPECT_FALSE(running->hasFrame());
  // The first entry is the wait still running, the second is frame 0 appearing at 5041 ms, and the
  // third is the same frame 1 ms later.
  EXPECT_EQ(play(*running, 3, 1), "- 0 0");
  // Frame 0 has already been showing for 1 ms, so 99 more complete its pause of 100.
  advance(99);
  running->tick();
  EXPECT_EQ(running->getFrameIndex(), 1);
  // The loop's end: another wait (18467 % 15000 + 5000), the last frame
  // still the current sprite.
  advance(100);
  running->tick();
  EXPECT_TRUE(running->isWaiting());
  EXPECT_EQ(running->getWaitTime(), 8467);
  // During the wait the frame index is -1 although a sprite is still current, so the index alone
  // does not tell whether there is something to draw.
  EXPECT_EQ(running->getFrameIndex(), -1);
  EXPECT_EQ(running->getCurrentSprite(), running->getSprite(1));
  advance(8466);
  running->tick();
  EXPECT_TRUE(running->isWaiting());
  advance(1);
  running->tick();
  EXPECT_EQ(running->getFrameIndex(), 0);
}

// The picture's offset is multiplied by size / 100, rounded and added to the animation's position,
// which is not scaled itself. At size 50, (3, 5) becomes (1.5, 2.5), rounds to (2, 3) and lands on
// (12, 23); (-3, -5) rounds to (-2, -3) and lands on (8, 17).
TEST_F(RunningAnimationTest, TheFrameIsPlacedByItsPictureScaledAndRoundedHalfAwayFromZero) {
  struct Case {
    int size;
    TPoint picture;
    TPoint placed;
  };
  const std::vector<Case> cases = {
      {100, {3, 5}, {13, 25}},  {50, {3, 5}, {12, 23}},   {50, {-3, -5}, {8, 17}},
      {150, {1, -1}, {12, 18}}, {30, {5, 15}, {12, 25}},  {33, {3, 3}, {11, 21}},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    const TDataHandle made = animation("Placed " + std::to_string(k++), {frame(c.picture)});
    made.setPoint(kElemAnimationPosition, TPoint(10, 20));
    TRunningAnimation* running = startAnimation(made, false, c.size);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getSpritePosition(), c.placed);
  }
}

TEST_F(RunningAnimationTest, DrawingScalesTheFrameAtItsPlaceAndPutsThePictureBack) {
  const TDataHandle made = animation("Flag", {pictureFrame("flag.png", 20, 10, TPoint(3, 5))});
  made.setPoint(kElemAnimationPosition, TPoint(10, 20));
  TRunningAnimation* running = startAnimation(made, false, 50);
  ASSERT_NE(running, nullptr);
  // Drops what the device recorded before, so that the count of two covers just the draws below.
  env.device().clearCalls();
  running->draw(0, 0, 0.5f, kNoTint);
  running->draw(100, 1, 1.0f, 0xFF808080u);
  const std::vector<TRecordedCall> drawn = env.device().callsNamed("drawSprite");
  ASSERT_EQ(drawn.size(), 2u);
  // At size 50 the 20 by 10 picture becomes 10 by 5 and starts at (12, 23). The right and bottom
  // edges are inclusive: 12 + 10 - 1 = 21 and 23 + 5 - 1 = 27.
  EXPECT_EQ(drawn[0].destination, TRect(12, 23, 21, 27));
  EXPECT_EQ(drawn[0].alpha, 0.5f);
  // The offset (100, 1) given to draw() is added after scaling, so the rectangle moves by whole
  // pixels and keeps its size.
  EXPECT_EQ(drawn[1].destination, TRect(112, 24, 121, 28));
  EXPECT_EQ(drawn[1].tint, 0xFF808080u);
  // Drawing must leave the picture's own position as it was; a scaled value left behind would be
  // scaled again by the next draw.
  EXPECT_EQ(running->getSprite(0)->getMotiv().getPosition(), TPoint(3, 5));

  // Moving the animation moves the frame shown at once.
  running->setPosition(TPoint(0, 0));
  EXPECT_EQ(running->getSpritePosition(), TPoint(2, 3));
}

TEST_F(RunningAnimationTest, OnlyTheLastLoopGivesBackThePicturesItHasShown) {
  const TDataHandle made = animation("Wave", {pictureFrame("a.png", 4, 4, TPoint(0, 0)),
                                              pictureFrame("b.png", 4, 4, TPoint(0, 0))}, 100, 2);
  TRunningAnimation* running = startAnimation(made, false, 100);
  ASSERT_NE(running, nullptr);
  // Gives one digit per sprite, 1 while it holds its image: "11" for both, "00" for neither.
  const auto images = [&] {
    return std::to_string(running->getSprite(0)->hasImage()) + std::to_string(running->getSprite(1)->hasImage());
  };
  EXPECT_EQ(images(), "11");
  EXPECT_EQ(play(*running, 3, 100), "0 1 0");
  // The second loop has begun here, so the pictures survived the end of the first; releasing them
  // there would leave the second loop without images.
  EXPECT_EQ(images(), "11");
  // Starts with 0 again because play() first lists the frame still showing from the previous call.
  EXPECT_EQ(play(*running, 3, 100), "0 1 end");
  EXPECT_EQ(images(), "00");
}

TEST_F(RunningAnimationTest, EveryLoopMovesThePositionByTheLastSpriteUnlessItResets) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "moving");
    const TDataHandle made =
        animation(reset ? "Stays" : "Walks", {frame(TPoint(0, 0)), frame(TPoint(4, 0)), frame(TPoint(8, 2))}, 100, 0);
    made.setPoint(kElemAnimationPosition, TPoint(100, 100));
    made.setBool(kElemAnimationResetPosition, reset);
    TRunningAnimation* running = startAnimation(made, false, 100);
    ASSERT_NE(running, nullptr);
    // Four entries carry the animation just past its first loop, so the position has been moved
    // once at most.
    EXPECT_EQ(play(*running, 4, 100), "0 1 2 0");
    // The last sprite lies at (8, 2), which added to (100, 100) gives (108, 102). Frame 0 has
    // offset (0, 0), so the sprite's position equals the animation's.
    const TPoint expected = reset ? TPoint(100, 100) : TPoint(108, 102);
    EXPECT_EQ(running->getPosition(), expected);
    EXPECT_EQ(running->getSpritePosition(), expected);
  }
}

TEST_F(RunningAnimationTest, FramesPlayTheirSoundsAndStartTheirActionsWhenTheyShow) {
  auto noted = std::make_unique<TNotedSounds>();
  // The game takes over the manager, so this plain pointer is only for reading the notes and must
  // not be used once the manager is replaced below.
  TNotedSounds* sounds = noted.get();
  game->useSoundManager(std::move(noted));
  const TDataHandle made = animation("Clock", {frame(), frame(), frame()}, 100, 2);
  const TDataHandle tock = create(table::kActions, root(), kElemGameActions, "Tock");
  // Adds a row that ties a sound, an action or both to the frame with the given index. Several
  // rows may name the same frame: frame 1 gets its action from one and its sound from another.
  const auto row = [&](int index, const std::string& sound, const TDataHandle& action) {
    const TDataHandle frameRow = create(table::kAnimationFrames, made, kElemAnimationPropertyFrames, "");
    frameRow.setInt(kElemAnimationFrameIndex, index);
    if (!sound.empty()) frameRow.setPath(kElemAnimationFrameSound, TFilePath(sound));
    frameRow.setInt(kElemAnimationFrameSoundVolume, 80);
    frameRow.setInt(kElemAnimationFrameSoundBalance, -20);
    frameRow.setLink(kElemAnimationFrameAction, action);
  };
  row(0, "/sounds/tick.wav", TDataHandle());
  row(1, "", tock);
  row(1, "/sounds/tock.wav", TDataHandle());

  TRunningAnimation* running = startAnimation(made, false, 100);
  ASSERT_NE(running, nullptr);
  // Frame 0 sounds during the start itself, before any tick. The note lists the balance, -20,
  // ahead of the volume, 80.
  EXPECT_EQ(sounds->played, std::vector<std::string>{"/sounds/tick.wav -20 80 once 1"});
  EXPECT_FALSE(actionRuns(tock));
  advance(100);
  running->tick();
  EXPECT_TRUE(actionRuns(tock));
  EXPECT_EQ(sounds->played.back(), "/sounds/tock.wav -20 80 once 1");
  // Frame 0 of the second loop sounds again.
  advance(200);
  // A late tick moves on by one frame only, to frame 2, and the second tick finds no time passed
  // since. Frame 0 therefore appears after the next 100 ms, which makes three sounds in total.
  running->tick();
  running->tick();
  advance(100);
  running->tick();
  EXPECT_EQ(sounds->played.size(), 3u);
  EXPECT_EQ(sounds->played.back(), "/sounds/tick.wav -20 80 once 1");

  // A game without sound plays the frames silently; the actions still run.
  game->useSoundManager(nullptr);
  // Clears the run of the action left from the first loop, so that the last check can only be met
  // by frame 1 starting it again.
  resetRunningActionsForTests();
  setActionGame(game.get());
  advance(100);
  running->tick();
  EXPECT_TRUE(actionRuns(tock));
}

// Two loops of three frames show six frames: the start shows the first, five ticks the rest, and
// the sixth tick finishes the animation.
TEST_F(RunningAnimationTest, TheAnimationsActionStartsInTheTickInWhichItFinishes) {
  const TDataHandle made = animation("Door", {frame(), frame(), frame()}, 100, 2);
  const TDataHandle opened = create(table::kActions, root(), kElemGameActions, "Opened");
  made.setLink(kElemAnimationAction, opened);
  ASSERT_NE(startAnimation(made, false, 100), nullptr);
  std::string shown = std::to_string(findRunningAnimation(made)->getFrameIndex());
  for (int tick = 1; tick < 6; ++tick) {
    advance(100);
    // Ticks through the list of running animations instead of the animation itself, since the
    // removal of a finished one is checked too. The animation is looked up afresh after each tick
    // for the same reason.
    tickAnimations();
    shown += " " + std::to_string(findRunningAnimation(made)->getFrameIndex());
    EXPECT_FALSE(actionRuns(opened)) << "tick " << tick;
  }
  EXPECT_EQ(shown, "0 1 2 0 1 2");
  advance(100);
  tickAnimations();
  EXPECT_TRUE(actionRuns(opened));
  // Finished and not preloaded: gone after the same tick.
  EXPECT_EQ(findRunningAnimation(made), nullptr);
  EXPECT_TRUE(gRunningAnimations.empty());
}

}  // namespace
