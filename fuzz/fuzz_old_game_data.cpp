// Loads arbitrary bytes as game data of an older data version, and as an
// older save game over the demo game, so that every upgrade step meets
// damaged content.  The first byte chooses the version (0 to 56) that the
// root element's "version" attribute is set to; the rest is the file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_adventure_loads.h"
#include "fuzz/fuzz_input_file.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/xml_file.h"
#include "player/game/adventure_table_definitions.h"

namespace {

// The first "version" attribute after the root tag gets the given value.
std::string withVersion(std::string text, int version) {
  size_t root = text.find("<QuillardenAdventure");
  if (root == std::string::npos) root = text.find("<SaveGame");
  if (root == std::string::npos) return text;
  const std::string attribute = "version = \"";
  const size_t at = text.find(attribute, root);
  if (at == std::string::npos) return text;
  const size_t from = at + attribute.size();
  const size_t to = text.find('"', from);
  if (to == std::string::npos) return text;
  return text.replace(from, to - from, std::to_string(version));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    registerAdventureTableDefinitions();
    return true;
  }();
  (void)ready;
  if (size == 0) return 0;
  const int version = data[0] % TQuillardenAdventure::kDataVersion;
  const std::string text = withVersion(std::string(reinterpret_cast<const char*>(data + 1), size - 1), version);
  const std::string input = writeFuzzInput("quelp-fuzz-old", "input.qdt",
                                           reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (input.empty()) return 0;
  const std::string demo = std::string(DEMO_GAME_DIR) + "demo.qdt";

  loadAsGameAndAsSavegame(input, demo);
  setXMLWriteMode(true, true);
  std::remove(input.c_str());
  return 0;
}
