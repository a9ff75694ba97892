#include "player/game/font_table.h"

#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

const char* const kDefaultFontAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

namespace {

TTableDefinition buildFontTable() {
  TTableDefinition t = gameTable(kFont, table::kFonts);
  t.addField(gameField(kFontMotiv, kDataMotiv, kOpenVersion, 23));
  t.addField(gameField(kFontSprite, kDataSprite, 23));
  t.addField(gameField(kFontLetters, kDataRectList, 1));
  t.addField(gameField(kFontAlphabet, kDataString, 23));
  t.addField(gameField(kFontLetterSpacing, kDataInt, 23));
  t.addField(gameField(kVerticalLetterSpacing, kDataInt, 42));
  t.setOnCreate(onCreateFont);
  return t;
}

}  // namespace

const TTableDefinition& getFontTableDefinition() {
  static const TTableDefinition definition = buildFontTable();
  return definition;
}

int onCreateFont(TDataHandle* font) {
  font->setString(kFontAlphabet, kDefaultFontAlphabet);
  font->setInt(kFontLetterSpacing, 2);
  font->setInt(kVerticalLetterSpacing, 3);
  return 0;
}
