#include "player/scene/savegame_area.h"

namespace {
std::vector<int> gListedSlots;
}  // namespace

TMSavegameArea::TMSavegameArea(bool bookmark, int slot, int thumbnailWidth, int thumbnailHeight,
                               TFontList* fontList)
    : mSlot(slot),
      mThumbnailWidth(thumbnailWidth),
      mThumbnailHeight(thumbnailHeight),
      mBookmark(bookmark),
      mFontList(fontList) {
  mActive = false;
}

TMSavegameArea::~TMSavegameArea() = default;

void TMSavegameArea::setActive(bool active) {
  if (active == mActive) return;
  if (!active) mThumbnail.freeImage();
  mActive = active;
}

void TMSavegameArea::draw() {}

void TMSavegameArea::placeAt(const TRect& rect) {
  mThumbnail.getMotiv().setPosition(TPoint(rect.left, rect.top), -1);
  mCaptionPosition = TPoint(rect.left - mCaptionOffset, rect.bottom);
}

TMSavegameAreaRect::TMSavegameAreaRect(const TRect& rect) {
  mRect = rect;
  mNoWalk = true;
  mNoDefaultReaction = true;
}

TMSavegameAreaRect::~TMSavegameAreaRect() = default;

bool listSavegameSlots(std::vector<int>& slots) {
  slots = gListedSlots;
  return !slots.empty();
}

void setListedSavegameSlotsForTests(const std::vector<int>& slots) { gListedSlots = slots; }
