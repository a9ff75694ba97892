#include "player/game/dialog_font.h"

#include "player/game/font_list.h"
#include "player/game/game_engine.h"

namespace {

TFontList* fontsOf(const TGameEngine* game) { return game ? game->getFontList() : nullptr; }

}  // namespace

void TFontListDialogFont::selectFont(const TDataHandle& font) {
  if (TFontList* fonts = fontsOf(mGame)) fonts->selectFont(font);
}

void TFontListDialogFont::measureText(const std::string& text, int& width, int& height) const {
  width = 0;
  height = 0;
  if (TFontList* fonts = fontsOf(mGame)) fonts->measureText(text, width, height);
}

void TFontListDialogFont::drawText(const std::string& text, int x, int y, float alpha) {
  if (TFontList* fonts = fontsOf(mGame)) fonts->drawText(text, x, y, alpha);
}
