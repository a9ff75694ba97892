// Outfits put on while the friend walks, stands, talks or idles, by a
// call, by the script command or by loading a save: the friend stays drawn
// in the new outfit's pictures and the mouse finds it there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/interaction_state.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"
#include "tests/game/controller_fixture.h"
#include "tests/game/script_fixture.h"

namespace {

constexpr int kSetOutfitCommand = 51;
constexpr int kLongPause = 5000;  // ms a walk frame shows

// What the friend is doing when the outfit changes.
enum class Doing { kWalking, kStanding, kTalking, kStandingAnimation, kIdling };
// How the outfit is put on; kTurning turns the friend to a way of fewer
// frames in the outfit it wears.
enum class Way { kCall, kCommand, kLoad, kTurning };

class OutfitChangeTest : public ControllerTest {
 protected:
  // The room with its persons, which the mouse finds.
  OutfitChangeTest() {
    controller->getScreen().build();
    showRoom(600, 400, 1200, 800);
  }

  // An outfit of the friend facing right, up, left and down, walking 20
  // pixels a second; every way shows frames walk frames and a standing
  // frame, all of one picture of width x height with the foot at its bottom
  // middle (the way to the right has rightFrames when not -1).  With
  // animations it also talks, stands and idles in that picture.
  TDataHandle dressing(const std::string& name, int frames, int width, int height, bool animations,
                       int rightFrames = -1) {
    const TDataHandle made = outfit(friendRecord, {0, 90, 180, 270});
    controller->getAdventure().setName(made, name);
    made.setInt(kElemOutfitPersonSpeed, 20);
    const std::string file = picture(name + ".png", width, height, 0x20A040, 0x20A040);
    const TNamedSprite shown = wholePicture(file, width, height, TPoint(0, 0));
    TDataList walks;
    made.getLinks(kElemOutfitWalkAnimations, kSortByOrder, walks);
    for (const TDataListEntry& entry : walks.entries()) {
      const int count = rightFrames >= 0 && entry.handle.getInt(kElemAnimationDirection) == 0 ? rightFrames : frames;
      entry.handle.setPoint(kElemAnimationCenter, TPoint(width / 2, height - 1));
      entry.handle.setInt(kElemAnimationPause, kLongPause);
      entry.handle.setNamedSprite(kElemAnimationStandingSprite, shown);
      entry.handle.setNamedSpriteList(kElemAnimationSprites, std::vector<TNamedSprite>(static_cast<size_t>(count), shown));
    }
    if (animations) {
      for (const int field : {kElemOutfitTalkAnimations, kElemOutfitStandingAnimations, kElemOutfitRandomAnimations}) {
        const TDataHandle animation = create(table::kAnimations, made, field, name + std::to_string(field));
        animation.setInt(kElemAnimationDirection, -1);
        animation.setPoint(kElemAnimationCenter, TPoint(width / 2, height - 1));
        animation.setInt(kElemAnimationPause, kLongPause);
        animation.setNamedSpriteList(kElemAnimationSprites, {shown, shown});
      }
    }
    return made;
  }
  // The friend at (300, 300) facing right, in the outfit, doing it; a walk
  // goes right and is two frames on.
  void start(const TDataHandle& clothes, Doing doing) {
    buddy->setOutfit(clothes);
    buddy->placeOnScreen(room, TPoint(300, 300), 0);
    switch (doing) {
      case Doing::kWalking:
        buddy->walkTo(900, 300, true);
        for (int step = 0; step < 2; ++step) {
          GameTestEnvironment::advance(kLongPause);
          buddy->updateWalk();
        }
        break;
      case Doing::kStanding: break;
      case Doing::kTalking: buddy->startTalkAnimation(); break;
      case Doing::kStandingAnimation: buddy->playStandingAnimation(); break;
      case Doing::kIdling: buddy->playRandomAnimation(); break;
    }
  }
  void putOn(const TDataHandle& clothes, Way way, const TDataHandle& worn) {
    switch (way) {
      case Way::kCall: buddy->setOutfit(clothes); break;
      case Way::kCommand: {
        setActionGame(controller.get());
        const TDataHandle action = create(table::kActions, TDataHandle(), -1, "Dress");
        addScriptPart(controller->getAdventure(), action, TScriptPart(kSetOutfitCommand, clothes));
        TRunningAction running(action);
        TCutsceneSkipRecord record;
        running.execute(false, &record);
        break;
      }
      case Way::kLoad: {
        // Saved in the new outfit where the walk has just begun; loaded
        // over the old one two frames on.
        const Doing doing = buddy->isWalking() ? Doing::kWalking : Doing::kStanding;
        buddy->setOutfit(clothes);
        buddy->saveState();
        start(worn, doing);
        // The record is the save game's, but for the outfit worn since.
        friendRecord.setLink(kElemPersonCurrentOutfit, clothes);
        buddy->loadState();
        break;
      }
      case Way::kTurning: buddy->setDirection(90); break;
    }
  }
  // The rectangles the friend's pictures are drawn in.
  std::vector<TRect> drawn() {
    controller->getScreen().apply();
    env.device().clearCalls();
    buddy->draw();
    std::vector<TRect> rects;
    for (const TRecordedCall& call : env.device().callsNamed("drawSprite")) rects.push_back(call.destination);
    return rects;
  }
  bool foundAt(const TPoint& at) {
    controller->onMouseMove(at.x, at.y);
    return controller->getInteraction().getHoverElement() == buddy;
  }
};

TEST_F(OutfitChangeTest, TheFriendStaysShownAndHitInTheNewOutfitWhateverItDoesAndHoweverItIsDressed) {
  const struct {
    const char* what;
    Doing doing;
    Way way;
    int oldFrames, newFrames;
    int frame;  // the walk frame shown after the change, -1 the standing one
  } cases[] = {
      {"walking into fewer frames", Doing::kWalking, Way::kCall, 3, 1, 0},
      {"walking into fewer frames by the script", Doing::kWalking, Way::kCommand, 3, 2, 0},
      {"walking into fewer frames by a load", Doing::kWalking, Way::kLoad, 3, 1, 0},
      {"walking into as many frames", Doing::kWalking, Way::kCall, 3, 3, 2},
      {"walking into more frames", Doing::kWalking, Way::kCall, 3, 5, 2},
      {"walking into more frames by the script", Doing::kWalking, Way::kCommand, 3, 5, 2},
      {"walking, turned to a way of fewer frames", Doing::kWalking, Way::kTurning, 3, 1, 0},
      {"standing", Doing::kStanding, Way::kCall, 3, 1, -1},
      {"standing, dressed by a load", Doing::kStanding, Way::kLoad, 3, 1, -1},
      {"talking", Doing::kTalking, Way::kCall, 3, 1, -1},
      {"in its standing animation", Doing::kStandingAnimation, Way::kCall, 3, 1, -1},
      {"idling", Doing::kIdling, Way::kCall, 3, 1, -1},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool animations = c.doing == Doing::kTalking || c.doing == Doing::kStandingAnimation ||
                            c.doing == Doing::kIdling;
    // The turn keeps the outfit: its way to the right has the old frames.
    const TDataHandle worn = c.way == Way::kTurning
                                 ? dressing("worn" + std::to_string(made), c.newFrames, 40, 80, animations, c.oldFrames)
                                 : dressing("worn" + std::to_string(made), c.oldFrames, 40, 80, animations);
    const TDataHandle clothes = dressing("new" + std::to_string(made), c.newFrames, 30, 60, animations);
    ++made;
    start(worn, c.doing);
    ASSERT_EQ(buddy->isWalking(), c.doing == Doing::kWalking);
    if (c.doing == Doing::kWalking) {
      ASSERT_EQ(buddy->getFrameIndex(), 2);
    }
    putOn(clothes, c.way, worn);

    const bool turned = c.way == Way::kTurning;
    EXPECT_EQ(buddy->getOutfit(), turned ? worn : clothes);
    EXPECT_EQ(buddy->isWalking(), c.doing == Doing::kWalking);
    EXPECT_EQ(buddy->getFrameIndex(), c.frame);
    const std::vector<TRect> rects = drawn();
    EXPECT_EQ(rects.size(), 1u) << "the friend is drawn once";
    if (rects.size() != 1u) continue;
    const TRect& shown = rects.front();
    EXPECT_EQ(shown.right - shown.left + 1, turned ? 40 : 30) << "in the pictures of the outfit worn now";
    EXPECT_EQ(shown.bottom - shown.top + 1, turned ? 80 : 60);
    EXPECT_EQ(buddy->getSpriteRect(), shown);
    EXPECT_TRUE(foundAt(TPoint((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2)));
    EXPECT_TRUE(foundAt(TPoint(shown.left, shown.top)));
    EXPECT_FALSE(foundAt(TPoint(shown.right + 1, shown.top))) << "right of the picture";

    // The next steps go on through the new outfit's frames.
    if (c.doing == Doing::kWalking) {
      GameTestEnvironment::advance(kLongPause);
      buddy->updateWalk();
      EXPECT_GE(buddy->getFrameIndex(), 0);
      EXPECT_EQ(drawn().size(), 1u);
    }
    buddy->stopWalking(false);
  }
}

}  // namespace
