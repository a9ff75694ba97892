#pragma once
// A small game written as a project file and played by controllers made
// for it, one after the other, as the player is started again: the hall
// where the hero starts, a cellar and a menu screen with two savegame
// areas of 64 x 48.  The hero has a second outfit, "Apron", whose "Wave"
// has three frames of 100 ms five times over, and "Bow" the same frames
// once; "Key" and "Coin" lie in the hall with the
// Value "Gold" (5) and the Condition "DoorOpen"; "Waiting" waits a second;
// the hero can say "Hello" and the game has a line "Aside"; the hero's
// Dialog "Chat" has one choice, "Bye"; "Tower" is a scrolling screen of
// 1280 x 960.  The Action "Greeting" has the hero say "Hello" and then
// sets Gold to 6; the key actions "SkipLine" (Enter) skips a line and
// "Chime" (Space) sets Gold to 9.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/game/game_controller.h"
#include "player/game/window_state.h"
#include "player/scene/person.h"
#include "tests/game/game_test_support.h"
#include "tests/game/script_fixture.h"
#include "tests/support/temp_folder.h"

class TGameBuilder;

// The object of the table with that name in the game being built.
TDataHandle namedIn(TGameBuilder& builder, int tableId, const std::string& name);

class SavedGameTest : public testing::Test {
 public:
  // What a test adds to the game before it is written.
  using GameExtras = std::function<void(TGameBuilder&)>;

 protected:
  explicit SavedGameTest(const GameExtras& extras = {});
  ~SavedGameTest() override;

  // A controller made afresh for the game file, on its first screen.
  void openGame();
  void closeGame();

  TDataHandle named(int tableId, const std::string& name);
  TPerson& hero() { return *game->getCurrentPerson(); }
  // The names of the items in the hero's active bag.
  std::vector<std::string> carried();
  // One frame of 40 ms through the controller: updated and drawn.
  void frame();
  // A new Action of the game with the parts; keyed to a key when key is
  // not 0 (the key actions are built when a controller opens the game).
  TDataHandle script(const std::vector<TScriptPart>& parts, int key = 0);
  // The clock moved on, then the animations and actions ticked.
  static void advance(uint32_t milliseconds);
  // The bytes of the entry of a save archive; empty when there is none.
  static std::string entryOf(const std::string& archive, const std::string& name);

  GameTestEnvironment env;
  TempFolder folder;  // the game file and its savegames/ folder
  TempFolder temp;    // the temporary files
  std::string gameFile;
  std::unique_ptr<TWindowState> state;
  std::unique_ptr<TGameController> game;
};
