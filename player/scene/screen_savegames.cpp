// The pages of savegame areas on menu screens.
#include <algorithm>

#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/savegame_files.h"
#include "player/scene/savegame_area.h"
#include "player/scene/screen.h"

void TScreen::buildSavegameAreas() {
  // The choice follows its save game: after a delete the same index would
  // name the save that moved up into its place, and a save would write over
  // it.  A choice past the last area (a new save game) stays past it.
  const int areas = static_cast<int>(mSavegameAreas.size());
  const int chosenSlot = mSelectedArea >= 0 && mSelectedArea < areas
                             ? mSavegameAreas[static_cast<size_t>(mSelectedArea)]->getSlot()
                             : -1;
  mSavegameAreas.clear();
  std::vector<int> slots;
  const bool any = listSavegameSlots(slots);
  if (chosenSlot >= 0) {
    const auto kept = std::find(slots.begin(), slots.end(), chosenSlot);
    mSelectedArea = kept == slots.end() ? -1 : static_cast<int>(kept - slots.begin());
  }
  if (!any) return;
  const int count = static_cast<int>(slots.size());
  // A page past the save games left goes back a step.
  if (mFirstShownArea > 0 && mFirstShownArea >= count) {
    mFirstShownArea -= mRecord.getInt(kElemScreenSavegameScrollStep);
    if (mFirstShownArea < 0 || mFirstShownArea >= count) mFirstShownArea = 0;
  }
  TFontList* fonts = !mSavegameFont.isEmpty() && mGame ? mGame->getFontList() : nullptr;
  for (const int slot : slots) {
    mSavegameAreas.push_back(std::make_unique<TMSavegameArea>(false, slot, mThumbnailWidth, mThumbnailHeight, fonts));
  }
  showSavegamePage();
}

void TScreen::showSavegamePage() {
  for (size_t i = 0; i < mSavegameAreas.size(); ++i) {
    mSavegameAreas[i]->setActive(static_cast<int>(i) >= mFirstShownArea);
  }
}

TMSavegameArea* TScreen::getSavegameArea(bool create) {
  if (mSelectedArea < 0) return nullptr;
  if (mSelectedArea < static_cast<int>(mSavegameAreas.size())) {
    return mSavegameAreas[static_cast<size_t>(mSelectedArea)].get();
  }
  if (!create) return nullptr;
  const int last = mSavegameAreas.empty() ? -1 : mSavegameAreas.back()->getSlot();
  // A save after the highest slot would never be listed.
  if (last >= kHighestSavegameSlot) return nullptr;
  const int slot = last + 1;
  TFontList* fonts = !mSavegameFont.isEmpty() && mGame ? mGame->getFontList() : nullptr;
  mSavegameAreas.push_back(std::make_unique<TMSavegameArea>(false, slot, mThumbnailWidth, mThumbnailHeight, fonts));
  return mSavegameAreas.back().get();
}

void TScreen::selectSavegameAreaAt(const TPoint& point) {
  for (size_t k = 0; k < mAreaRects.size(); ++k) {
    if (mAreaRects[k]->containsPoint(point)) {
      mSelectedArea = mFirstShownArea + static_cast<int>(k);
      return;
    }
  }
}

void TScreen::scrollSavegameAreas(bool back) {
  const int step = mRecord.getInt(kElemScreenSavegameScrollStep);
  int first = back ? mFirstShownArea - step : mFirstShownArea + step;
  if (first < 0) first = 0;
  // A page that begins right after the last save game is shown empty.
  if (first <= static_cast<int>(mSavegameAreas.size())) mFirstShownArea = first;
  showSavegamePage();
}
