// Loads arbitrary bytes as game data, and as a save game over the demo
// game, through the adventure document with the real table definitions.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "player/data/quillarden_adventure.h"
#include "player/files/file_path.h"
#include "player/files/xml_file.h"
#include "player/game/adventure_table_definitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    registerAdventureTableDefinitions();
    return true;
  }();
  (void)ready;
  const std::string folder = "/tmp/quelp-fuzz-demo-" + std::to_string(getpid()) + "/";
  const std::string input = folder + "input.qdt";
  const std::string demo = std::string(DEMO_GAME_DIR) + "demo.qdt";
  gStartDirectory = folder;
  makeDirectories(folder);
  FILE* file = std::fopen(input.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  {
    TQuillardenAdventure game;
    game.load(input, "");
  }
  {
    TQuillardenAdventure game;
    if (game.load(demo, "")) game.loadSavegame(input, TFilePath(demo), nullptr, "", false);
  }
  setXMLWriteMode(true, true);
  std::remove(input.c_str());
  return 0;
}
