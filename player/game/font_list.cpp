/*
 * Keeps the fonts and remembers selections as indices into them. Drawing and measuring use
 * whichever font was selected last, so callers sharing the list select their font before either
 * step.
 */
#include "player/game/font_list.h"

void TFontList::build(const TDataList& fonts) {
  // Growing the vector can move the fonts, so a TFont pointer obtained earlier must not be used
  // after this.
  for (const TDataListEntry& entry : fonts.entries()) mFonts.emplace_back(entry.handle);
}

int TFontList::find(const TDataHandle& font) const {
  if (font.isEmpty()) return -1;
  for (size_t i = 0; i < mFonts.size(); ++i) {
    if (mFonts[i].getFont() == font) return static_cast<int>(i);
  }
  return -1;
}

void TFontList::selectFont(const TDataHandle& font) { mCurrent = font.isEmpty() ? mPersonFont : find(font); }

// Leaves the current font as it is; the new person font takes effect at the next selectFont with
// an empty handle or selectInterfaceFont without a bag font.
void TFontList::setPersonFont(const TDataHandle& font) { mPersonFont = find(font); }

void TFontList::setBagFont(const TDataHandle& font) { mBagFont = find(font); }

void TFontList::selectInterfaceFont() { mCurrent = mBagFont >= 0 ? mBagFont : mPersonFont; }

void TFontList::drawText(const std::string& text, int x, int y, float alpha) {
  TFont* font = getCurrentFont();
  if (font && !text.empty()) font->drawText(text, x, y, alpha);
}

void TFontList::drawLines(const std::vector<std::string>& lines, const std::vector<int>& offsets,
                          const TPoint& origin, float alpha) {
  if (TFont* font = getCurrentFont()) font->drawLines(lines, offsets, origin, alpha);
}

void TFontList::measureText(const std::string& text, int& width, int& height) const {
  width = 0;
  height = 0;
  if (const TFont* font = getCurrentFont()) font->measureText(text, width, height);
}

int TFontList::charWidth(unsigned char c) const {
  const TFont* font = getCurrentFont();
  return font ? font->charWidth(c) : 0;
}
