#pragma once
#include <vector>

#include "player/files/geometry.h"
#include "player/graphics/sprite.h"

class TDataHandle;

// One cursor of the game: its two sprite sequences, the hotspot and which
// sequence runs.  The shown sprite is an index into the running sequence,
// so it stays right however the list of entries grows.
struct TCursorEntry {
  std::vector<TSprite> inactiveSprites;
  std::vector<TSprite> activeSprites;
  TPoint hotspot{0, 0};  // the sprite's pixel that sits on the mouse position
  bool active = false;
  int shownSprite = -1;  // in the running sequence; -1 shows nothing
  std::vector<int> commandKeys;  // object ids of the Buttons using this cursor
  int cursorKey = -1;            // the Cursor object's id

  std::vector<TSprite>& runningSprites() { return active ? activeSprites : inactiveSprites; }
  const std::vector<TSprite>& runningSprites() const { return active ? activeSprites : inactiveSprites; }
  // Null when nothing is shown.
  TSprite* shown() { return const_cast<TSprite*>(static_cast<const TCursorEntry*>(this)->shown()); }
  const TSprite* shown() const;
  bool hasCommandKey(int key) const;
};

// A new entry from a Cursor object: inactive, nothing shown, no command
// keys.
TCursorEntry readCursorRecord(const TDataHandle& cursor);

// The next sprite of the running sequence; after the last, the first.
void advanceCursorSprite(TCursorEntry& entry);
