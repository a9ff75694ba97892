#include "player/scene/bag.h"

#include <algorithm>

#include "player/data/game_element_ids.h"

void TBag::load(const TDataHandle& bag) {
  clear();
  mRecord = bag;
  const TRect& text = bag.getRect(kElemBagTextRect);
  mHasTextRect = !bag.isEmpty() && text.left != -1 && text.top != -1 && text.right != -1 && text.bottom != -1;
}

void TBag::clear() {
  mActiveCommand = TDataHandle();
  mFirstShownItem = 0;
}

void TBag::selectStandardCommand() { mActiveCommand = mRecord.getLink(kElemBagStandardCommand); }

void TBag::addItem(TItem* item) {
  if (item && std::find(mItems.begin(), mItems.end(), item) == mItems.end()) mItems.push_back(item);
}

void TBag::removeItem(TItem* item) {
  const auto found = std::find(mItems.begin(), mItems.end(), item);
  if (found != mItems.end()) mItems.erase(found);
}
