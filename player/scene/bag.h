#pragma once
#include "player/data/data_handle.h"
#include "player/scene/view.h"

class TElement;

// An interface or inventory panel of a person.  Until bags are built it
// holds its Bag record and the active command only, shows no buttons and
// draws nothing.
class TBag : public TView {
 public:
  TBag() = default;
  ~TBag() override = default;

  void draw() override {}
  void load(const TDataHandle& bag) { mRecord = bag; }
  const TDataHandle& getRecord() const { return mRecord; }

  const TDataHandle& getActiveCommand() const { return mActiveCommand; }
  void selectCommand(const TDataHandle& command) { mActiveCommand = command; }
  void selectStandardCommand();

  TElement* findItemSlot(const TDataHandle&) const { return nullptr; }
  TElement* findElement(const TDataHandle&) const { return nullptr; }
  TElement* elementAt(const TPoint&) const { return nullptr; }

 private:
  TDataHandle mRecord;
  TDataHandle mActiveCommand;
};
