/*
 * Reads a cursor object into an entry with two sprite sequences and steps through the one that is
 * running. The active flag picks the sequence, and the shown index counts within it.
 */
#include "player/game/cursor_entry.h"

#include <algorithm>

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"

namespace {

void readSequence(const TDataHandle& cursor, int field, std::vector<TSprite>& sprites) {
  std::vector<TNamedSprite> pictures;
  cursor.getNamedSpriteList(field, pictures);
  sprites.clear();
  // Clearing first drops earlier sprites, so the result holds exactly the listed pictures in their
  // order.
  sprites.reserve(pictures.size());
  for (const TNamedSprite& picture : pictures) sprites.emplace_back(picture);
}

}  // namespace

// The range check covers -1, an empty sequence, and an index left over from a longer sequence.
const TSprite* TCursorEntry::shown() const {
  const std::vector<TSprite>& sprites = runningSprites();
  if (shownSprite < 0 || shownSprite >= static_cast<int>(sprites.size())) return nullptr;
  return &sprites[static_cast<size_t>(shownSprite)];
}

bool TCursorEntry::hasCommandKey(int key) const {
  return std::find(commandKeys.begin(), commandKeys.end(), key) != commandKeys.end();
}

TCursorEntry readCursorRecord(const TDataHandle& cursor) {
  TCursorEntry entry;
  entry.cursorKey = cursor.getKey().objectId;
  entry.hotspot = cursor.getPoint(kElemCursorHotspot);
  readSequence(cursor, kElemCursorSpritesActive, entry.activeSprites);
  readSequence(cursor, kElemCursorSpritesInActive, entry.inactiveSprites);
  return entry;
}

// With three sprites the index goes from -1 to 0, 1, 2 and back to 0. An empty sequence sets it to
// -1, so nothing is shown.
void advanceCursorSprite(TCursorEntry& entry) {
  const int count = static_cast<int>(entry.runningSprites().size());
  if (count == 0) {
    entry.shownSprite = -1;
    return;
  }
  entry.shownSprite = entry.shownSprite + 1 < count ? entry.shownSprite + 1 : 0;
}
