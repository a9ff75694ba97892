#pragma once
#include <vector>

#include "player/graphics/sprite.h"
#include "player/scene/element.h"

class TFontList;

// One save game shown on a menu screen: its thumbnail and caption.  Until
// save games are built it shows nothing; it is placed and activated as
// the screen pages through the save games.
class TMSavegameArea : public TElement {
 public:
  TMSavegameArea(bool bookmark, int slot, int thumbnailWidth, int thumbnailHeight, TFontList* fontList);
  ~TMSavegameArea() override;

  // The area ignores clicks: the screen selects areas by their rectangles.
  void handleInteraction(TInteraction&, TGameController*) override {}
  void setActive(bool active) override;
  void draw() override;

  // The thumbnail at the rectangle's top-left, the caption under it.
  void placeAt(const TRect& rect);
  int getSlot() const { return mSlot; }
  bool isBookmark() const { return mBookmark; }
  int getThumbnailWidth() const { return mThumbnailWidth; }
  int getThumbnailHeight() const { return mThumbnailHeight; }
  TFontList* getFontList() const { return mFontList; }
  const TPoint& getThumbnailPosition() const { return mThumbnail.getMotiv().getPosition(); }
  const TPoint& getCaptionPosition() const { return mCaptionPosition; }

 private:
  TSprite mThumbnail;
  TPoint mCaptionPosition{-1, -1};
  int mCaptionOffset = 0;
  int mSlot = 0;
  int mThumbnailWidth = 0;
  int mThumbnailHeight = 0;
  bool mBookmark = false;
  TFontList* mFontList = nullptr;
};

// One rectangle of a menu screen into which a savegame area is placed.
class TMSavegameAreaRect : public TElement {
 public:
  explicit TMSavegameAreaRect(const TRect& rect);
  ~TMSavegameAreaRect() override;

  void handleInteraction(TInteraction&, TGameController*) override {}
};

// The slots of the save games in the save-game folder, ascending; true when
// there is any.  Until save games are built none is listed, unless a test
// lists some.
bool listSavegameSlots(std::vector<int>& slots);
void setListedSavegameSlotsForTests(const std::vector<int>& slots);
