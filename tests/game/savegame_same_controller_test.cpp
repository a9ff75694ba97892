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

// A load adds the items back sorted by name, whatever order they were
// carried in; the save file keeps the carried order.
TEST_F(SavegameSameControllerTest, TheBagComesBackSortedByNameWhateverOrderItWasCarriedIn) {
  const TDataHandle hall = named(table::kScreens, "Hall");
  make(table::kObjects, hall, kElemScreenObjects, "Apple");
  make(table::kObjects, hall, kElemScreenObjects, "Gem");
  const struct {
    std::vector<std::string> bag;
    std::vector<std::string> loaded;
  } cases[] = {
      {{"Key", "Apple", "Gem"}, {"Apple", "Gem", "Key"}},
      {{"Key", "Apple", "Gem", "Coin"}, {"Apple", "Coin", "Gem", "Key"}},
      {{"Gem", "Coin", "Apple", "Key"}, {"Apple", "Coin", "Gem", "Key"}},
      {{"Apple", "Coin"}, {"Apple", "Coin"}},
      {{"Coin"}, {"Coin"}},
      {{}, {}},
  };
  for (const auto& [bag, loaded] : cases) {
    SCOPED_TRACE(testing::PrintToString(bag));
    hero().removeAllItems();
    for (const std::string& name : bag) hero().addItem(named(table::kObjects, name));
    ASSERT_EQ(carried(), bag);
    ASSERT_NO_FATAL_FAILURE(saveAndLoadHere());
    EXPECT_EQ(carried(), loaded);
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

// Values, the hero and its bag, the screen and a waiting action: all
// changed since the good bookmark 1 and its save-game file were saved.
class RefusedLoadTest : public SavegameSameControllerTest {
 protected:
  void SetUp() override {
    SavegameSameControllerTest::SetUp();
    LogCapture log;
    ASSERT_TRUE(game->saveGame(1)) << log.all();
    saved = plainSavegame();
    ASSERT_NE(saved.find("<Values"), std::string::npos);
    named(table::kValues, "Gold").setInt(kElemValueInt, 8);
    setConditionValue(named(table::kConditions, "DoorOpen"), true);
    hero().addItem(named(table::kObjects, "Key"));
    const TDataHandle cellar = named(table::kScreens, "Cellar");
    hero().placeOnScreen(cellar, TPoint(150, 420), -1);
    game->getScreen().changeScreen(cellar, false, false, true);
    startAction(named(table::kActions, "Waiting"));
    tickActions();
    advance(300);
  }

  void expectTheGameAsItWas() {
    EXPECT_EQ(game->getScreen().getRecord().getName(), "Cellar");
    ASSERT_NE(game->getCurrentPerson(), nullptr);
    EXPECT_EQ(hero().getRecord().getName(), "Hero");
    EXPECT_EQ(hero().getScreen().getName(), "Cellar");
    EXPECT_EQ(hero().getPosition(), TPoint(150, 420));
    EXPECT_EQ(carried(), std::vector<std::string>{"Key"});
    EXPECT_EQ(named(table::kValues, "Gold").getInt(kElemValueInt), 8);
    EXPECT_TRUE(evaluateCondition(named(table::kConditions, "DoorOpen")));
    purgeFinishedActions();
    ASSERT_EQ(gRunningActions.size(), 1u);
    EXPECT_EQ(gRunningActions.front()->getAction().getName(), "Waiting");
    EXPECT_EQ(gRunningActions.front()->getTimer().elapsed(), 300);
  }

  // The save-game file of the game as it is now, unscrambled, for the
  // cases to damage: what a damaged file did read would differ from the
  // running game.
  std::string plainSavegame() {
    game->saveState();
    const std::string written = temp.file("written.xml");
    EXPECT_TRUE(document().saveSavegameFile(written, TFilePath(gameFile), ""));
    document().clearSavegameData();
    return readWholeFile(written);
  }

  std::string saved;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST_F(RefusedLoadTest, ARefusedLoadLeavesTheGameRunningAsItWas) {
  const std::string good = readWholeFile(folder.file("savegames/bookmark01.dat"));
  const std::string gameData =
      replaced(replaced(saved, "<SaveGame ", "<QuillardenAdventure "), "</SaveGame>", "</QuillardenAdventure>");
  struct Case {
    const char* name;
    int slot;
    std::string archive;  // the bookmark's bytes; else an archive of the entry
    std::string entry;
    const char* logged;   // besides the controller's "LoadGame: " line
  } cases[] = {
      {"the bookmark cut after 400 bytes", 2, good.substr(0, 400), "", "cannot be opened"},
      {"a game-data file", 3, "", gameData, "can't open save game"},
      {"a table that is not there", 4, "", replaced(saved, "<Values", "<Valuez"), "Problem reading from table "},
      {"the save data cut after 400 bytes", 5, "", saved.substr(0, 400), "the game goes on as it was"},
      {"an object cut short", 6, "", saved.substr(0, saved.rfind("<Person ") + 10), "the game goes on as it was"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bookmark = savegameFileName(true, c.slot);
    if (!c.archive.empty()) {
      writeWholeFile(bookmark, c.archive);
    } else {
      const std::string entry = temp.file(savegameDataEntryName(c.slot));
      writeWholeFile(entry, c.entry);
      ASSERT_TRUE(writeSavegameArchive(bookmark, {TFilePath(entry)}, gKeySettings.savePassword.c_str()));
    }
    LogCapture log;
    EXPECT_FALSE(game->loadGame(c.slot));
    EXPECT_TRUE(log.contains("LoadGame: ")) << log.all();
    EXPECT_TRUE(log.contains(c.logged)) << log.all();
    expectTheGameAsItWas();
  }

  // The game goes on: frames are drawn, and the wait ends when it was due.
  for (int frame = 0; frame < 3; ++frame) {
    game->update();
    game->renderFrame();
  }
  advance(699);
  purgeFinishedActions();
  EXPECT_EQ(gRunningActions.size(), 1u);
  advance(2);
  purgeFinishedActions();
  EXPECT_TRUE(gRunningActions.empty());
  EXPECT_EQ(hero().getScreen().getName(), "Cellar");

  // And a good bookmark still loads over it.
  LogCapture log;
  ASSERT_TRUE(game->loadGame(1)) << log.all();
  EXPECT_EQ(game->getScreen().getRecord().getName(), "Hall");
  EXPECT_EQ(hero().getScreen().getName(), "Hall");
  EXPECT_EQ(named(table::kValues, "Gold").getInt(kElemValueInt), 5);
  EXPECT_TRUE(carried().empty());
}

}  // namespace
