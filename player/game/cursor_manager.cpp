/*
 * Keeps the game's cursors and draws either the selected one or the item being dragged. Selection
 * finds an entry by cursor id or by the id of a button using it, then starts its active or
 * inactive sequence. animate steps that sequence by the clock, and draw places the picture at the
 * mouse position.
 */
#include "player/game/cursor_manager.h"

#include <utility>

#include "player/platform/clock.h"
#include "player/scene/item.h"

TCursorManager::TCursorManager() = default;

// The dragged item goes before the entries (members are destroyed in
// reverse order).
TCursorManager::~TCursorManager() = default;

// The selection is an index, not a pointer, so it survives growth of the list. An index out of
// range means no cursor.
const TCursorEntry* TCursorManager::current() const {
  return mCurrent >= 0 && mCurrent < static_cast<int>(mEntries.size()) ? &mEntries[static_cast<size_t>(mCurrent)]
                                                                        : nullptr;
}

TCursorEntry* TCursorManager::current() { return const_cast<TCursorEntry*>(std::as_const(*this).current()); }

// A cursor whose id is already listed is ignored, which keeps the existing entry and its command
// keys.
void TCursorManager::addCursor(const TDataHandle& cursor) {
  TCursorEntry entry = readCursorRecord(cursor);
  if (findEntry(entry.cursorKey, true) >= 0) return;
  mEntries.push_back(std::move(entry));
}

void TCursorManager::addCommandKey(int cursorKey, int commandKey) {
  const int found = findEntry(cursorKey, true);
  if (found >= 0) mEntries[static_cast<size_t>(found)].commandKeys.push_back(commandKey);
}

// The first match wins, so a button listed under two cursors selects the one added earlier.
int TCursorManager::findEntry(int key, bool byCursorKey) const {
  for (size_t i = 0; i < mEntries.size(); ++i) {
    const TCursorEntry& entry = mEntries[i];
    if (byCursorKey ? entry.cursorKey == key : entry.hasCommandKey(key)) return static_cast<int>(i);
  }
  return -1;
}

// An unknown key leaves no cursor selected, and nothing is drawn until another selection succeeds.
void TCursorManager::selectCursor(bool active, int key, bool byCursorKey) {
  mCurrent = findEntry(key, byCursorKey);
  TCursorEntry* entry = current();
  if (!entry) return;
  // The flag is set the other way first, so the sequence always restarts.
  entry->active = !active;
  if (active) {
    activate();
  } else {
    deactivate();
  }
}

void TCursorManager::selectCursorKeepState(int key, bool byCursorKey) {
  // The state is read before the selection changes. With no current cursor it is false, so the new
  // one starts inactive.
  selectCursor(isCurrentActive(), key, byCursorKey);
}

void TCursorManager::activate() { switchSequence(true); }

void TCursorManager::deactivate() { switchSequence(false); }

void TCursorManager::switchSequence(bool active) {
  TCursorEntry* entry = current();
  // Asking for the sequence that already runs changes nothing, so repeated calls do not restart
  // the animation.
  if (!entry || entry->active == active) return;
  if (!(active ? entry->activeSprites : entry->inactiveSprites).empty()) {
    entry->active = active;
    entry->shownSprite = 0;
  } else {
    // A cursor without pictures for the wanted state is deselected; a later activate or deactivate
    // does not bring it back, only a new selection does.
    mCurrent = -1;
  }
  // The first picture gets its full pause, counted from the switch.
  mTickStamp = platform::milliseconds();
}

void TCursorManager::animate() {
  TCursorEntry* entry = current();
  const TSprite* shown = entry ? entry->shown() : nullptr;
  if (!shown) return;
  // A picture without a pause (negative) stays.
  const int pause = shown->getMotiv().getPause();
  const uint32_t now = platform::milliseconds();
  // Unsigned difference: right across the clock's wrap.
  if (pause < 0 || now - mTickStamp < static_cast<uint32_t>(pause)) return;
  advanceCursorSprite(*entry);
  mTickStamp = now;
}

void TCursorManager::draw() {
  // A dragged item takes the place of the cursor and is put at the mouse position without a
  // hotspot.
  if (mDragged) {
    mDragged->placeAtPoint(mPosition);
    mDragged->draw();
    return;
  }
  TCursorEntry* entry = current();
  TSprite* shown = entry ? entry->shown() : nullptr;
  if (!shown) return;
  // With the mouse at (100, 80) and a hotspot of (4, 2), the picture goes to (96, 78).
  shown->getMotiv().setPosition(mPosition - entry->hotspot, -1);
  shown->draw(1.0f, kNoTint);
}

void TCursorManager::startDrag(const TDataHandle& object, TGameController* game) {
  // The old item is destroyed before the new one is made, so the two never exist together.
  mDragged.reset();
  mDragged = std::make_unique<TItem>(object, game);
}

void TCursorManager::stopDrag() { mDragged.reset(); }

// Do not keep the reference across startDrag or stopDrag, as both destroy the item it was taken
// from.
const TDataHandle& TCursorManager::getDraggedItem() const {
  return mDragged ? mDragged->getRecord() : TDataHandle::emptyHandle();
}

int TCursorManager::getCurrentCursorKey() const {
  const TCursorEntry* entry = current();
  return entry ? entry->cursorKey : -1;
}

bool TCursorManager::isCurrentActive() const {
  const TCursorEntry* entry = current();
  return entry && entry->active;
}

const TSprite* TCursorManager::getShownSprite() const {
  const TCursorEntry* entry = current();
  return entry ? entry->shown() : nullptr;
}
