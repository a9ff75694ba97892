#include "player/scene/screen_table.h"

#include "player/data/data_handle.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildScreenTable() {
  TTableDefinition t(kScreen, table::kScreens, kPersistBoth, 1, kOpenVersion, 43, kOpenVersion);
  t.addField(gameField(kBackgroundImage, kDataMotiv, kOpenVersion, 18));
  t.addField(gameField(kScreenSprite, kDataSprite, 18));
  t.addField(gameLinkField(kScreenName, kDataLink, table::kTexts, 28));
  t.addField(gameField(kScreenAction, kDataLink, kOpenVersion, 34));
  t.addField(bothField(kBackgroundMusic, kDataPath, 1, kOpenVersion, 43, kOpenVersion));
  t.addField(gameField(kScreenContinueMusic, kDataBool, 29));
  t.addField(gameField(kCDTrack, kDataInt, 1));
  t.addField(gameField(kScreenMusicVolume, kDataInt, 23));
  t.addField(gameField(kScreenMusicBalance, kDataInt, 23));
  t.addField(gameField(kScreenPerson, kDataLink, kOpenVersion, 23));
  t.addField(gameLinkField(kScreenPoints, kDataLinks, table::kPoints, 1));
  t.addField(gameField(kScreenBorders, kDataLinks, 9, 25));
  t.addField(gameField(kScreenBorderPoints, kDataPointList, 25));
  t.addField(gameLinkField(kScreenObjects, kDataLinks, table::kObjects, 1));
  t.addField(gameLinkField(kScreenTexts, kDataLinks, table::kTexts, 28, 32));
  t.addField(gameField(kScreenBagVisible, kDataBool, 17, 30));
  t.addField(gameField(kScreenScroll, kDataBool, 17));
  t.addField(gameField(kScreenMenu, kDataBool, 23));
  t.addField(gameLinkField(kScreenCursor, kDataLink, table::kCursors, 23));
  t.addField(gameField(kScreenSavegameAreas, kDataRectList, 23));
  t.addField(gameField(kScreenSavegameScrollStep, kDataInt, 23));
  t.addField(gameLinkField(kScreenValues, kDataLinks, table::kValues, 24));
  t.addField(gameLinkField(kScreenConditions, kDataLinks, table::kConditions, 24));
  t.addField(gameLinkField(kScreenActions, kDataLinks, table::kActions, 24));
  t.addField(gameLinkField(kScreenSavegameFont, kDataLink, table::kFonts, 25));
  t.addField(gameLinkField(kScreenParticleSystem, kDataLink, table::kParticleContainers, 41));
  t.addField(bothField(kScreenScrollableArea, kDataRect, 54, kOpenVersion, 54, kOpenVersion));
  t.addField(bothField(kScreenLightMap, kDataPath, 46, kOpenVersion, 46, kOpenVersion));
  t.setSplitField(kScreenMenu);
  t.setOnCreate(initScreenDefaults);
  return t;
}

}  // namespace

const TTableDefinition& getScreenTableDefinition() {
  static const TTableDefinition definition = buildScreenTable();
  return definition;
}

int initScreenDefaults(TDataHandle* screen) {
  screen->setBool(kScreenScroll, false);
  screen->setBool(kScreenBagVisible, true);
  screen->setInt(kScreenMusicVolume, 100);
  screen->setInt(kScreenMusicBalance, 0);
  screen->setInt(kScreenSavegameScrollStep, 1);
  return 0;
}
