#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "player/data/data_handle.h"
#include "player/game/cursor_entry.h"
#include "player/scene/view.h"

class TGameController;
class TItem;

// The mouse cursor layer: one entry per Cursor of the game, the one shown
// with its active or inactive sprite sequence animated by the sprites'
// pauses, drawn with its hotspot on the mouse position; or, while the
// player carries an item, that item instead.  Command buttons reach their
// cursors through command keys.
class TCursorManager : public TView {
 public:
  TCursorManager();
  ~TCursorManager() override;
  TCursorManager(const TCursorManager&) = delete;
  TCursorManager& operator=(const TCursorManager&) = delete;

  // Drawn in window coordinates: the engine resets the clipping first.
  void draw() override;
  void setPosition(int x, int y) { mPosition = TPoint(x, y); }
  const TPoint& getPosition() const { return mPosition; }

  // A second entry for the same Cursor object is dropped.
  void addCursor(const TDataHandle& cursor);
  // The command key goes to the entry of that cursor key, if there is one.
  void addCommandKey(int cursorKey, int commandKey);

  // key: a Cursor's object id (byCursorKey) or a command Button's.  The
  // entry found becomes current and its sequence starts again; without
  // one, or when it lacks the sequence asked for, no cursor is drawn.
  void selectCursor(bool active, int key, bool byCursorKey);
  void selectCursorKeepState(int key, bool byCursorKey);
  void activate();
  void deactivate();
  void animate();

  // The dragged item is made from the Object and owned here.
  void startDrag(const TDataHandle& object, TGameController* game);
  void stopDrag();
  bool hasDraggedItem() const { return mDragged != nullptr; }
  // The dragged item's Object; empty when none is dragged.
  const TDataHandle& getDraggedItem() const;

  // What is shown: the current entry's Cursor id (-1 for none), its state
  // and the sprite it shows (null for none).
  int getCurrentCursorKey() const;
  bool isCurrentActive() const;
  const TSprite* getShownSprite() const;

 private:
  TCursorEntry* current();
  const TCursorEntry* current() const;
  int findEntry(int key, bool byCursorKey) const;
  // The current entry's active or inactive sequence starts, or, when it
  // has none, no cursor is left.
  void switchSequence(bool active);

  std::vector<TCursorEntry> mEntries;
  // An index, not a pointer: the entries may grow after a selection.
  int mCurrent = -1;
  uint32_t mTickStamp = 0;  // when the shown sprite last changed
  TPoint mPosition{0, 0};
  std::unique_ptr<TItem> mDragged;
};
