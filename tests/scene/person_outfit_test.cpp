// Outfits of persons: the direction chosen for an angle, the standing
// animation chosen, the foot offsets of walk frames (also mirrored ones)
// and the comment sets persons answer commands with.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/files/random.h"
#include "player/game/table_ids.h"
#include "player/scene/comment_table.h"
#include "player/scene/direction_choice.h"
#include "player/scene/outfit_frames.h"
#include "player/scene/person.h"
#include "tests/scene/scene_fixture.h"

namespace {

TEST(DirectionChoice, NearestAngleAroundTheCircleAndTheStepsAsTheyStandForOtherOrders) {
  const struct {
    std::vector<int> angles;
    int angle;
    int animIndex;
    int expected;
  } cases[] = {
      {{}, 90, 0, -1},
      {{0, 90, 180, 270}, 100, 0, 1},
      {{0, 90, 180, 270}, 136, 0, 2},
      {{0, 90, 180, 270}, 135, 0, 1},  // a tie goes to the lower angle
      {{0, 90, 180, 270}, 90, 0, 1},
      {{0, 90, 180, 270}, 350, 0, 0},  // past the last angle, round to the first
      {{0, 90, 180, 270}, 315, 0, 0},  // a tie there goes to the first
      {{0, 90, 180, 270}, 300, 0, 3},
      {{100, 300}, 10, 0, 1},          // below every angle, round to the last
      {{100, 300}, 30, 0, 0},
      // The default outfit's order (front, back, left, right) is not
      // ascending: 90 and 180 get the first entry, 300 and 270 the last.
      {{270, 90, 180, 0}, 90, 0, 0},
      {{270, 90, 180, 0}, 180, 0, 0},
      {{270, 90, 180, 0}, 270, 0, 3},
      {{270, 90, 180, 0}, 300, 0, 3},
      // Runs of equal angles: the animation index moves into the run.
      {{0, 90, 90, 180}, 90, 1, 2},
      {{0, 90, 90, 180}, 90, 5, 1},
      {{0, 90, 90, 180}, 90, -3, 1},
      {{0, 270, 270}, 300, 0, 2},  // counted back from the last entry
      {{0, 270, 270}, 300, 1, 1},
      {{0, 270, 270}, 300, 2, 2},
      // A script's angle, or a table's, at the ends of the integers.
      {{0, 90, 180, 270}, INT_MIN, 0, 3},
      {{0, 90, 180, 270}, INT_MAX, 0, 0},
      {{INT_MIN, INT_MAX}, 0, 0, 1},
      {{INT_MIN, 0}, INT_MAX, 0, 0},
      {{-1, INT_MAX}, INT_MIN, 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseDirectionIndex(c.angles, c.angle, c.animIndex), c.expected)
        << "angle " << c.angle << " index " << c.animIndex << " of " << c.angles.size();
  }
}

TEST(DirectionChoice, StandingAnimationsOfTheAngleElseOfAnyDirection) {
  const std::vector<int> angles{90, 90, 270, -1, -1};
  const struct {
    int angle;
    int animIndex;
    int expected;
  } cases[] = {
      {90, 0, 0}, {90, 1, 1}, {90, 5, 1},  // at most the last of the run
      {270, 1, 2}, {0, 0, 3}, {0, 1, 4},   // no animation for 0: any direction
      {-1, 0, 3},                          // no direction at all
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseStandingIndex(angles, c.angle, c.animIndex), c.expected) << c.angle << " " << c.animIndex;
  }
  EXPECT_EQ(chooseStandingIndex({90, 180}, 0, 0), -1);
  EXPECT_EQ(chooseStandingIndex({}, 90, 0), -1);
}

class PersonOutfitTest : public SceneTest {
 protected:
  PersonOutfitTest() {
    room = screen("Room");
    start = object(room, "Start", 0, TRect(0, 0, 9, 9), TPoint(200, 300));
    heroRecord = person("Hero", start);
  }
  TDataHandle text(const std::string& name) { return create(table::kTexts, heroRecord, kElemPersonTexts, name); }
  void comment(const TDataHandle& set, const std::string& name, const TDataHandle& command, const TDataHandle& said) {
    const TDataHandle entry = create(table::kCommentSetEntries, set, kElemCommentSetEntries, name);
    controller->getAdventure().setLink(entry, kElemCommentSetEntryText, said);
    if (!command.isEmpty()) controller->getAdventure().setLink(entry, kElemCommentSetEntryCommand, command);
  }

  TDataHandle room, start, heroRecord;
};

TEST_F(PersonOutfitTest, AMirroringDirectionShowsTheOtherFramesWithFeetMeasuredFromTheOtherSide) {
  const TDataHandle made = outfit(heroRecord, {0, 180});
  TDataList walks;
  made.getLinks(kElemOutfitWalkAnimations, kSortByOrder, walks);
  const TDataHandle right = walks.entries()[0].handle;
  const TDataHandle left = walks.entries()[1].handle;
  right.setPoint(kElemAnimationCenter, TPoint(30, 60));
  right.setInt(kElemAnimationPause, 80);
  right.setNamedSprite(kElemAnimationStandingSprite, wholePicture("stand.png", 40, 70, TPoint(5, 5)));
  right.setNamedSpriteList(kElemAnimationSprites, {wholePicture("step1.png", 40, 70, TPoint(5, 5)),
                                                   wholePicture("step2.png", 50, 70, TPoint(0, 10))});
  left.setPoint(kElemAnimationCenter, TPoint(1, 1));  // not used: the mirrored record's own
  left.setInt(kElemAnimationPause, 500);
  controller->getAdventure().setLink(left, kElemAnimationMirror, right);

  TOutfitFrames frames;
  frames.build(made);
  ASSERT_EQ(frames.count(), 2);
  EXPECT_EQ(frames.angles(), (std::vector<int>{0, 180}));
  const TWalkDirection& plain = frames.at(0);
  const TWalkDirection& mirrored = frames.at(1);
  EXPECT_EQ(plain.standingOffset, TPoint(25, 55));
  EXPECT_EQ(plain.footOffsets, (std::vector<TPoint>{TPoint(25, 55), TPoint(30, 50)}));
  EXPECT_FALSE(plain.frames[0]->getMotiv().isMirrored());
  // Width + picture x - centre x, from the other side.
  EXPECT_EQ(mirrored.standingOffset, TPoint(15, 55));
  EXPECT_EQ(mirrored.footOffsets, (std::vector<TPoint>{TPoint(15, 55), TPoint(20, 50)}));
  ASSERT_EQ(mirrored.frames.size(), 2u);
  EXPECT_TRUE(mirrored.frames[1]->getMotiv().isMirrored());
  EXPECT_EQ(mirrored.frames[1]->getMotiv().getPath(), plain.frames[1]->getMotiv().getPath());
  EXPECT_EQ(mirrored.pause, 80);
}

TEST_F(PersonOutfitTest, PuttingOnAnOutfitKeepsTheFacingAndSetsTheSpeedAndTheAnimationsItPlays) {
  const TDataHandle first = outfit(heroRecord, {0, 90, 180, 270});
  const TDataHandle second = outfit(heroRecord, {90, 270});
  second.setInt(kElemOutfitPersonSpeed, 120);
  const TDataHandle talk = create(table::kAnimations, second, kElemOutfitTalkAnimations, "talk");
  talk.setInt(kElemAnimationNumberOfLoops, 3);
  controller->getAdventure().setLink(heroRecord, kElemPersonCurrentOutfit, first);
  makePersons();
  TPerson* hero = personOf(heroRecord);
  hero->setDirection(180);
  EXPECT_EQ(hero->getDirection(), 180);

  hero->setOutfit(second);
  EXPECT_EQ(heroRecord.getLink(kElemPersonCurrentOutfit), second);
  EXPECT_EQ(hero->getSpeed(), 120.0f);
  // 180 lies between 90 and 270: the tie goes to the lower one.
  EXPECT_EQ(hero->getDirection(), 90);
  EXPECT_EQ(hero->findDirectionIndex(270, kWalkDirections), 1);
  // Talk animations move with the person and loop until stopped.
  EXPECT_TRUE(talk.getBool(kElemAnimationMove));
  EXPECT_EQ(talk.getInt(kElemAnimationNumberOfLoops), 0);
  EXPECT_TRUE(talk.getBool(kElemAnimationResetPosition));

  hero->setSpeed(200);
  EXPECT_EQ(second.getInt(kElemOutfitPersonSpeed), 200);
  EXPECT_EQ(hero->getSpeed(), 200.0f);
}

TEST_F(PersonOutfitTest, CommentsAreGroupedByCommandInNameOrderAndOneIsSpokenAtRandom) {
  const TDataHandle bag = create(table::kBags, root(), kElemBagLinks, "Interface");
  const TDataHandle use = create(table::kButtons, bag, kElemBagButtons, "Use");
  const TDataHandle look = create(table::kButtons, bag, kElemBagButtons, "Look");
  const TDataHandle walk = create(table::kButtons, bag, kElemBagButtons, "Walk");
  const TDataHandle set = create(table::kCommentSets, heroRecord, kElemPersonCommentSets, "Comments");
  const TDataHandle t1 = text("t1"), t2 = text("t2"), t3 = text("t3"), t4 = text("t4");
  comment(set, "b", use, t1);
  comment(set, "a", TDataHandle(), t2);
  comment(set, "C", use, t3);  // names compare without case
  comment(set, "d", look, t4);

  TCommentTable table;
  table.build(set);
  ASSERT_EQ(table.entries().size(), 3u);
  EXPECT_TRUE(table.entries()[0].command.isEmpty());
  EXPECT_EQ(table.textsFor(use), (std::vector<TDataHandle>{t1, t3}));
  EXPECT_EQ(table.textsFor(look), (std::vector<TDataHandle>{t4}));
  EXPECT_EQ(table.textsFor(walk), (std::vector<TDataHandle>{t2}));  // the default comments

  controller->getAdventure().setLink(heroRecord, kElemPersonCurrentCommentSet, set);
  makePersons();
  TPerson* hero = personOf(heroRecord);
  seedRandom(5);
  TRandomGenerator expected(5);
  hero->speakComment(use);
  hero->speakComment(use);
  ASSERT_EQ(controller->spoken.size(), 2u);
  EXPECT_EQ(controller->spoken[0].text, (expected.next() % 2 == 0 ? t1 : t3));
  EXPECT_EQ(controller->spoken[1].text, (expected.next() % 2 == 0 ? t1 : t3));
  EXPECT_EQ(controller->spoken[0].speaker, hero);

  // Without any comment nothing is said.
  const TDataHandle silent = create(table::kCommentSets, heroRecord, kElemPersonCommentSets, "Silent");
  hero->setCommentSet(silent);
  EXPECT_EQ(heroRecord.getLink(kElemPersonCurrentCommentSet), silent);
  hero->speakComment(use);
  EXPECT_EQ(controller->spoken.size(), 2u);
}

TEST_F(PersonOutfitTest, ASetWithoutCommandsAnswersEveryCommand) {
  const TDataHandle set = create(table::kCommentSets, heroRecord, kElemPersonCommentSets, "Comments");
  const TDataHandle only = text("only");
  comment(set, "x", TDataHandle(), only);
  const TDataHandle bag = create(table::kBags, root(), kElemBagLinks, "Interface");
  const TDataHandle use = create(table::kButtons, bag, kElemBagButtons, "Use");
  TCommentTable table;
  table.build(set);
  EXPECT_EQ(table.textsFor(use), std::vector<TDataHandle>{only});
  EXPECT_EQ(table.textsFor(TDataHandle()), std::vector<TDataHandle>{only});
}

}  // namespace
