#pragma once
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"
#include "player/files/stopwatch.h"
#include "player/graphics/sprite.h"
#include "player/scene/element.h"
#include "player/scene/view.h"

class TActionButton;
class TButton;
class TCommandButton;
class TGameController;
class TItem;
class TItemSlotButton;
class TScrollButton;

// Where a bag draws its action text: centred on the text rectangle, at its
// top.
TPoint bagTextPosition(const TRect& textRect, int textWidth);

// An interface or inventory panel of a person: a background picture with
// command, action and scroll buttons, and item slots that show the items
// the person holds a window at a time.  Its command buttons give the
// active command of every interaction.
class TBag : public TView {
 public:
  TBag();
  ~TBag() override;
  TBag(const TBag&) = delete;
  TBag& operator=(const TBag&) = delete;

  void setGame(TGameController* game) { mGame = game; }
  void draw() override;
  // Clears the bag and fills it from the Bag record.
  void load(const TDataHandle& bag);
  // Deletes the buttons; the items stay listed.
  void clear();
  // Every clickable button lets go of its pictures and animations, and
  // every item is deactivated.
  void unload();
  const TDataHandle& getRecord() const { return mRecord; }
  // The Bag names a rectangle of its own for the action text.
  bool hasTextRect() const { return mHasTextRect; }
  const TRect& getTextRect() const { return mTextRect; }
  // Enables the buttons whose conditions hold; a disabled active command
  // hands the selection on.
  void updateConditions();

  TDataHandle getActiveCommand() const;
  TCommandButton* getActiveCommandButton() const { return mActiveCommand; }
  void selectStandardCommand();
  // The command button of that record, if there is one; else every button
  // is deselected and the active command stays.
  void selectCommand(const TDataHandle& command);
  // The next enabled command button after the active one, wrapping.
  void selectNextCommand();

  // The items belong to the person; the bag lists them.
  void addItem(TItem* item);
  void removeItem(TItem* item);
  void scroll(bool back);
  const std::vector<TItem*>& getItems() const { return mItems; }
  int getFirstShownItem() const { return mFirstShownItem; }
  // An index outside the items shows from the first one.
  void setFirstShownItem(int index);
  int getEnabledSlots() const { return mEnabledSlots; }
  // Enables the scroll buttons and the items the enabled slots show.
  void placeItems();

  int getAlphaPercent() const { return static_cast<int>(mAlpha * 100.0f); }
  float getAlpha() const { return mAlpha; }
  void fadeTo(int percent, int milliseconds);

  // Point in screen coordinates.
  bool containsPoint(const TPoint& point) const;
  // The clickable button there, else the item shown in the slot there (or
  // the slot when it shows none).
  TElement* elementAt(const TPoint& point) const;
  TElement* findElement(const TDataHandle& record) const;
  TElement* findItemSlot(const TDataHandle& item) const;

  const TRect& getRect() const { return mRect; }
  const std::vector<TButton*>& getClickableButtons() const { return mClickable; }
  const std::vector<TCommandButton*>& getCommandButtons() const { return mCommandButtons; }
  const std::vector<TActionButton*>& getActionButtons() const { return mActionButtons; }
  const std::vector<TItemSlotButton*>& getItemSlots() const { return mItemSlots; }
  TScrollButton* getScrollBackButton() const { return mScrollBack; }
  TScrollButton* getScrollForwardButton() const { return mScrollForward; }

 private:
  void fadeStep();
  void drawItems();
  void drawText();
  void deleteButtons();
  // Selects the chosen command button, which becomes the active command
  // (none chosen: the active command stays), and deselects the others.
  void markSelected(const TCommandButton* chosen);
  void commandSelected();
  int scrollStep() const;

  TDataHandle mRecord;
  TRect mRect{-1, -1, -1, -1};
  std::vector<TPolygonEdge> mBorder;
  TPoint mInnerPoint{-1, -1};
  TSprite mBackground;
  std::vector<TActionButton*> mActionButtons;
  std::vector<TCommandButton*> mCommandButtons;
  std::vector<TItem*> mItems;
  TScrollButton* mScrollBack = nullptr;
  TScrollButton* mScrollForward = nullptr;
  std::vector<TItemSlotButton*> mItemSlots;
  std::vector<TButton*> mClickable;
  TCommandButton* mActiveCommand = nullptr;
  int mFirstShownItem = 0;
  int mEnabledSlots = 0;
  TGameController* mGame = nullptr;
  float mAlpha = 1.0f;
  float mFadeStart = 1.0f;
  float mFadeTarget = 1.0f;
  int mFadeDuration = 0;
  TStopwatch mFadeClock;
  bool mHasTextRect = false;
  bool mTextOnScreen = false;
  TRect mTextRect{-1, -1, -1, -1};
};
