// Saving and loading in the middle of play, in the one controller that
// runs the game: what the game shows after the load behaves as it did
// before the save, and a load that is refused leaves the game running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/data_document.h"
#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"
#include "player/game/conditions.h"
#include "player/game/display_text.h"
#include "player/game/game_controller.h"
#include "player/game/languages.h"
#include "player/game/running_action.h"
#include "player/game/savegame_archive.h"
#include "player/game/savegame_files.h"
#include "player/game/table_ids.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/support/log_capture.h"

namespace {

class SavegameSameControllerTest : public SavedGameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openGame());
    state->mouseX = 320;
    state->mouseY = 240;
  }

  TDataDocument& document() { return game->getAdventure(); }
  TDataHandle english() { return document().getRoot().getLinkTarget(kElemGameStandardLanguage); }

  // A bookmark saved and loaded again without leaving the game.
  void saveAndLoadHere() {
    LogCapture log;
    ASSERT_TRUE(game->saveGame(42)) << log.all();
    ASSERT_TRUE(game->loadGame(42)) << log.all();
  }

  void enter(const std::string& screen) {
    game->getScreen().changeScreen(named(table::kScreens, screen), false, false, true);
    ASSERT_EQ(game->getScreen().getRecord().getName(), screen);
  }

  // A new object of the table, named, under the holder's field.
  TDataHandle make(int tableId, const TDataHandle& holder, int fieldId, const std::string& name) {
    TDataHandle made = document().createObject(tableId, holder, fieldId);
    document().setName(made, name);
    return made;
  }

  // The English wording of the text, made when the text has none.
  void word(const TDataHandle& text, const std::string& wording) {
    TDataHandle entry = findTextLanguage(text);
    if (entry.isEmpty()) {
      entry = document().createObject(table::kTextLanguages, text, kElemTextAll);
      entry.setLink(kElemTextLanguageLanguage, english());
    }
    entry.setString(kElemTextLanguageText, wording);
  }

  // The hero's coat gets a talk animation.
  void giveTheHeroATalkAnimation() {
    const TDataHandle coat = hero().getOutfit();
    const TDataHandle talk = make(table::kAnimations, coat, kElemOutfitTalkAnimations, "Talk");
    talk.setNamedSpriteList(kElemAnimationSprites, {wholePicture(folder.file("wave0.png"), 20, 40, TPoint(0, 0)),
                                                    wholePicture(folder.file("wave1.png"), 20, 40, TPoint(0, 0))});
    talk.setInt(kElemAnimationPause, 100);
    hero().setOutfit(TDataHandle());
    hero().setOutfit(coat);
  }

  bool heroTalks() { return hero().getAnimationMode() == kAnimationModeTalk; }

  const TDisplayText* backgroundText(const std::string& name) {
    for (const TDisplayText* text : game->getBackgroundTexts()) {
      if (text->getText().getName() == name) return text;
    }
    return nullptr;
  }
};

TEST_F(SavegameSameControllerTest, BackgroundTextsOfALoadArePausedByMenusAndTalkOnEachScreen) {
  giveTheHeroATalkAnimation();
  game->startBackgroundText(named(table::kTexts, "Aside"), nullptr, TDataHandle(), TPoint(40, 30));
  game->startBackgroundText(named(table::kTexts, "Hello"), &hero(), TDataHandle(), TPoint(0, 0));
  ASSERT_TRUE(heroTalks());

  ASSERT_NO_FATAL_FAILURE(saveAndLoadHere());
  const TDisplayText* aside = backgroundText("Aside");
  const TDisplayText* hello = backgroundText("Hello");
  ASSERT_NE(aside, nullptr);
  ASSERT_NE(hello, nullptr);
  ASSERT_TRUE(aside->isRunning());
  ASSERT_EQ(hello->getSpeaker(), &hero());
  // The load enters the hall, where the hero speaks the line.
  EXPECT_TRUE(heroTalks());

  // A menu freezes both lines, the one without a speaker too.
  ASSERT_NO_FATAL_FAILURE(enter("Menu"));
  EXPECT_TRUE(aside->isPaused());
  EXPECT_TRUE(hello->isPaused());
  advance(60000);
  game->renderFrame();
  ASSERT_EQ(backgroundText("Aside"), aside);
  EXPECT_TRUE(aside->isRunning());
  ASSERT_NO_FATAL_FAILURE(enter("Hall"));
  EXPECT_FALSE(aside->isPaused());
  EXPECT_FALSE(hello->isPaused());
  EXPECT_TRUE(heroTalks());

  // Entering the hero's screen starts the talk animation of the line again.
  hero().stopTalkAnimation();
  ASSERT_FALSE(heroTalks());
  ASSERT_NO_FATAL_FAILURE(enter("Hall"));
  EXPECT_TRUE(heroTalks());
}

TEST_F(SavegameSameControllerTest, LineBreaksOfARunningTextComeBackAsLineBreaks) {
  const TDataHandle hello = named(table::kTexts, "Hello");
  const TDataHandle aside = named(table::kTexts, "Aside");
  word(hello, "Up\nthe stairs<p>Down\nbelow\n");
  word(aside, "Meanwhile,\nupstairs.<p>\nLater.");
  game->startText(hello, &hero(), TDataHandle(), TPoint(0, 0));
  game->startBackgroundText(aside, nullptr, TDataHandle(), TPoint(40, 30));
  ASSERT_EQ(game->getSpeechText().getLines(), (std::vector<std::string>{"Up", "the stairs"}));

  ASSERT_NO_FATAL_FAILURE(saveAndLoadHere());
  const TDisplayText& spoken = game->getSpeechText();
  ASSERT_TRUE(game->isTextRunning(hello));
  EXPECT_EQ(spoken.getCurrent(), "Up\nthe stairs");
  EXPECT_EQ(spoken.getRemaining(), "Down\nbelow\n");
  EXPECT_EQ(spoken.getLines(), (std::vector<std::string>{"Up", "the stairs"}));
  const TDisplayText* shown = backgroundText("Aside");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getCurrent(), "Meanwhile,\nupstairs.");
  EXPECT_EQ(shown->getRemaining(), "\nLater.");

  // The next segment is cut from the restored rest.
  game->skipCurrentText();
  EXPECT_EQ(spoken.getLines(), (std::vector<std::string>{"Down", "below"}));
}

TEST_F(SavegameSameControllerTest, TheBagComesBackInTheOrderItWasIn) {
  const TDataHandle hall = named(table::kScreens, "Hall");
  make(table::kObjects, hall, kElemScreenObjects, "Apple");
  make(table::kObjects, hall, kElemScreenObjects, "Gem");
  const std::vector<std::vector<std::string>> bags = {
      {"Key", "Apple", "Gem"},
      {"Key", "Apple", "Gem", "Coin"},
      {"Gem", "Coin", "Apple", "Key"},
      {"Coin"},
      {},
  };
  for (const std::vector<std::string>& bag : bags) {
    SCOPED_TRACE(testing::PrintToString(bag));
    hero().removeAllItems();
    for (const std::string& name : bag) hero().addItem(named(table::kObjects, name));
    ASSERT_EQ(carried(), bag);
    ASSERT_NO_FATAL_FAILURE(saveAndLoadHere());
    EXPECT_EQ(carried(), bag);
  }
}

TEST_F(SavegameSameControllerTest, ALineSpokenByAChoicesOwnActionRunsOnAfterALoad) {
  // The choice "Bye" runs an action that says a line of its own and then
  // another one.
  const TDataHandle farewell = make(table::kActions, document().getRoot(), kElemGameActions, "Farewell");
  const TDataHandle own = make(table::kActionParts, farewell, kElemActionActionParts, "Own");
  own.setInt(kElemActionPartCommand, 23);
  const TDataHandle after = make(table::kActionParts, farewell, kElemActionActionParts, "After");
  after.setInt(kElemActionPartCommand, 23);
  const TDataHandle ownLine = own.getLinkTarget(kElemActionPartLink);
  const TDataHandle afterLine = after.getLinkTarget(kElemActionPartLink);
  ASSERT_FALSE(ownLine.isEmpty());
  word(ownLine, "Mind the step.");
  word(afterLine, "And the door.");
  const TDataHandle bye = named(table::kDialogParts, "Bye");
  bye.setLink(kElemDialogPartAction, farewell);

  game->startDialog(named(table::kDialogs, "Chat"));
  TDialogBox& box = game->getDialogBox();
  ASSERT_EQ(box.getLineRects().size(), 1u);
  const TRect& line = box.getLineRects().front();
  box.hover(TPoint((line.left + line.right) / 2, (line.top + line.bottom) / 2));
  box.click();
  tickActions();
  ASSERT_TRUE(game->isTextRunning(named(table::kTexts, "ByeText")));
  game->skipCurrentText();
  tickActions();
  ASSERT_EQ(game->getSpeechText().getCurrent(), "Mind the step.");

  ASSERT_NO_FATAL_FAILURE(saveAndLoadHere());
  // The script waits on the line, frame after frame.
  for (int frame = 0; frame < 5; ++frame) {
    advance(100);
    purgeFinishedActions();
    ASSERT_EQ(gRunningActions.size(), 1u);
    EXPECT_EQ(game->getSpeechText().getCurrent(), "Mind the step.");
    EXPECT_TRUE(game->getSpeechText().isRunning());
  }
  // Skipped, the line gives way to the next one of the action.
  game->skipCurrentText();
  tickActions();
  EXPECT_EQ(game->getSpeechText().getCurrent(), "And the door.");
  EXPECT_TRUE(game->getSpeechText().isRunning());
}

}  // namespace
