// Loads arbitrary bytes as game data, and as a save game over a small
// loaded game, through the adventure document with stand-in tables.

#include <cstdint>
#include <cstdio>
#include <string>

#include "player/data/data_handle.h"
#include "player/data/data_store.h"
#include "player/files/file_path.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/xml_file.h"
#include "fuzz/fuzz_input_file.h"
#include "tests/data/adventure_standins.h"

namespace {

// A game with a screen, a person on it and a save object of that person.
void writeSmallGame(const std::string& path) {
  TQuillardenAdventure game;
  const TDataHandle screen = game.createObject(adventure_standins::kScreens, game.getRoot(), kElemScreenLinks);
  const TDataHandle person = game.createObject(adventure_standins::kPersons, TDataHandle(), -1);
  person.setLink(kElemPersonScreen, screen);
  game.createSaveObject(adventure_standins::kTextsSave, person);
  game.store().saveGameData(path, "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    adventure_standins::registerStandIns();
    return true;
  }();
  (void)ready;
  const std::string input = writeFuzzInput("quelp-fuzz-game", "input.qdt", data, size);
  if (input.empty()) return 0;
  const std::string gamePath = gStartDirectory + "game.qdt";
  setXMLWriteMode(true, true);
  writeSmallGame(gamePath);

  {
    TQuillardenAdventure game;
    game.load(input, "");
  }
  {
    TQuillardenAdventure game;
    if (game.load(gamePath, "")) game.loadSavegame(input, TFilePath(gamePath), nullptr, "", false);
  }
  std::remove(input.c_str());
  std::remove(gamePath.c_str());
  return 0;
}
