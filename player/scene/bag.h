#pragma once
#include <vector>

#include "player/data/data_handle.h"
#include "player/scene/view.h"

class TElement;
class TItem;

// An interface or inventory panel of a person.  Until bags are built it
// holds its Bag record, the active command, the items it lists, its first
// shown item and its alpha only; it shows no buttons and draws nothing.
class TBag : public TView {
 public:
  TBag() = default;
  ~TBag() override = default;

  void draw() override {}
  void load(const TDataHandle& bag);
  // Empties the bag's buttons; the record and the items stay.
  void clear();
  const TDataHandle& getRecord() const { return mRecord; }
  // The Bag names a rectangle of its own for the action text.
  bool hasTextRect() const { return mHasTextRect; }
  void updateConditions() {}

  const TDataHandle& getActiveCommand() const { return mActiveCommand; }
  void selectCommand(const TDataHandle& command) { mActiveCommand = command; }
  void selectStandardCommand();

  // The items belong to the person; the bag lists them.
  void addItem(TItem* item);
  void removeItem(TItem* item);
  const std::vector<TItem*>& getItems() const { return mItems; }
  int getScrollPosition() const { return mFirstShownItem; }
  void setScrollPosition(int first) { mFirstShownItem = first; }

  int getAlphaPercent() const { return static_cast<int>(mAlpha * 100.0f); }
  // At once until bags fade.
  void fadeTo(int percent, int) { mAlpha = static_cast<float>(percent) * 0.01f; }

  TElement* findItemSlot(const TDataHandle&) const { return nullptr; }
  TElement* findElement(const TDataHandle&) const { return nullptr; }
  TElement* elementAt(const TPoint&) const { return nullptr; }

 private:
  TDataHandle mRecord;
  TDataHandle mActiveCommand;
  bool mHasTextRect = false;
  std::vector<TItem*> mItems;
  int mFirstShownItem = 0;
  float mAlpha = 1.0f;
};
