/*
 * Describes the table of the Game root object field by field and gives a newly created game its
 * starting values. The description is built on first request and then shared, and it names
 * onCreateGame as its create hook, so the defaults come from that function and not from the field
 * list. Fields are entered as game data, save data or both, some with data version bounds. Several
 * of these bounds return in game_upgrade.cpp, where the step that fills a new field runs for data
 * older than the field's first version.
 */
#include "player/game/game_table.h"

#include <string>

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/files/random.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

namespace {

// kOpenVersion leaves a side of a version range open. GameScrollSpeed, for example, starts at 22,
// and upgradeCommandActions sets it to 300 when the data read is below 22. A bound changed here
// has to stay in line with the upgrade step that fills or reads the field.
TTableDefinition buildGameTable() {
  // The table as a whole has no version limit for game data or save games; limits are set on
  // single fields.
  TTableDefinition t(kElemGame, table::kGameRoot, kPersistBoth, kOpenVersion, kOpenVersion, kOpenVersion, kOpenVersion);
  t.addField(gameField(kElemGameId, kDataString, 35));
  t.addField(saveField(kElemSaveGameName, kDataString));
  // A field with a closed range still has to be described: upgradePersons reads these comments
  // from old data and turns them into a comment set for each person.
  t.addField(gameField(kElemComments, kDataStringList, kOpenVersion, 24));
  t.addField(gameLinkField(kElemScreenLinks, kDataLinks, table::kScreens, 1));
  t.addField(gameLinkField(kElemPersonLinks, kDataLinks, table::kPersons, 1));
  t.addField(gameLinkField(kElemBagLinks, kDataLinks, table::kBags, 1));
  t.addField(gameLinkField(kElemFontLinks, kDataLinks, table::kFonts, 1));
  // Data below 23 comes without languages. upgradeLanguagesAndOutfits adds one named "default" to
  // this list and links it as GameStandardLanguage.
  t.addField(gameLinkField(kElemGameLanguages, kDataLinks, table::kLanguages, 23));
  t.addField(gameField(kElemFirstScreen, kDataLink, 1));
  t.addField(gameField(kElemFixtureScreen, kDataLink, kOpenVersion, 26));
  t.addField(gameLinkField(kElemGameFixtures, kDataLinks, table::kObjects, 26));
  t.addField(gameField(kElemLoadingScreen, kDataLink, 16, 26));
  t.addField(gameField(kElemGameLoading, kDataLink, 26));
  // Still read during the upgrade: upgradeStandardCommand puts its button into this bag, and
  // upgradePersons makes it the current interface of each person.
  t.addField(gameField(kElemCurrentBag, kDataLink, kOpenVersion, 23));
  t.addField(gameField(kElemDescription, kDataString, 1));
  t.addField(gameField(kElemAbout, kDataString, 1));
  t.addField(gameField(kElemWindowResolution, kDataPoint, 1));
  t.addField(gameField(kElemCurrentFont, kDataLink, kOpenVersion, 23));
  t.addField(gameLinkField(kElemGameCursors, kDataLinks, table::kCursors, 8));
  t.addField(gameField(kElemGameIntro, kDataPath, 15));
  t.addField(gameField(kElemStandardCursor, kDataLink, 15, 20));
  // Bridges two upgrade steps. The one with bound 20 writes the link and the one with bound 23
  // hands it on to the bags, so the field is needed although its range ends at 23.
  t.addField(gameField(kElemStandardCommand, kDataLink, 20, 23));
  t.addField(gameField(kElemCommandBehaviour, kDataInt, 21));
  // Two version ranges, one for each kind of data: the delay starts at 17 in game data and at 47
  // in save games.
  t.addField(bothField(kElemGameFadeDelay, kDataInt, 17, kOpenVersion, 47, kOpenVersion));
  t.addField(gameField(kElemGameScrollSpeed, kDataInt, 22));
  t.addField(gameField(kElemGameFullScreenIntro, kDataBool, 22));
  t.addField(gameField(kElemGameFirstPerson, kDataLink, 23));
  t.addField(gameField(kElemGameRightMouseClick, kDataInt, 23));
  t.addField(gameField(kElemGameDragableObjects, kDataBool, 23));
  t.addField(gameField(kElemGameStandardLanguage, kDataLink, 23));
  t.addField(gameLinkField(kElemGameActions, kDataLinks, table::kActions, 23));
  t.addField(gameField(kElemGameStartAction, kDataLink, 34));
  t.addField(gameField(kElemGameRightClickAction, kDataLink, 24));
  t.addField(gameLinkField(kElemGameTexts, kDataLinks, table::kTexts, 27, 32));
  t.addField(gameField(kElemGameReserved, kDataString, 35));
  t.addField(gameField(kElemGameDialogScrollUp, kDataLink, 37, 41));
  t.addField(gameField(kElemGameDialogScrollDown, kDataLink, 37, 41));
  t.addField(gameField(kElemGameDialogScrollMax, kDataInt, 37, 41));
  t.addField(gameField(kElemGameDialogShowMax, kDataInt, 37, 41));
  t.addField(gameField(kElemGameHoldTime, kDataInt, 37));
  t.addField(gameField(kElemGameLeftMouseDblClick, kDataInt, 37));
  t.addField(gameField(kElemGameLeftDblClickAction, kDataLink, 37));
  t.addField(gameField(kElemGameLeftMouseHold, kDataInt, 37));
  t.addField(gameField(kElemGameLeftHoldAction, kDataLink, 37));
  t.addField(gameField(kElemGameLeftMouseHolding, kDataInt, 39));
  t.addField(gameField(kElemGameLeftHoldingAction, kDataLink, 39));
  t.addField(gameLinkField(kElemParticlesLinks, kDataLinks, table::kParticles, 41));
  t.addField(gameLinkField(kElemParticleContainerLinks, kDataLinks, table::kParticleContainers, 41));
  t.addField(bothField(kElemGameFadeEffect, kDataInt, 44, kOpenVersion, 47, kOpenVersion));
  t.addField(gameField(kElemGameMinificationFilter, kDataInt, 45));
  t.addField(gameField(kElemGameMagnificationFilter, kDataInt, 45));
  t.addField(saveField(kElemGameCurrentPerson, kDataLink));
  t.addField(saveField(kElemGameCurrentScreen, kDataLink));
  t.addField(saveField(kElemGameCurrentScreenScrollPos, kDataPoint));
  t.addField(saveField(kElemGameScrollToPoint, kDataPoint));
  t.addField(saveField(kElemGameScrollTo, kDataBool));
  t.addField(saveField(kElemGameScrollDirectionHorizontal, kDataInt));
  t.addField(saveField(kElemGameScrollDirectionVertical, kDataInt));
  t.addField(saveField(kElemGameWaitForDialogSelection, kDataBool));
  t.addField(saveField(kElemGameDialog, kDataLink));
  t.addField(saveField(kElemGameCurrentText, kDataLink));
  t.addField(saveField(kElemGameBackgroundTexts, kDataLinks));
  t.addField(saveField(kElemGameBagHiddenByUser, kDataBool));
  t.addField(saveField(kElemGameCursorHiddenByUser, kDataBool));
  t.addField(saveField(kElemGameDialogAction, kDataLink));
  t.addField(saveField(kElemGameCurrentDialogAction, kDataLink));
  t.addField(saveField(kElemGameDestinationCommand, kDataLink));
  t.addField(saveField(kElemGameDestinationItem, kDataLink));
  t.addField(saveField(kElemGameDestinationItemPicked, kDataBool));
  t.addField(saveField(kElemGameSavedObject, kDataLink));
  // Save games below 47 lack this value, and upgradeSavegameData fills in 100 for them.
  t.addField(saveField(kElemSceneBrightness, kDataInt, 47));
  t.addField(saveField(kElemGameObjectSaved, kDataBool, kOpenVersion, 47));
  // For save games below 50 upgradeSavegameData sets this to true.
  t.addField(saveField(kElemGameScrollCenterPerson, kDataBool, 50));
  t.addField(gameField(kElemGameLeftMouseClick, kDataInt, 51));
  t.addField(gameField(kElemGameLeftClickAction, kDataLink, 51));
  t.addField(gameField(kElemGameAlwaysAllowSkipText, kDataBool, 52));
  t.addField(gameField(kElemGameExecuteActionsDuringDialog, kDataBool, 55));
  t.addField(saveField(kElemGameHiddenDialog, kDataLink, 56));
  // Ties the defaults to the table, so a field that needs a starting value other than the
  // database's own gets it in onCreateGame.
  t.setOnCreate(onCreateGame);
  return t;
}

}  // namespace

const TTableDefinition& getGameTableDefinition() {
  // Built during the first call and kept for the rest of the run, so callers may hold on to the
  // reference. C++ guarantees that the initialisation happens once even when threads call at the
  // same time.
  static const TTableDefinition definition = buildGameTable();
  return definition;
}

// Fills a new game with its defaults and always returns 0. The plain values are set with or
// without a document, but the Loading and Language children need one, so a game without a document
// gets neither these children nor a standard language.
int onCreateGame(TDataHandle* game) {
  TDataDocument* document = game->getDocument();
  if (document) document->createObject(table::kLoadings, *game, kElemGameLoading);
  game->setInt(kElemGameFadeDelay, 600);
  game->setInt(kElemGameFadeEffect, 3);
  game->setPoint(kElemWindowResolution, TPoint(640, 480));
  game->setInt(kElemCommandBehaviour, 0);
  game->setInt(kElemGameScrollSpeed, 300);
  game->setInt(kElemGameHoldTime, 600);
  game->setInt(kElemGameMinificationFilter, 0);
  game->setInt(kElemGameMagnificationFilter, 0);
  if (document) {
    // The handle is kept because the language is needed twice: as a child in the GameLanguages
    // list and as the target of the standard language link.
    const TDataHandle language = document->createObject(table::kLanguages, *game, kElemGameLanguages);
    game->setLink(kElemGameStandardLanguage, language);
  }
  game->setInt(kElemCommandBehaviour, 2);
  game->setInt(kElemGameRightMouseClick, 0);
  game->setInt(kElemGameLeftMouseDblClick, 0);
  game->setInt(kElemGameLeftMouseHold, 0);
  game->setInt(kElemGameLeftMouseHolding, 0);
  game->setInt(kElemGameLeftMouseClick, 0);
  game->setBool(kElemGameAlwaysAllowSkipText, false);
  // Has to come before randomNumber, since the game id is drawn from the generator seeded here.
  // The id is stored as decimal text because the field is a string.
  seedRandomFromClock();
  game->setString(kElemGameId, std::to_string(randomNumber()));
  return 0;
}
