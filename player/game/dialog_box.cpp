#include "player/game/dialog_box.h"

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/log.h"
#include "player/game/dialog_choice.h"
#include "player/game/dialog_text_wrap.h"
#include "player/game/game_controller.h"
#include "player/game/languages.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/game/value_tags.h"
#include "player/graphics/current_view.h"
#include "player/scene/person.h"

namespace {

// A choice shows its text up to the first pause tag.
std::string textBeforePause(const std::string& text) { return text.substr(0, text.find("<p")); }

}  // namespace

void TDialogBox::setGame(TGameController* game) {
  mGame = game;
  mGameFont.setGame(game);
}

void TDialogBox::open(const TDataHandle& dialog) {
  close();
  if (dialog.isEmpty()) return;
  mDialog = dialog;
  readPerson();
  addChoices();
  layout();
}

void TDialogBox::close() {
  mDialog.release();
  mChoiceTexts.clear();
  mLineRects.clear();
  mShownParts.clear();
  mHighlighted = -1;
  mFirstShownLine = 0;
  mCanScrollUp = false;
  mCanScrollDown = false;
  mScrollUpHovered = false;
  mScrollDownHovered = false;
}

void TDialogBox::readPerson() {
  static const int kSpriteFields[5] = {kElemPersonDialogActiveScrollUp, kElemPersonDialogInActiveScrollUp,
                                       kElemPersonDialogActiveScrollDown, kElemPersonDialogInActiveScrollDown,
                                       kElemPersonDialogSprite};
  const TPerson* person = mGame ? mGame->getCurrentPerson() : nullptr;
  mSpeaker = person ? person->getRecord() : TDataHandle();
  mActiveFont = mSpeaker.getLink(kElemPersonActiveFont);
  mInactiveFont = mSpeaker.getLink(kElemPersonInActiveDialogFont);
  mArea = mSpeaker.getRect(kElemPersonDialogArea);
  for (int i = 0; i < 5; ++i) mSprites[i].setNamedSprite(mSpeaker.getNamedSprite(kSpriteFields[i]));
  mVerticalSpace = mSpeaker.getInt(kElemPersonDialogVerticalSpace);
  if (mArea.top == -1 || mArea.top >= mArea.bottom) {
    int width = 0;
    int height = 0;
    if (mGame) mGame->getScreenSize(width, height);
    mArea = TRect(0, 0, width, height);
  }
}

int TDialogBox::charWidth(unsigned char c) const {
  int width = 0;
  int height = 0;
  mFont->measureText(std::string(1, static_cast<char>(c)), width, height);
  return width;
}

void TDialogBox::addChoices() {
  mFont->selectFont(mInactiveFont);
  const int width = mArea.right - mArea.left + 1;
  TDataList values;
  mDialog.getDocument()->getObjects(table::kValues, values, false);
  TDataList parts;
  mDialog.getLinkList(kElemDialogDialogParts, parts);
  int offered = 0;
  for (const TDataListEntry& entry : parts.entries()) {
    const TDataHandle& part = entry.handle;
    if (!isChoiceOffered(part)) continue;
    if (++offered > kMaxChoices) continue;
    std::string text = getLanguageText(part.getLink(kElemDialogPartText));
    substituteValueTags(text, values);
    mChoiceTexts.push_back(
        wrapChoiceText(textBeforePause(text), width, [this](unsigned char c) { return charWidth(c); }));
    mLineRects.emplace_back();
    mShownParts.push_back(part);
  }
  if (offered > kMaxChoices) {
    logPrintf("WARNING: Dialog '%s' offers %d choices; only the first %d are shown\n", mDialog.getName().c_str(),
              offered, kMaxChoices);
  }
}

void TDialogBox::layout() {
  int y = mArea.top;
  for (size_t i = 0; i < mChoiceTexts.size(); ++i) {
    int width = 0;
    int height = 0;
    mFont->measureText(mChoiceTexts[i], width, height);
    mLineRects[i] = TRect(mArea.left, y, mArea.left + width, y + height);
    y += height + mVerticalSpace;
  }
  useWindowView();
  for (TSprite& sprite : mSprites) sprite.updateScreenRect();
  updateScrollState();
}

void TDialogBox::updateScrollState() {
  mCanScrollUp = mFirstShownLine > 0;
  mCanScrollDown = !mLineRects.empty() && mLineRects.back().bottom > mArea.bottom;
}

bool TDialogBox::isLineInArea(const TRect& rect) const {
  return rect.top >= mArea.top && rect.bottom <= mArea.bottom;
}

void TDialogBox::hover(const TPoint& point) {
  mHighlighted = -1;
  mScrollUpHovered = mCanScrollUp && mSprites[kScrollUpActive].getUnclippedRect().contains(point);
  mScrollDownHovered = mCanScrollDown && mSprites[kScrollDownActive].getUnclippedRect().contains(point);
  if (!mArea.contains(point)) return;
  for (size_t i = 0; i < mLineRects.size(); ++i) {
    if (mLineRects[i].contains(point) && isLineInArea(mLineRects[i])) {
      mHighlighted = static_cast<int>(i);
      return;
    }
  }
}

void TDialogBox::moveLines(int dy) {
  for (TRect& rect : mLineRects) rect.offset(TPoint(0, dy));
}

void TDialogBox::click() {
  if (!isOpen()) return;
  const int lines = static_cast<int>(mLineRects.size());
  if (mScrollUpHovered || mScrollDownHovered) {
    if (mScrollUpHovered && mFirstShownLine > 0) {
      const TRect& above = mLineRects[mFirstShownLine - 1];
      moveLines(above.bottom - above.top + mVerticalSpace);
      --mFirstShownLine;
    } else if (mScrollDownHovered && mFirstShownLine < lines) {
      const TRect& top = mLineRects[mFirstShownLine];
      moveLines(-(top.bottom - top.top + mVerticalSpace));
      ++mFirstShownLine;
    }
    updateScrollState();
    return;
  }
  if (mHighlighted < 0 || mHighlighted >= lines) return;
  choose(mShownParts[mHighlighted]);
}

void TDialogBox::choose(const TDataHandle& chosen) {
  // The box closes below: keep what the script needs.
  const TDataHandle part = chosen;
  const TDataHandle dialog = mDialog;
  if (part.getBool(kElemDialogPartRemove)) part.setBool(kElemDialogPartAvailable, false);
  startAction(makeChoiceScript(part, dialog, mSpeaker));
  close();
}

void TDialogBox::useWindowView() const {
  int width = 0;
  int height = 0;
  if (mGame) mGame->getScreenSize(width, height);
  gCurrentView = wholeWindowView(width, height);
}

void TDialogBox::drawSprite(int index) {
  // A person without the picture shows nothing there.
  if (!mSprites[index].getMotiv().isEmpty()) mSprites[index].draw(1.0f, kNoTint);
}

void TDialogBox::draw() {
  if (!isOpen()) return;
  useWindowView();
  drawSprite(kBackground);
  const bool buttonHovered = mScrollUpHovered || mScrollDownHovered;
  for (size_t i = 0; i < mLineRects.size(); ++i) {
    const TRect& rect = mLineRects[i];
    if (!isLineInArea(rect)) continue;
    const bool active = static_cast<int>(i) == mHighlighted && !buttonHovered;
    mFont->selectFont(active ? mActiveFont : mInactiveFont);
    mFont->drawText(mChoiceTexts[i], rect.left, rect.top, 1.0f);
  }
  if (mCanScrollUp) drawSprite(mScrollUpHovered ? kScrollUpActive : kScrollUpInactive);
  if (mCanScrollDown) drawSprite(mScrollDownHovered ? kScrollDownActive : kScrollDownInactive);
}
