// The data upgrade's steps on games built in memory: each step runs for
// data older than its version bound and not for data of the bound, in the
// order in which later steps find what earlier ones made.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/picture_reference.h"
#include "player/files/random.h"
#include "player/game/game_upgrade.h"
#include "player/game/languages.h"
#include "player/game/table_ids.h"
#include "tests/graphics/image_files.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/game_builder.h"

namespace {

// Arranges the data a step changes and answers whether the change is seen.
using TProbe = std::function<bool()>;
using TArrange = std::function<TProbe(TGameBuilder&)>;

// One step of the upgrade with the first data version it no longer changes. The arrangement fills
// a new game and returns a probe, which is called before and after the upgrade and so must not
// change the game itself.
struct TBoundCase {
  const char* step;
  int bound;
  TArrange arrange;
};

TDataHandle newPerson(TGameBuilder& game) { return game.create(table::kPersons, game.game(), kElemPersonLinks); }
// A button hangs in a bag's button list, so each call makes a bag of its own for it.
TDataHandle newButton(TGameBuilder& game) {
  const TDataHandle bag = game.create(table::kBags, game.game(), kElemBagLinks);
  return game.create(table::kButtons, bag, kElemBagButtons);
}
// The part needs an action around it, and the action is listed in the Game's actions. Only the
// command is set; the other arguments keep the values they were made with.
TDataHandle newActionPart(TGameBuilder& game, int command) {
  const TDataHandle action = game.create(table::kActions, game.game(), kElemGameActions);
  const TDataHandle part = game.create(table::kActionParts, action, kElemActionActionParts);
  part.setInt(kElemActionPartCommand, command);
  return part;
}
TDataHandle newScreen(TGameBuilder& game) { return game.create(table::kScreens, game.game(), kElemScreenLinks); }

// A Game setting the step sets, first given another value.
TArrange gameInt(int field, int before, int after) {
  // The two values must differ, or the probe would be true before the upgrade and the case would
  // be reported as a failure.
  return [=](TGameBuilder& game) -> TProbe {
    const TDataHandle root = game.game();
    root.setInt(field, before);
    // The handle and the numbers are captured by value, because the probe is called after this
    // function and its locals are gone. The handle still reads the live game, so it sees what the
    // upgrade wrote.
    return [=] { return root.getInt(field) == after; };
  };
}
TArrange personInt(int field, int before, int after) {
  return [=](TGameBuilder& game) -> TProbe {
    const TDataHandle person = newPerson(game);
    person.setInt(field, before);
    return [=] { return person.getInt(field) == after; };
  };
}
TArrange renamedCommand(int from, int to) {
  return [=](TGameBuilder& game) -> TProbe {
    // The part is made with the old command number, and the probe asks for the new one in that
    // same part: the step has to rewrite it in place.
    const TDataHandle part = newActionPart(game, from);
    return [=] { return part.getInt(kElemActionPartCommand) == to; };
  };
}

// The table is built once, but its arrangements run anew for each game, so no case sees the data
// of another. A step that changes several things needs just one visible change here.
const std::vector<TBoundCase>& boundCases() {
  static const std::vector<TBoundCase> cases = {
      {"border points and button sprites", 25,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle button = newButton(game);
         // Whatever the link holds after the button is made, a Sprite or nothing, is the state to
         // compare with. The step shows itself by putting another Sprite there.
         const TDataHandle before = button.getLink(kElemButtonActiveSprite);
         return [=] { return button.getLink(kElemButtonActiveSprite) != before; };
       }},
      {"two button pictures", 15,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle button = newButton(game);
         button.setMotivList(kElemButtonImages, {TMotiv("on.png"), TMotiv("off.png")});
         return [=] {
           std::vector<TMotiv> images;
           // The step takes the pictures out of the old list, so an empty list is the sign that it
           // ran.
           return button.getMotivList(kElemButtonImages, images) == 0;
         };
       }},
      {"area centres and fade delay", 17, gameInt(kElemGameFadeDelay, -1, 300)},
      {"named sprites", 18,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle cursor = game.create(table::kCursors, game.game(), kElemGameCursors);
         cursor.setPoint(kElemCursorHotspot, TPoint(5, 7));
         return [=] { return cursor.getPoint(kElemCursorHotspot) == TPoint(0, 0); };
       }},
      {"standard command", 20,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle bag = game.create(table::kBags, game.game(), kElemBagLinks);
         // The bag is made the Game's current one, so this case covers the standard command of a
         // game that has a bag.
         game.link(game.game(), kElemCurrentBag, bag);
         const TDataHandle root = game.game();
         return [=] { return root.getLink(kElemStandardCommand).getName() == "standardCommand"; };
       }},
      {"command actions", 22, gameInt(kElemGameScrollSpeed, 5, 300)},
      {"languages and outfits", 23,
       [](TGameBuilder& game) -> TProbe {
         // The probe keeps a pointer to the document and the count before the upgrade. Comparing
         // with that count plus one keeps the case independent of how many languages a new game
         // starts with.
         TQuillardenAdventure* document = &game.document();
         const int before = document->getObjectCount(table::kLanguages);
         return [=] { return document->getObjectCount(table::kLanguages) == before + 1; };
       }},
      {"positions", 24,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle animation = game.create(table::kAnimations, newPerson(game), kElemPersonAnimations);
         animation.setInt(kElemAnimationNumberOfLoops, -1);
         return [=] { return animation.getInt(kElemAnimationNumberOfLoops) == 0; };
       }},
      {"button sprites", 25,
       [](TGameBuilder& game) -> TProbe {
         // Data of the bound holds the Sprite the step writes into.
         const TDataHandle button = newButton(game);
         // The Sprite is made only where the button has none, so an existing one is not displaced
         // from its link.
         if (button.getLink(kElemButtonActiveSprite).isEmpty()) {
           game.create(table::kSprites, button, kElemButtonActiveSprite);
         }
         button.setNamedSprite(kElemButtonSpriteActive, TNamedSprite(TMotiv("active.png")));
         return [=] {
           // The link is followed again at each call instead of keeping the Sprite's handle, since
           // data below version 25 can get a new Sprite in this link, as the first case of the
           // table shows.
           return !button.getLink(kElemButtonActiveSprite).getNamedSprite(kElemSpriteSprite).getPath().isEmpty();
         };
       }},
      {"fixture and loading screens", 26,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle fixtures = newScreen(game);
         game.create(table::kObjects, fixtures, kElemScreenObjects);
         // The link from the Game is what makes this plain screen the fixture screen. Its single
         // object must then turn up as the single entry of the Game's fixtures.
         game.link(game.game(), kElemFixtureScreen, fixtures);
         const TDataHandle root = game.game();
         return [=] { return root.getListSize(kElemGameFixtures) == 1; };
       }},
      {"standing sprites", 27, renamedCommand(20, 21)},
      {"animation offsets", 30,
       [](TGameBuilder& game) -> TProbe {
         // The second frame 5 pixels on from the first becomes 15 from the
         // animation's origin.
         const TDataHandle animation = game.create(table::kAnimations, newPerson(game), kElemPersonAnimations);
         std::vector<TNamedSprite> frames{TNamedSprite(TMotiv("a.png")), TNamedSprite(TMotiv("b.png"))};
         frames[0].setPosition(TPoint(10, 0), -1);
         frames[1].setPosition(TPoint(5, 0), -1);
         animation.setNamedSpriteList(kElemAnimationSprites, frames);
         return [=] {
           std::vector<TNamedSprite> placed;
           // The count is checked first, so the two elements are read only if they exist. The
           // first frame stays at 10 and the second becomes 10 + 5 = 15; at the bound it would
           // still be 5.
           return animation.getNamedSpriteList(kElemAnimationSprites, placed) == 2 &&
                  placed[0].getPosition() == TPoint(10, 0) && placed[1].getPosition() == TPoint(15, 0);
         };
       }},
      {"sibling orders", 31,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle action = game.create(table::kActions, game.game(), kElemGameActions);
         // The action is made in the Game's action list and only linked as the right click action.
         // After the step the linked action must be kept in the link's own field, which the probe
         // reads through the link so that a copy would do as well.
         game.link(game.game(), kElemGameRightClickAction, action);
         const TDataHandle root = game.game();
         return [=] { return root.getLink(kElemGameRightClickAction).getParentField() == kElemGameRightClickAction; };
       }},
      {"owned texts", 32,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle text = game.create(table::kTexts, newPerson(game), kElemPersonName);
         const TDataHandle part = newActionPart(game, 1);
         // The text belongs to a person's name and the action part merely points at it. The step
         // must leave the part with a text whose parent is the part itself.
         game.link(part, kElemActionPartLink, text);
         return [=] { return part.getLink(kElemActionPartLink).getParent() == part; };
       }},
      {"cursor pauses", 33,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle cursor = game.create(table::kCursors, game.game(), kElemGameCursors);
         TNamedSprite picture(TMotiv("hand.png"));
         picture.setPause(100);
         cursor.setNamedSpriteList(kElemCursorSpritesActive, {picture});
         cursor.setNamedSpriteList(kElemCursorSpritesInActive, {picture});
         return [=] {
           // Both lists start with a pause of 100 and both must reach 400, so a step that handled
           // only the active pictures would fail.
           std::vector<TNamedSprite> active;
           std::vector<TNamedSprite> inactive;
           return cursor.getNamedSpriteList(kElemCursorSpritesActive, active) == 1 &&
                  cursor.getNamedSpriteList(kElemCursorSpritesInActive, inactive) == 1 &&
                  active[0].getPause() == 400 && inactive[0].getPause() == 400;
         };
       }},
      {"bag order and game id", 35,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle root = game.game();
         root.setString(kElemGameId, "fixed");
         // It is enough that the id changed, as its new value is random. A drawn id is a number
         // written as text and so cannot happen to be "fixed".
         return [=] { return root.getString(kElemGameId) != "fixed"; };
       }},
      {"loading status sprite", 36,
       [](TGameBuilder& game) -> TProbe {
         // The step makes a Sprite of its own for the status picture, in
         // place of the one the Loading was made with, placed at the bar.
         TDataHandle loading = game.game().getLink(kElemGameLoading);
         // A Loading is made only if the new game has none, so the Game never gets a second one.
         if (loading.isEmpty()) loading = game.create(table::kLoadings, game.game(), kElemGameLoading);
         const TDataHandle madeWith = loading.getLink(kElemLoadingStatusSpriteLink);
         loading.setNamedSprite(kElemLoadingStatusSprite, TNamedSprite(TMotiv("status.png")));
         loading.setRect(kElemLoadingStatusBar, TRect(30, 40, 130, 50));
         return [=] {
           const TDataHandle status = loading.getLink(kElemLoadingStatusSpriteLink);
           const TNamedSprite& picture = status.getNamedSprite(kElemSpriteSprite);
           // All parts of the move are checked together: another Sprite in the link, owned by the
           // Loading, the old field emptied, and the picture at 30, 40, the top left corner of the
           // bar from 30, 40 to 130, 50.
           return status != madeWith && status.getParent() == loading &&
                  loading.getNamedSprite(kElemLoadingStatusSprite).getPath().isEmpty() &&
                  picture.getPath().getName() == "status" && picture.getPosition() == TPoint(30, 40);
         };
       }},
      {"mouse settings", 37, gameInt(kElemGameHoldTime, 5, 600)},
      {"mouse holding", 39, gameInt(kElemGameLeftMouseHolding, 4, 0)},
      {"button polygons", 41, personInt(kElemPersonDialogVerticalSpace, 3, 10)},
      {"scroll factors", 42,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle font = game.create(table::kFonts, game.game(), kElemFontLinks);
         font.setInt(kElemVerticalLetterSpacing, 9);
         return [=] { return font.getInt(kElemVerticalLetterSpacing) == 3; };
       }},
      {"fade effect", 44, gameInt(kElemGameFadeEffect, 3, 1)},
      {"texture filters", 45, gameInt(kElemGameMinificationFilter, 2, 0)},
      {"command 61", 47, renamedCommand(61, 19)},
      {"comment set entries", 48,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle set = game.create(table::kCommentSets, newPerson(game), kElemPersonCommentSets);
         // The text goes into the older list of elements. The probe counts the newer entries,
         // where the step must make one for it.
         game.create(table::kTexts, set, kElemCommentSetElements);
         return [=] { return set.getListSize(kElemCommentSetEntries) == 1; };
       }},
      {"command 122", 49, renamedCommand(122, 123)},
      {"left click", 51, gameInt(kElemGameLeftMouseClick, 2, 0)},
      {"skip text", 52, personInt(kElemPersonScaleFactor, 50, 100)},
      {"draggable buttons", 53,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle button = newButton(game);
         button.setBool(kElemButtonDraggable, true);
         return [=] { return !button.getBool(kElemButtonDraggable); };
       }},
      {"fixture animations and constant conditions", 56,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle object = game.create(table::kObjects, newScreen(game), kElemScreenObjects);
         const TDataHandle condition = game.create(table::kConditions, object, kElemObjectConditions);
         // The condition is set up as a constant that answers false. The step turns the result of
         // such a condition to true, which is what the probe reads.
         condition.setBool(kElemConditionIsVariable, false);
         condition.setBool(kElemConditionConditionReturn, false);
         return [=] { return condition.getBool(kElemConditionConditionReturn); };
       }},
      {"inactive dialog font", 57,
       [](TGameBuilder& game) -> TProbe {
         const TDataHandle font = game.create(table::kFonts, game.game(), kElemFontLinks);
         const TDataHandle person = newPerson(game);
         game.link(person, kElemPersonFont, font);
         // The link is emptied outright, so the font found there after the upgrade can only have
         // come from the step, which takes it from the person's ordinary font.
         person.setLink(kElemPersonInActiveDialogFont, TDataHandle());
         return [=] { return person.getLink(kElemPersonInActiveDialogFont) == font; };
       }},
  };
  return cases;
}

class UpgradeSteps : public ::testing::Test {
 protected:
  // The current language is kept outside the game, so it is reset before and after each test;
  // otherwise one game's language could reach the next.
  void SetUp() override { resetCurrentLanguageForTests(); }
  void TearDown() override { resetCurrentLanguageForTests(); }
  // A game with screens and no first person logs its refusal.
  LogCapture log;
};

// Each case runs at the last version the step changes and at the first it leaves alone. Command
// 61, for example, has the bound 47: data of version 46 ends with 19, data of version 47 keeps 61.
// Below the bound all later steps run too, so the probe must still hold after them.
TEST_F(UpgradeSteps, EachStepRunsBelowItsBoundAndNotAtIt) {
  for (const TBoundCase& each : boundCases()) {
    for (const int version : {each.bound - 1, each.bound}) {
      SCOPED_TRACE(std::string(each.step) + " at version " + std::to_string(version));
      // SetUp runs only once for the whole loop, so the language has to be reset here for each
      // game.
      resetCurrentLanguageForTests();
      TGameBuilder game;
      const TProbe seen = each.arrange(game);
      // A probe that is true already would prove nothing below the bound. The failure is recorded
      // and the loop goes on, so one bad case does not hide the others.
      if (seen()) {
        ADD_FAILURE() << "seen before the upgrade";
        continue;
      }
      upgradeGameData(game.document(), version);
      EXPECT_EQ(seen(), version < each.bound);
    }
  }
}

TEST_F(UpgradeSteps, OldCommandActionsGetTheStandardCommandMadeBeforeThem) {
  // Version 19: the standard command is made, then actions of type 7 take it.
  TGameBuilder game;
  const TDataHandle bag = game.create(table::kBags, game.game(), kElemBagLinks);
  game.link(game.game(), kElemCurrentBag, bag);
  const TDataHandle action = game.create(table::kActions, game.game(), kElemGameActions);
  action.setInt(kElemActionExecutionType, 7);
  // Version 19 lies below both the bound 20 of the standard command and the bound 22 of the
  // command actions, so both steps run in this one call. In the other order the action would find
  // no command to link.
  upgradeGameData(game.document(), 19);
  const TDataHandle command = game.game().getLink(kElemStandardCommand);
  ASSERT_FALSE(command.isEmpty());
  // With a current bag the command is kept in that bag, and the action only links it.
  EXPECT_EQ(command.getParent(), bag);
  EXPECT_EQ(action.getInt(kElemActionExecutionType), 6);
  EXPECT_EQ(action.getLink(kElemActionCommand), command);
}

// The seed clock is set as a plain function, which can carry no state of its own, so the time it
// reports stands in this variable.
int64_t gSeconds = 0;
int64_t secondsNow() { return gSeconds; }

TEST_F(UpgradeSteps, Version34GameIdIsDrawnFromTheSharedGeneratorSeededFromTheClock) {
  setRandomSeedClockForTests(secondsNow);
  gSeconds = 1000000;
  TGameBuilder game;
  // The game is read a while after it was made.
  gSeconds = 2000000;
  // A second generator with the same seed foretells the draws. It is seeded with the later time,
  // so a seed taken when the game was made, at 1000000, would give another id.
  TRandomGenerator expected(2000000);
  upgradeGameData(game.document(), 34);
  // The id must be the first number of the sequence and the next shared draw the second. A number
  // drawn in between, or a generator kept just for the id, would break one of the two checks.
  EXPECT_EQ(game.game().getString(kElemGameId), std::to_string(expected.next()));
  // The values drawn by the repairs and the game go on from that seed.
  EXPECT_EQ(randomNumber(), expected.next());
  // The clock and the generator are shared by the whole program, so both are put back for later
  // tests. The checks above do not end the test when they fail, so these lines are still reached.
  setRandomSeedClockForTests(nullptr);
  resetRandomForTests();
}

TEST_F(UpgradeSteps, AScreenPictureWithoutItsSizeTakesItFromThePictureHeader) {
  TempFolder folder;
  TPngPicture png;
  png.width = 64;
  png.height = 48;
  // There are three samples to a pixel, hence 64 * 48 * 3 of them. Their value does not matter, as
  // only the size is checked.
  png.samples.assign(64 * 48 * 3, 90);
  writePngFile(folder.file("room.png"), png);
  TGameBuilder game;
  const TDataHandle screen = newScreen(game);
  screen.setNamedSprite(kElemScreenSprite, TNamedSprite(TMotiv(folder.file("room.png"))));
  // This screen names a file that was never written, so the same upgrade meets a picture it can
  // read and one it cannot.
  const TDataHandle missing = newScreen(game);
  missing.setNamedSprite(kElemScreenSprite, TNamedSprite(TMotiv(folder.file("missing.png"))));
  // The sprite must start without a width, or the 64 found afterwards would not show that the file
  // was read.
  ASSERT_EQ(screen.getNamedSprite(kElemScreenSprite).getWidth(), 0);
  upgradeGameData(game.document(), 22);
  const TNamedSprite& completed = screen.getNamedSprite(kElemScreenSprite);
  EXPECT_EQ(completed.getWidth(), 64);
  EXPECT_EQ(completed.getHeight(), 48);
  // A picture that cannot be read leaves the sprite as it was.
  EXPECT_EQ(missing.getNamedSprite(kElemScreenSprite).getWidth(), 0);
}

// At version 25 the steps up to bound 26 turn the two screens into fixtures and a Loading, and the
// step with bound 36 then works on that new Loading. The test checks the result of the whole
// chain, not of one step.
TEST_F(UpgradeSteps, Version25FixtureAndLoadingScreensLiveOnInTheFixturesAndALoading) {
  TGameBuilder game;
  const TDataHandle& root = game.game();
  const TDataHandle fixtures = newScreen(game);
  const TDataHandle lamp = game.create(table::kObjects, fixtures, kElemScreenObjects, "Lamp");
  const TDataHandle clock = game.create(table::kObjects, fixtures, kElemScreenObjects, "Clock");
  game.link(root, kElemFixtureScreen, fixtures);

  const TDataHandle loading = newScreen(game);
  TNamedSprite background(TMotiv("loading.png"));
  background.setName("hide");
  loading.setNamedSprite(kElemScreenSprite, background);
  loading.setPath(kElemBackgroundMusic, TFilePath("loading.mid"));
  // The two points are opposite corners of the status bar: 10, 20 and 110, 40 become the rectangle
  // from 10, 20 to 110, 40.
  for (const TPoint& at : {TPoint(10, 20), TPoint(110, 40)}) {
    game.create(table::kPoints, loading, kElemScreenPoints).setPoint(kElemPointPosition, at);
  }
  const TDataHandle bar = game.create(table::kObjects, loading, kElemScreenObjects);
  TDataHandle barSprite = bar.getLink(kElemObjectSprite);
  if (barSprite.isEmpty()) barSprite = game.create(table::kSprites, bar, kElemObjectSprite);
  barSprite.setNamedSprite(kElemSpriteSprite, TNamedSprite(TMotiv("bar.png")));
  game.link(root, kElemLoadingScreen, loading);
  // This screen is linked neither as fixture screen nor as loading screen. It shows that the
  // upgrade removes just those two and not every screen.
  const TDataHandle room = newScreen(game);

  upgradeGameData(game.document(), 25);

  // The fixtures, in their order, are the Game's now; both screens are gone.
  TDataList moved;
  // The fixtures are read in their stored order, because the move must keep the Lamp before the
  // Clock.
  root.getLinks(kElemGameFixtures, kSortByOrder, moved);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved.at(0).getName(), "Lamp");
  EXPECT_EQ(moved.at(1).getName(), "Clock");
  for (size_t i = 0; i < moved.size(); ++i) EXPECT_TRUE(moved.at(i).getBool(kElemObjectIsFixture));
  // Handles taken before the upgrade turn empty once their objects are gone. The lamp and the
  // clock live on as new objects, so they have to be fetched from the Game's list and not through
  // the old handles.
  EXPECT_TRUE(fixtures.isEmpty());
  EXPECT_TRUE(lamp.isEmpty());
  EXPECT_TRUE(clock.isEmpty());
  EXPECT_TRUE(loading.isEmpty());
  EXPECT_FALSE(room.isEmpty());

  // The Loading is looked up only after the upgrade, through the Game's link. Background, music
  // and bar rectangle come from the loading screen's picture, its background music and its points.
  const TDataHandle made = root.getLink(kElemGameLoading);
  ASSERT_FALSE(made.isEmpty());
  EXPECT_EQ(made.getNamedSprite(kElemLoadingSprite).getPath().getName(), "loading");
  EXPECT_EQ(made.getRect(kElemLoadingStatusBar), TRect(10, 20, 110, 40));
  EXPECT_EQ(made.getPath(kElemLoadingMusic).getName(), "loading");
  EXPECT_EQ(made.getPath(kElemLoadingMusic).getExtension(), ".mid");
  EXPECT_TRUE(made.getBool(kElemLoadingStatusCover));
  // The status picture, taken from the loading screen's first object, went
  // on into a Sprite of its own at the bar's top left corner.
  EXPECT_TRUE(made.getNamedSprite(kElemLoadingStatusSprite).getPath().isEmpty());
  const TDataHandle status = made.getLink(kElemLoadingStatusSpriteLink);
  ASSERT_FALSE(status.isEmpty());
  EXPECT_EQ(status.getParent(), made);
  const TNamedSprite& statusPicture = status.getNamedSprite(kElemSpriteSprite);
  EXPECT_EQ(statusPicture.getPath().getName(), "bar");
  EXPECT_EQ(statusPicture.getPosition(), TPoint(10, 20));
}

}  // namespace
