/*
 * Writes a small game to disk for each test and opens controllers on it, one at a time. The
 * constructor builds the game file through writeGame before a test body runs, and openGame then
 * replaces the window state and controller and enters the first screen. The lookups and the two
 * ways of moving time work on that controller's data, so they need openGame first. The controller
 * pointer, running actions, temporary path and key settings are shared by the whole process, so
 * closeGame and the destructor put them back.
 */
#include "tests/game/savegame_game_fixture.h"


#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"
#include "player/game/languages.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/savegame_files.h"
#include "player/game/table_ids.h"
#include "player/scene/bag.h"
#include "player/scene/item.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/gradient_picture.h"

// Searches the table in order and returns the first match, or an empty handle when nothing has the
// name. The object must already have been created in the builder.
TDataHandle namedIn(TGameBuilder& builder, int tableId, const std::string& name) {
  TDataList objects;
  builder.document().getObjects(tableId, objects, false);
  for (const TDataListEntry& entry : objects.entries()) {
    if (entry.handle.getName() == name) return entry.handle;
  }
  return TDataHandle();
}

namespace {

// Failures are recorded with EXPECT because an ASSERT cannot leave a function that returns a
// value; the path comes back even if writing failed.
std::string writeGame(const TempFolder& folder, const SavedGameTest::GameExtras& extras) {
  TGameBuilder builder;
  const TDataHandle& game = builder.game();
  game.setPoint(kElemWindowResolution, TPoint(640, 480));
  const TDataHandle english = game.getLinkTarget(kElemGameStandardLanguage);
  builder.document().setName(english, "English");
  const TDataHandle hall = builder.create(table::kScreens, game, kElemScreenLinks, "Hall");
  builder.create(table::kScreens, game, kElemScreenLinks, "Cellar");
  builder.link(game, kElemFirstScreen, hall);
  const TDataHandle start = builder.create(table::kObjects, hall, kElemScreenObjects, "Start");
  start.setPoint(kElemObjectPosition, TPoint(320, 400));
  start.setInt(kElemObjectDirection, -1);
  builder.create(table::kObjects, hall, kElemScreenObjects, "Key");
  builder.create(table::kObjects, hall, kElemScreenObjects, "Coin");
  builder.create(table::kValues, hall, kElemScreenValues, "Gold").setInt(kElemValueInt, 5);
  builder.create(table::kConditions, hall, kElemScreenConditions, "DoorOpen");

  const TDataHandle hero = builder.create(table::kPersons, game, kElemPersonLinks, "Hero");
  builder.link(hero, kElemPersonStartObject, start);
  builder.link(game, kElemGameFirstPerson, hero);
  // The new person already has a current outfit, so it is renamed here and "Apron" becomes the
  // second one.
  builder.document().setName(hero.getLinkTarget(kElemPersonCurrentOutfit), "Coat");
  const TDataHandle apron = builder.create(table::kOutfits, hero, kElemPersonOutfits, "Apron");
  const TDataHandle wave = builder.create(table::kAnimations, apron, kElemOutfitPersonAnimations, "Wave");
  std::vector<TNamedSprite> frames;
  for (const char* name : {"wave0.png", "wave1.png", "wave2.png"}) {
    EXPECT_TRUE(writeGradientPicture(folder.file(name), 20, 40, 0x204080, 0x80C0FF, false));
    frames.push_back(wholePicture(folder.file(name), 20, 40, TPoint(0, 0)));
  }
  // Three frames of 100 ms, five times over, make 1500 ms, so a test that advances 250 ms is still
  // inside the animation.
  wave.setNamedSpriteList(kElemAnimationSprites, frames);
  wave.setInt(kElemAnimationPause, 100);
  wave.setInt(kElemAnimationNumberOfLoops, 5);
  const TDataHandle bow = builder.create(table::kAnimations, apron, kElemOutfitPersonAnimations, "Bow");
  bow.setNamedSpriteList(kElemAnimationSprites, frames);
  bow.setInt(kElemAnimationPause, 100);
  bow.setInt(kElemAnimationNumberOfLoops, 1);
  builder.setText(builder.create(table::kTexts, hero, kElemPersonTexts, "Hello"), english,
                  "Hello there, and a long time to read it.");
  builder.setText(builder.create(table::kTexts, game, kElemGameTexts, "Aside"), english, "Meanwhile, upstairs.");
  const TDataHandle chat = builder.create(table::kDialogs, hero, kElemPersonDialogs, "Chat");
  const TDataHandle bye = builder.create(table::kDialogParts, chat, kElemDialogDialogParts, "Bye");
  builder.setText(builder.create(table::kTexts, bye, kElemDialogPartText, "ByeText"), english, "Goodbye.");

  // A world four times the window, where the camera can be anywhere.
  const TDataHandle tower = builder.create(table::kScreens, game, kElemScreenLinks, "Tower");
  // Against the 640 x 480 window this leaves 640 pixels across and 480 down to scroll.
  tower.setNamedSprite(kElemScreenSprite, wholePicture("", 1280, 960, TPoint(0, 0)));
  tower.setRect(kElemScreenScrollableArea, TRect(0, 0, 1280, 960));
  tower.setBool(kElemScreenScroll, true);

  const TDataHandle menu = builder.create(table::kScreens, game, kElemScreenLinks, "Menu");
  menu.setBool(kElemScreenMenu, true);
  // Both corners belong to a rectangle: 20 to 83 is 64 pixels wide, 20 to 67 is 48 high. The
  // second one lies 100 pixels to the right.
  menu.setRectList(kElemScreenSavegameAreas, {TRect(20, 20, 83, 67), TRect(120, 20, 183, 67)});

  const TDataHandle waiting = builder.create(table::kActions, game, kElemGameActions, "Waiting");
  const TDataHandle pause = builder.create(table::kActionParts, waiting, kElemActionActionParts, "Wait");
  pause.setInt(kElemActionPartCommand, 30);
  // In milliseconds: an action that has waited 250 still runs after 749 more (999) and has ended
  // after another 2 (1001).
  pause.setInt(kElemActionPartInt, 1000);

  // The hero says "Hello", then Gold becomes 6; Enter skips a line, Space
  // makes Gold 9.
  const TDataHandle greeting = builder.create(table::kActions, game, kElemGameActions, "Greeting");
  // "Hello" and "Gold" are looked up by name, so they must be created above; a missing one would
  // put an empty handle into the script without an error.
  addScriptPart(builder.document(), greeting, {23, namedIn(builder, table::kTexts, "Hello"), 0, hero});
  addScriptPart(builder.document(), greeting, {cmd::kSetValue, namedIn(builder, table::kValues, "Gold"), 0, {}, 6});
  const TDataHandle skipLine = builder.create(table::kActions, game, kElemGameActions, "SkipLine");
  // The execution type holds the key code that starts the action, the same number a test passes to
  // onKeyUp.
  skipLine.setInt(kElemActionExecutionType, 13);
  addScriptPart(builder.document(), skipLine, {107});
  const TDataHandle chime = builder.create(table::kActions, game, kElemGameActions, "Chime");
  chime.setInt(kElemActionExecutionType, 32);
  addScriptPart(builder.document(), chime, {cmd::kSetValue, namedIn(builder, table::kValues, "Gold"), 0, {}, 9});
  // Runs last, so a test's additions can look up everything above, and before the write, so they
  // reach the file. An empty function is skipped, as calling it would throw.
  if (extras) extras(builder);
  EXPECT_TRUE(builder.writeGameData(folder.file("game.qdt")));
  return folder.file("game.qdt");
}

}  // namespace

// The folder member is declared before gameFile, so it exists when writeGame needs it.
SavedGameTest::SavedGameTest(const GameExtras& extras) : gameFile(writeGame(folder, extras)) { setTempPath(temp.path()); }

// Mounts into a local directory, leaving the global one alone. A failed mount and a missing entry
// both give an empty string.
std::string SavedGameTest::entryOf(const std::string& archive, const std::string& name) {
  TComposedDirectory mounted;
  if (!mounted.mount(TFilePath(archive), gKeySettings.savePassword.c_str(), true)) return "";
  for (const TComposedEntry& entry : mounted.entries()) {
    if (entry.path.getFileName() != name) continue;
    return readWholeFile(entry.file).substr(static_cast<size_t>(entry.offset), static_cast<size_t>(entry.size));
  }
  return "";
}

// The controller goes first, while the folders and environment still exist: members are destroyed
// only after this body.
SavedGameTest::~SavedGameTest() {
  closeGame();
  resetSavegameFolderForTests();
  resetCurrentLanguageForTests();
  resetPauseClockForTests();
  gComposedDirectory.clear();
  resetKeySettings();
  setTempPath("c:/");
}

// The old controller is closed before the window state it was given is replaced. A failed ASSERT
// leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
void SavedGameTest::openGame() {
  closeGame();
  // Each controller its own window, as each run of the player.
  state = std::make_unique<TWindowState>();
  state->fullscreen = 0;
  game = std::make_unique<TGameController>();
  gGameController = game.get();
  ASSERT_TRUE(game->openGame(state.get(), gameFile, false));
  ASSERT_TRUE(game->initialize(nullptr, ""));
  ASSERT_TRUE(game->playIntro(false));
  game->enterFirstScreen();
}

// Running actions and animations are dropped while their controller still exists, and the global
// pointer is cleared last. It also works with no controller open, as on the first openGame.
void SavedGameTest::closeGame() {
  resetRunningActionsForTests();
  resetRunningAnimationsForTests();
  game.reset();
  gGameController = nullptr;
}

// The handle comes from the current controller's data, so look it up again after openGame.
TDataHandle SavedGameTest::named(int tableId, const std::string& name) {
  TDataList objects;
  game->getAdventure().getObjects(tableId, objects, false);
  for (const TDataListEntry& entry : objects.entries()) {
    if (entry.handle.getName() == name) return entry.handle;
  }
  return TDataHandle();
}

// Names keep the bag's own order; nothing is sorted here.
std::vector<std::string> SavedGameTest::carried() {
  std::vector<std::string> names;
  for (const TItem* item : hero().getActiveBag()->getItems()) names.push_back(item->getRecord().getName());
  return names;
}

// Calls the environment's advance, not the fixture's, which would tick animations and actions
// itself besides the update.
void SavedGameTest::frame() {
  GameTestEnvironment::advance(40);
  game->update();
  game->renderFrame();
}

// The action is added to the open controller's data, not to the game file, so a controller opened
// later does not have it.
TDataHandle SavedGameTest::script(const std::vector<TScriptPart>& parts, int key) {
  TDataHandle action =
      game->getAdventure().createObject(table::kActions, game->getAdventure().getRoot(), kElemGameActions);
  if (key != 0) action.setInt(kElemActionExecutionType, key);
  for (const TScriptPart& part : parts) addScriptPart(game->getAdventure(), action, part);
  return action;
}

// However long the step, there is one tick of each kind, after the clock has moved. The controller
// is not updated, so a test of the camera calls update itself.
void SavedGameTest::advance(uint32_t milliseconds) {
  GameTestEnvironment::advance(milliseconds);
  tickAnimations();
  tickActions();
}
