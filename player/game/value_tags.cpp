/*
 * Expands value tags in place, looking up each name in the list of values.
 */
#include "player/game/value_tags.h"

#include <string_view>

#include "player/data/game_element_ids.h"

bool substituteValueTags(std::string& text, const TDataList& values) {
  constexpr std::string_view kOpen = "<v=";
  // Each pass starts from the beginning: a value may itself read as a tag.
  for (size_t start = text.find(kOpen); start != std::string::npos; start = text.find(kOpen)) {
    const size_t close = text.find('>', start + kOpen.size());
    if (close == std::string::npos) return false;
    const std::string name = text.substr(start + kOpen.size(), close - start - kOpen.size());
    // An unknown name must be replaced too, or the next search would find the same tag forever.
    std::string replacement = "'?'";
    for (const TDataListEntry& entry : values.entries()) {
      if (entry.handle.getName() == name) {
        replacement = std::to_string(entry.handle.getInt(kElemValueInt));
        break;
      }
    }
    // The added 1 takes in the closing bracket: in "a<v=x>b", start 1 and close 5 remove five
    // characters.
    text.replace(start, close - start + 1, replacement);
  }
  return true;
}
