/*
 * Runs a panel of buttons and item slots: load() builds it from a record, input changes the
 * selection or the scroll position, and draw() paints the result. What is on show follows from
 * mFirstShownItem and mEnabledSlots, which together pick a stretch of mItems; placeItems() has to
 * follow a change of either, to bring the active flags of items and scroll buttons into line. The
 * buttons are owned here and freed by deleteButtons(), while the items are only listed. mClickable
 * holds second pointers to the command, action and scroll buttons, so it must be emptied when they
 * are deleted.
 */
#include "player/scene/bag.h"

#include <algorithm>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/font_list.h"
#include "player/game/game_controller.h"
#include "player/scene/button_helpers.h"
#include "player/scene/button_kinds.h"
#include "player/scene/item.h"

// The right edge counts as part of the rectangle: left 10, right 109 and a text 40 wide give 10 +
// 50 - 20 = 40. A text wider than the rectangle starts left of it.
TPoint bagTextPosition(const TRect& textRect, int textWidth) {
  return TPoint(textRect.left + ((textRect.right - textRect.left + 1) >> 1) - (textWidth >> 1), textRect.top);
}

namespace {

// Where the background shows in the bag's own coordinates: its cut's size
// at its position, within the view the cut's size makes.  The cut itself
// says where the picture lies in its file, which is not where it is drawn.
TRect drawnBackgroundRect(const TMotiv& background) {
  // Edges are inclusive, hence the - 1: a cut 100 wide at x = -5 in a view 100 wide gives left 0
  // and right min(95, 100) - 1 = 94.
  const TPoint& at = background.getPosition();
  const int right = std::min(at.x + background.getScaledWidth(), background.getWidth()) - 1;
  const int bottom = std::min(at.y + background.getScaledHeight(), background.getHeight()) - 1;
  return TRect(std::max(at.x, 0), std::max(at.y, 0), right, bottom);
}

}  // namespace

TBag::TBag() = default;

// Quietly: a bag goes with its person, when no element should hear of a
// leave any more.
TBag::~TBag() { deleteButtons(); }

// The interaction state is told to forget each button before it is deleted, or it could be left
// with a pointer to freed memory. Emptying the lists and pointers lets a second call find nothing
// to delete.
void TBag::deleteButtons() {
  TInteractionState* state = mGame ? &mGame->getInteraction() : nullptr;
  const auto drop = [state](TElement* button) {
    if (state) state->forgetElement(button);
    delete button;
  };
  for (TCommandButton* button : mCommandButtons) drop(button);
  for (TActionButton* button : mActionButtons) drop(button);
  for (TItemSlotButton* button : mItemSlots) drop(button);
  if (mScrollBack) drop(mScrollBack);
  if (mScrollForward) drop(mScrollForward);
  mCommandButtons.clear();
  mActionButtons.clear();
  mItemSlots.clear();
  mScrollBack = nullptr;
  mScrollForward = nullptr;
  mClickable.clear();
  mActiveCommand = nullptr;
}

void TBag::clear() {
  // The hovered element may be one of the buttons: it hears its leave
  // while it still exists.
  if (mGame) mGame->getInteraction().setHoverElement(nullptr);
  deleteButtons();
  mEnabledSlots = 0;
  mFirstShownItem = 0;
}

// clear() comes first because the code below appends to the button lists. The items survive it, so
// the bag can change its record and still list what the person holds.
void TBag::load(const TDataHandle& bag) {
  clear();
  mRecord = bag;
  mBackground.freeImage();
  mBackground.setNamedSprite(bag.getNamedSprite(kElemBagSprite));
  const TMotiv& background = mBackground.getMotiv();
  setSize(background.getWidth(), background.getHeight());
  mRect = drawnBackgroundRect(background);
  // A border of an earlier record is no border of this one.
  mBorder.clear();
  mInnerPoint = TPoint(-1, -1);
  std::vector<TPoint> border;
  bag.getPointList(kElemBagBorder, border);
  buildPolygonBorder(border, mRect, mBorder, mInnerPoint);

  TDataList buttons;
  bag.getLinks(kElemBagButtons, kSortByOrder, buttons);
  for (const TDataListEntry& entry : buttons.entries()) {
    const TDataHandle& button = entry.handle;
    if (button.isEmpty()) continue;
    switch (button.getInt(kElemButtonAction)) {
      case 0: mItemSlots.push_back(new TItemSlotButton(button)); break;
      // The last scroll button of a kind listed is the bag's.
      case 1:
        delete mScrollBack;
        mScrollBack = new TScrollButton(button, true);
        break;
      case 2:
        delete mScrollForward;
        mScrollForward = new TScrollButton(button, false);
        break;
      case 3: mCommandButtons.push_back(new TCommandButton(button)); break;
      case 4: mActionButtons.push_back(new TActionButton(button)); break;
      default: break;
    }
  }
  // elementAt() takes the first match in this list, so where buttons overlap a command button wins
  // over an action button, and both win over the scroll buttons.
  mClickable.assign(mCommandButtons.begin(), mCommandButtons.end());
  mClickable.insert(mClickable.end(), mActionButtons.begin(), mActionButtons.end());
  if (mScrollBack) mClickable.push_back(mScrollBack);
  if (mScrollForward) mClickable.push_back(mScrollForward);

  // Chosen before the conditions are checked: if the standard command turns out disabled,
  // updateConditions() passes the selection on.
  selectStandardCommand();
  updateConditions();
  if (!mItems.empty() && mFirstShownItem >= static_cast<int>(mItems.size())) {
    mFirstShownItem = static_cast<int>(mItems.size()) - 1;
  }
  placeItems();

  mTextRect = bag.getRect(kElemBagTextRect);
  // A single edge of -1 is enough to mean that there is no text rectangle, and draw() then leaves
  // out the action text.
  mHasTextRect = mTextRect.left != -1 && mTextRect.top != -1 && mTextRect.right != -1 && mTextRect.bottom != -1;
  mTextOnScreen = bag.getBool(kElemBagTextOnScreen);
}

void TBag::unload() {
  for (TButton* button : mClickable) button->releaseGraphics();
  for (TItem* item : mItems) item->setActive(false);
}

// The scroll buttons are passed over in the first loop because their state also depends on the
// scroll position, which placeItems() weighs. The slots must be counted before that call, as it
// reads mEnabledSlots. The hover is looked up last, once the active flags are settled.
void TBag::updateConditions() {
  for (TButton* button : mClickable) {
    if (button->getRecord().isEmpty()) {
      button->setActive(false);
    } else if (button != mScrollBack && button != mScrollForward) {
      button->setActive(buttonConditionHolds(button->getRecord()));
    }
  }
  if (mActiveCommand && !mActiveCommand->isActive()) selectNextCommand();
  mEnabledSlots = 0;
  for (TItemSlotButton* slot : mItemSlots) {
    if (slot->getRecord().isEmpty()) {
      slot->setActive(false);
      continue;
    }
    slot->setActive(buttonConditionHolds(slot->getRecord()));
    if (slot->isActive()) ++mEnabledSlots;
  }
  placeItems();
  if (mGame) mGame->getInteraction().setHoverElement(mGame->findElementAtMouse());
}

// With first 2, three enabled slots and six items, items 2 to 4 become active; scrolling back is
// possible as 2 > 0, and forward as 4 < 5, if the buttons' own conditions hold too.
void TBag::placeItems() {
  const int shown = mEnabledSlots;
  const int first = mFirstShownItem;
  const int count = static_cast<int>(mItems.size());
  if (mScrollBack) mScrollBack->setActive(first > 0 && buttonConditionHolds(mScrollBack->getRecord()));
  // Signed: an empty list counts as everything shown, and items after
  // slots that are all disabled still wait to be shown.
  if (mScrollForward) {
    mScrollForward->setActive(first + shown - 1 < count - 1 && buttonConditionHolds(mScrollForward->getRecord()));
  }
  for (int j = 0; j < count; ++j) mItems[j]->setActive(first <= j && j <= first + shown - 1);
}

TDataHandle TBag::getActiveCommand() const { return mActiveCommand ? mActiveCommand->getRecord() : TDataHandle(); }

void TBag::markSelected(const TCommandButton* chosen) {
  for (TCommandButton* button : mCommandButtons) {
    const bool on = button == chosen;
    button->setSelected(on);
    if (on) mActiveCommand = button;
  }
}

// Also runs when no button matched: the cursor is then set again to the command that stayed
// active.
void TBag::commandSelected() {
  if (!mGame) return;
  TCursorManager* cursor = mGame->getCursorLayer();
  if (mActiveCommand && cursor) cursor->selectCursorKeepState(mActiveCommand->getRecord().getKey().objectId, false);
  mGame->getInteraction().update();
}

// Searched from the back, so the last button marked standard wins. With none marked, a freshly
// loaded bag has no active command.
void TBag::selectStandardCommand() {
  const auto standard = std::find_if(mCommandButtons.rbegin(), mCommandButtons.rend(),
                                     [](const TCommandButton* button) { return button->isStandard(); });
  markSelected(standard == mCommandButtons.rend() ? nullptr : *standard);
  commandSelected();
}

void TBag::selectCommand(const TDataHandle& command) {
  const auto found = std::find_if(mCommandButtons.rbegin(), mCommandButtons.rend(),
                                  [&command](const TCommandButton* button) { return button->getRecord() == command; });
  markSelected(found == mCommandButtons.rend() ? nullptr : *found);
  commandSelected();
}

// Tries the other buttons once each: with four buttons and the active one at index 2, the order is
// 3, 0, 1. If none of them is enabled, the present command stays active. Without an active command
// nothing is selected.
void TBag::selectNextCommand() {
  const auto active = std::find(mCommandButtons.begin(), mCommandButtons.end(), mActiveCommand);
  if (active == mCommandButtons.end()) return;
  const size_t count = mCommandButtons.size();
  const size_t from = static_cast<size_t>(active - mCommandButtons.begin()) + 1;
  for (size_t k = 0; k + 1 < count; ++k) {
    TCommandButton* button = mCommandButtons[(from + k) % count];
    if (button->isActive()) {
      selectCommand(button->getRecord());
      return;
    }
  }
}

int TBag::scrollStep() const { return mRecord.getInt(kElemBagScrollStepSize); }

// Duplicates are judged by record, not by pointer, so a second object for a listed record is
// refused.
void TBag::addItem(TItem* item) {
  if (!item || item->getRecord().isEmpty()) return;
  for (const TItem* listed : mItems) {
    if (listed->getRecord() == item->getRecord()) return;
  }
  mItems.push_back(item);
  item->fadeTo(getAlphaPercent(), 0);
  placeItems();
}

// If the view now starts past the end it goes back one step: first 4, step 1 and four items left
// give 3. Where that still lands outside the list, it starts at 0. The item itself is not deleted.
void TBag::removeItem(TItem* item) {
  const auto found = std::find(mItems.begin(), mItems.end(), item);
  if (found == mItems.end()) return;
  mItems.erase(found);
  const int count = static_cast<int>(mItems.size());
  if (mFirstShownItem >= count) {
    mFirstShownItem -= scrollStep();
    if (mFirstShownItem < 0 || mFirstShownItem >= count) mFirstShownItem = 0;
  }
  placeItems();
}

// A step past the end is refused, not shortened: seven items and step 3 go 0, 3, 6 and stay at 6.
// Backward, the start is held at 0.
void TBag::scroll(bool back) {
  int first = mFirstShownItem + (back ? -scrollStep() : scrollStep());
  if (first < 0) first = 0;
  if (first < static_cast<int>(mItems.size())) mFirstShownItem = first;
  placeItems();
}

void TBag::setFirstShownItem(int index) {
  mFirstShownItem = index >= 0 && index < static_cast<int>(mItems.size()) ? index : 0;
  placeItems();
}

// Starts from the opacity reached so far, so a new fade can take over from a running one. With
// zero milliseconds the step is taken here instead of waiting for draw().
void TBag::fadeTo(int percent, int milliseconds) {
  mFadeStart = mAlpha;
  mFadeTarget = static_cast<float>(percent) * 0.01f;
  mFadeDuration = milliseconds;
  if (milliseconds == 0) fadeStep();
  mFadeClock.restart();
}

void TBag::fadeStep() {
  if (mAlpha != mFadeTarget) mAlpha = fadedAlpha(mFadeStart, mFadeTarget, mFadeDuration, mFadeClock.elapsed());
}

// mRect and the border are in the bag's own coordinates, so its origin is subtracted first.
bool TBag::containsPoint(const TPoint& point) const {
  if (!isVisible()) return false;
  const TPoint& origin = getOrigin();
  return borderContains(mRect, mBorder, mInnerPoint, TPoint(point.x - origin.x, point.y - origin.y));
}

TElement* TBag::elementAt(const TPoint& point) const {
  if (!isVisible()) return nullptr;
  const TPoint world = toWorld(point);
  for (TButton* button : mClickable) {
    if (button->containsPoint(world)) return button;
  }
  for (size_t k = 0; k < mItemSlots.size(); ++k) {
    if (!mItemSlots[k]->containsPoint(world)) continue;
    // Slot k shows item mFirstShownItem + k: when the view starts at 2, slot 1 gives item 3.
    const size_t index = static_cast<size_t>(mFirstShownItem) + k;
    if (index < mItems.size()) return mItems[index];
    return mItemSlots[k];
  }
  return nullptr;
}

// Finds an item even while it is scrolled out of view, unlike findItemSlot().
TElement* TBag::findElement(const TDataHandle& record) const {
  if (!isVisible()) return nullptr;
  for (TButton* button : mClickable) {
    if (button->getRecord() == record) return button;
  }
  for (TItem* item : mItems) {
    if (item->getRecord() == record) return item;
  }
  for (TItemSlotButton* slot : mItemSlots) {
    if (slot->getRecord() == record) return slot;
  }
  return nullptr;
}

TElement* TBag::findItemSlot(const TDataHandle& item) const {
  for (size_t index = 0; index < mItems.size(); ++index) {
    if (!(mItems[index]->getRecord() == item)) continue;
    // Signed, because an item before the view gives a negative slot: with the view starting at 2,
    // item 3 is in slot 1, and item 1 gives -1 and so null.
    const long slot = static_cast<long>(index) - mFirstShownItem;
    if (slot >= 0 && slot < static_cast<long>(mItemSlots.size())) return mItemSlots[static_cast<size_t>(slot)];
    return nullptr;
  }
  return nullptr;
}

// Paints from back to front, with the text on top. The fade advances first, so that background,
// buttons, items and text follow the same opacity within a frame.
void TBag::draw() {
  if (!isVisible() || mRecord.isEmpty()) return;
  fadeStep();
  // Buttons and items follow the bag's alpha; the slots keep their own.
  const int percent = getAlphaPercent();
  for (TButton* button : mClickable) button->fadeTo(percent, 0);
  for (TItem* item : mItems) item->fadeTo(percent, 0);
  apply();
  if (!mBackground.getMotiv().isEmpty()) mBackground.draw(mAlpha, kNoTint);
  for (TButton* button : mClickable) button->draw();
  for (TItemSlotButton* slot : mItemSlots) {
    if (slot->isActive()) slot->draw();
  }
  drawItems();
  if (mHasTextRect) drawText();
}

// Items get their position here, from the slot's rectangle at each draw. With the view starting at
// 2, three enabled slots and four items, end is min(5, 4) = 4, and items 2 and 3 go into slots 0
// and 1.
void TBag::drawItems() {
  const int end = std::min(mFirstShownItem + mEnabledSlots, static_cast<int>(mItems.size()));
  size_t slot = 0;
  for (int index = mFirstShownItem; index < end && slot < mItemSlots.size(); ++index, ++slot) {
    // No item is shown past a disabled slot.
    if (!mItemSlots[slot]->isActive()) return;
    TItem* item = mItems[static_cast<size_t>(index)];
    item->placeInRect(mItemSlots[slot]->getRect());
    item->draw();
  }
}

void TBag::drawText() {
  TFontList* fonts = mGame ? mGame->getFontList() : nullptr;
  if (!fonts) return;
  // Selected before measuring, so that the width used for centring belongs to the font that draws.
  fonts->selectInterfaceFont();
  // Read from the interaction itself, not the line kept beside the mouse:
  // so it names a command on the frame it is clicked, and stays while the
  // cursor is hidden or a conversation takes the mouse.
  const std::string text = mGame->getInteraction().getActionText();
  int width = 0;
  int height = 0;
  fonts->measureText(text, width, height);
  const TPoint at = bagTextPosition(mTextRect, width);
  if (mTextOnScreen) mGame->resetClipping();
  fonts->drawText(text, at.x, at.y, mAlpha);
}
