/*
 * Describes the table of Screen records: which fields a record has, their types, the tables their
 * links lead to and the version numbers they are bound to. The definition is built on the first
 * request and shared from then on. It also registers the function that fills a new record with its
 * defaults.
 */
#include "player/scene/screen_table.h"

#include "player/data/data_handle.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

TTableDefinition buildScreenTable() {
  TTableDefinition t(kElemScreen, table::kScreens, kPersistBoth, 1, kOpenVersion, 43, kOpenVersion);
  // The closing numbers meet where one field takes over from another: the background image ends
  // with 18 and the sprite below begins with 18.
  t.addField(gameField(kElemBackgroundImage, kDataMotiv, kOpenVersion, 18));
  t.addField(gameField(kElemScreenSprite, kDataSprite, 18));
  t.addField(gameLinkField(kElemScreenName, kDataLink, table::kTexts, 28));
  t.addField(gameField(kElemScreenAction, kDataLink, kOpenVersion, 34));
  // bothField() takes two version pairs, in the manner of the constructor call above: the music
  // path starts at 1 in the first and at 43 in the second.
  t.addField(bothField(kElemBackgroundMusic, kDataPath, 1, kOpenVersion, 43, kOpenVersion));
  t.addField(gameField(kElemScreenContinueMusic, kDataBool, 29));
  t.addField(gameField(kElemCDTrack, kDataInt, 1));
  t.addField(gameField(kElemScreenMusicVolume, kDataInt, 23));
  t.addField(gameField(kElemScreenMusicBalance, kDataInt, 23));
  t.addField(gameField(kElemScreenPerson, kDataLink, kOpenVersion, 23));
  t.addField(gameLinkField(kElemScreenPoints, kDataLinks, table::kPoints, 1));
  // The same handover as for the background: linked borders carry 9 and 25, and the point list
  // starts at 25.
  t.addField(gameField(kElemScreenBorders, kDataLinks, 9, 25));
  t.addField(gameField(kElemScreenBorderPoints, kDataPointList, 25));
  t.addField(gameLinkField(kElemScreenObjects, kDataLinks, table::kObjects, 1));
  t.addField(gameLinkField(kElemScreenTexts, kDataLinks, table::kTexts, 28, 32));
  t.addField(gameField(kElemScreenBagVisible, kDataBool, 17, 30));
  t.addField(gameField(kElemScreenScroll, kDataBool, 17));
  t.addField(gameField(kElemScreenMenu, kDataBool, 23));
  t.addField(gameLinkField(kElemScreenCursor, kDataLink, table::kCursors, 23));
  t.addField(gameField(kElemScreenSavegameAreas, kDataRectList, 23));
  t.addField(gameField(kElemScreenSavegameScrollStep, kDataInt, 23));
  t.addField(gameLinkField(kElemScreenValues, kDataLinks, table::kValues, 24));
  t.addField(gameLinkField(kElemScreenConditions, kDataLinks, table::kConditions, 24));
  t.addField(gameLinkField(kElemScreenActions, kDataLinks, table::kActions, 24));
  t.addField(gameLinkField(kElemScreenSavegameFont, kDataLink, table::kFonts, 25));
  t.addField(gameLinkField(kElemScreenParticleSystem, kDataLink, table::kParticleContainers, 41));
  t.addField(bothField(kElemScreenScrollableArea, kDataRect, 54, kOpenVersion, 54, kOpenVersion));
  t.addField(bothField(kElemScreenLightMap, kDataPath, 46, kOpenVersion, 46, kOpenVersion));
  t.setSplitField(kElemScreenMenu);
  t.setOnCreate(initScreenDefaults);
  return t;
}

}  // namespace

const TTableDefinition& getScreenTableDefinition() {
  // A local static, so it is constructed once, on the first call, and the reference stays valid
  // until the program ends.
  static const TTableDefinition definition = buildScreenTable();
  return definition;
}

int initScreenDefaults(TDataHandle* screen) {
  screen->setBool(kElemScreenScroll, false);
  screen->setBool(kElemScreenBagVisible, true);
  screen->setInt(kElemScreenMusicVolume, 100);
  screen->setInt(kElemScreenMusicBalance, 0);
  // scrollSavegameAreas() moves the first shown area by this step; with 0 the pages could not be
  // turned.
  screen->setInt(kElemScreenSavegameScrollStep, 1);
  return 0;
}
