// The pages of savegame areas on menu screens.
#include <algorithm>

#include "player/data/game_element_ids.h"
#include "player/game/game_controller.h"
#include "player/game/savegame_files.h"
#include "player/scene/savegame_area.h"
#include "player/scene/screen.h"

namespace {

// A save game stands in the frame of its slot: the area of slot k is the
// k-th, so a save made into a frame is listed there again, and the frames
// of slots without a file between them stay empty.  Slots above this one
// (names put into the folder by hand) follow the last framed area in
// order instead of reaching a page nobody pages to.
constexpr int kHighestFramedSlot = 999;

}  // namespace

std::unique_ptr<TMSavegameArea> TScreen::makeSavegameArea(int slot) const {
  TFontList* fonts = !mSavegameFont.isEmpty() && mGame ? mGame->getFontList() : nullptr;
  return std::make_unique<TMSavegameArea>(false, slot, mThumbnailWidth, mThumbnailHeight, fonts);
}

void TScreen::appendSavegameArea(int slot) {
  // An empty frame is an area of its own slot without a file: it shows
  // nothing, a load from it loads nothing, and a save into it takes its
  // slot.
  if (slot <= kHighestFramedSlot) {
    while (static_cast<int>(mSavegameAreas.size()) < slot) {
      mSavegameAreas.push_back(makeSavegameArea(static_cast<int>(mSavegameAreas.size())));
    }
  }
  mSavegameAreas.push_back(makeSavegameArea(slot));
}

void TScreen::buildSavegameAreas() {
  // The choice follows its save game; one whose save is gone stays on its
  // frame, now empty, where it stood in the frame of its slot.  A choice
  // past the last area (a new save game) stays past it.
  const int areas = static_cast<int>(mSavegameAreas.size());
  const int chosenSlot = mSelectedArea >= 0 && mSelectedArea < areas
                             ? mSavegameAreas[static_cast<size_t>(mSelectedArea)]->getSlot()
                             : -1;
  mSavegameAreas.clear();
  std::vector<int> slots;
  listSavegameSlots(slots);
  for (const int slot : slots) appendSavegameArea(slot);
  if (chosenSlot >= 0) {
    const auto kept = std::find_if(mSavegameAreas.begin(), mSavegameAreas.end(),
                                   [&](const auto& area) { return area->getSlot() == chosenSlot; });
    if (kept != mSavegameAreas.end()) {
      mSelectedArea = static_cast<int>(kept - mSavegameAreas.begin());
    } else if (chosenSlot != mSelectedArea) {
      mSelectedArea = -1;
    }
  }
  if (mSavegameAreas.empty()) return;
  const int count = static_cast<int>(mSavegameAreas.size());
  // A page past the save games left goes back a step.
  if (mFirstShownArea > 0 && mFirstShownArea >= count) {
    mFirstShownArea -= mRecord.getInt(kElemScreenSavegameScrollStep);
    if (mFirstShownArea < 0 || mFirstShownArea >= count) mFirstShownArea = 0;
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
  if (mSelectedArea <= kHighestFramedSlot && last < mSelectedArea) {
    // Into the chosen frame, the frames before it left empty.
    appendSavegameArea(mSelectedArea);
    return mSavegameAreas.back().get();
  }
  // Beyond the framed slots the new save follows the last one, and the
  // choice goes to the area that holds it.  A save after the highest slot
  // would never be listed.
  if (last >= kHighestSavegameSlot) return nullptr;
  mSavegameAreas.push_back(makeSavegameArea(last + 1));
  mSelectedArea = static_cast<int>(mSavegameAreas.size()) - 1;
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
