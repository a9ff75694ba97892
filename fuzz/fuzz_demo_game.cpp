// Loads arbitrary bytes as game data, and as a save game over the demo
// game, through the adventure document with the real table definitions.
#include <cstdint>
#include <cstdio>
#include <string>

#include "player/data/quillarden_adventure.h"
#include "player/files/xml_file.h"
#include "fuzz/fuzz_adventure_loads.h"
#include "fuzz/fuzz_input_file.h"
#include "player/game/adventure_table_definitions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    registerAdventureTableDefinitions();
    return true;
  }();
  (void)ready;
  const std::string input = writeFuzzInput("quelp-fuzz-demo", "input.qdt", data, size);
  if (input.empty()) return 0;
  const std::string demo = std::string(DEMO_GAME_DIR) + "demo.qdt";

  loadAsGameAndAsSavegame(input, demo);
  setXMLWriteMode(true, true);
  std::remove(input.c_str());
  return 0;
}
