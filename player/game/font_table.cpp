/*
 * Describes the font table and fills in the defaults of a newly created font. The definition is
 * built once, on the first request, and carries onCreateFont as its creation hook.
 */
#include "player/game/font_table.h"

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

// The order matters, because TFont pairs character i with rectangle i: rectangle 0 is "a", 26 is
// "A" and 52 is "0".
const char* const kDefaultFontAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

namespace {

TTableDefinition buildFontTable() {
  TTableDefinition t = gameTable(kElemFont, table::kFonts);
  t.addField(gameField(kElemFontMotiv, kDataMotiv, kOpenVersion, 23));
  t.addField(gameField(kElemFontSprite, kDataSprite, 23));
  t.addField(gameField(kElemFontLetters, kDataRectList, 1));
  t.addField(gameField(kElemFontAlphabet, kDataString, 23));
  t.addField(gameField(kElemFontLetterSpacing, kDataInt, 23));
  t.addField(gameField(kElemVerticalLetterSpacing, kDataInt, 42));
  t.setOnCreate(onCreateFont);
  return t;
}

}  // namespace

const TTableDefinition& getFontTableDefinition() {
  static const TTableDefinition definition = buildFontTable();
  return definition;
}

int onCreateFont(TDataHandle* font) {
  font->setString(kElemFontAlphabet, kDefaultFontAlphabet);
  font->setInt(kElemFontLetterSpacing, 2);
  font->setInt(kElemVerticalLetterSpacing, 3);
  return 0;
}
