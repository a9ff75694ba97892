#include "player/game/game_table.h"

#include <ctime>
#include <string>

#include "player/data/data_document.h"
#include "player/data/data_handle.h"
#include "player/files/random.h"
#include "player/game/element_ids.h"
#include "player/game/table_ids.h"
#include "player/scene/field_builder.h"

using namespace element;

namespace {

TTableDefinition buildGameTable() {
  TTableDefinition t(kGame, table::kGameRoot, kPersistBoth, kOpenVersion, kOpenVersion, kOpenVersion, kOpenVersion);
  t.addField(gameField(kGameId, kDataString, 35));
  t.addField(saveField(kSaveGameName, kDataString));
  t.addField(gameField(kComments, kDataStringList, kOpenVersion, 24));
  t.addField(gameLinkField(kScreenLinks, kDataLinks, table::kScreens, 1));
  t.addField(gameLinkField(kPersonLinks, kDataLinks, table::kPersons, 1));
  t.addField(gameLinkField(kBagLinks, kDataLinks, table::kBags, 1));
  t.addField(gameLinkField(kFontLinks, kDataLinks, table::kFonts, 1));
  t.addField(gameLinkField(kGameLanguages, kDataLinks, table::kLanguages, 23));
  t.addField(gameField(kFirstScreen, kDataLink, 1));
  t.addField(gameField(kFixtureScreen, kDataLink, kOpenVersion, 26));
  t.addField(gameLinkField(kGameFixtures, kDataLinks, table::kObjects, 26));
  t.addField(gameField(kLoadingScreen, kDataLink, 16, 26));
  t.addField(gameField(kGameLoading, kDataLink, 26));
  t.addField(gameField(kCurrentBag, kDataLink, kOpenVersion, 23));
  t.addField(gameField(kDescription, kDataString, 1));
  t.addField(gameField(kAbout, kDataString, 1));
  t.addField(gameField(kWindowResolution, kDataPoint, 1));
  t.addField(gameField(kCurrentFont, kDataLink, kOpenVersion, 23));
  t.addField(gameLinkField(kGameCursors, kDataLinks, table::kCursors, 8));
  t.addField(gameField(kGameIntro, kDataPath, 15));
  t.addField(gameField(kStandardCursor, kDataLink, 15, 20));
  t.addField(gameField(kStandardCommand, kDataLink, 20, 23));
  t.addField(gameField(kCommandBehaviour, kDataInt, 21));
  t.addField(bothField(kGameFadeDelay, kDataInt, 17, kOpenVersion, 47, kOpenVersion));
  t.addField(gameField(kGameScrollSpeed, kDataInt, 22));
  t.addField(gameField(kGameFullScreenIntro, kDataBool, 22));
  t.addField(gameField(kGameFirstPerson, kDataLink, 23));
  t.addField(gameField(kGameRightMouseClick, kDataInt, 23));
  t.addField(gameField(kGameDragableObjects, kDataBool, 23));
  t.addField(gameField(kGameStandardLanguage, kDataLink, 23));
  t.addField(gameLinkField(kGameActions, kDataLinks, table::kActions, 23));
  t.addField(gameField(kGameStartAction, kDataLink, 34));
  t.addField(gameField(kGameRightClickAction, kDataLink, 24));
  t.addField(gameLinkField(kGameTexts, kDataLinks, table::kTexts, 27, 32));
  t.addField(gameField(kGameReserved, kDataString, 35));
  t.addField(gameField(kGameDialogScrollUp, kDataLink, 37, 41));
  t.addField(gameField(kGameDialogScrollDown, kDataLink, 37, 41));
  t.addField(gameField(kGameDialogScrollMax, kDataInt, 37, 41));
  t.addField(gameField(kGameDialogShowMax, kDataInt, 37, 41));
  t.addField(gameField(kGameHoldTime, kDataInt, 37));
  t.addField(gameField(kGameLeftMouseDblClick, kDataInt, 37));
  t.addField(gameField(kGameLeftDblClickAction, kDataLink, 37));
  t.addField(gameField(kGameLeftMouseHold, kDataInt, 37));
  t.addField(gameField(kGameLeftHoldAction, kDataLink, 37));
  t.addField(gameField(kGameLeftMouseHolding, kDataInt, 39));
  t.addField(gameField(kGameLeftHoldingAction, kDataLink, 39));
  t.addField(gameLinkField(kParticlesLinks, kDataLinks, table::kParticles, 41));
  t.addField(gameLinkField(kParticleContainerLinks, kDataLinks, table::kParticleContainers, 41));
  t.addField(bothField(kGameFadeEffect, kDataInt, 44, kOpenVersion, 47, kOpenVersion));
  t.addField(gameField(kGameMinificationFilter, kDataInt, 45));
  t.addField(gameField(kGameMagnificationFilter, kDataInt, 45));
  t.addField(saveField(kGameCurrentPerson, kDataLink));
  t.addField(saveField(kGameCurrentScreen, kDataLink));
  t.addField(saveField(kGameCurrentScreenScrollPos, kDataPoint));
  t.addField(saveField(kGameScrollToPoint, kDataPoint));
  t.addField(saveField(kGameScrollTo, kDataBool));
  t.addField(saveField(kGameScrollDirectionHorizontal, kDataInt));
  t.addField(saveField(kGameScrollDirectionVertical, kDataInt));
  t.addField(saveField(kGameWaitForDialogSelection, kDataBool));
  t.addField(saveField(kGameDialog, kDataLink));
  t.addField(saveField(kGameCurrentText, kDataLink));
  t.addField(saveField(kGameBackgroundTexts, kDataLinks));
  t.addField(saveField(kGameBagHiddenByUser, kDataBool));
  t.addField(saveField(kGameCursorHiddenByUser, kDataBool));
  t.addField(saveField(kGameDialogAction, kDataLink));
  t.addField(saveField(kGameCurrentDialogAction, kDataLink));
  t.addField(saveField(kGameDestinationCommand, kDataLink));
  t.addField(saveField(kGameDestinationItem, kDataLink));
  t.addField(saveField(kGameDestinationItemPicked, kDataBool));
  t.addField(saveField(kGameSavedObject, kDataLink));
  t.addField(saveField(kSceneBrightness, kDataInt, 47));
  t.addField(saveField(kGameObjectSaved, kDataBool, kOpenVersion, 47));
  t.addField(saveField(kGameScrollCenterPerson, kDataBool, 50));
  t.addField(gameField(kGameLeftMouseClick, kDataInt, 51));
  t.addField(gameField(kGameLeftClickAction, kDataLink, 51));
  t.addField(gameField(kGameAlwaysAllowSkipText, kDataBool, 52));
  t.addField(gameField(kGameExecuteActionsDuringDialog, kDataBool, 55));
  t.addField(saveField(kGameHiddenDialog, kDataLink, 56));
  t.setOnCreate(onCreateGame);
  return t;
}

}  // namespace

const TTableDefinition& getGameTableDefinition() {
  static const TTableDefinition definition = buildGameTable();
  return definition;
}

int onCreateGame(TDataHandle* game) {
  TDataDocument* document = game->getDocument();
  if (document) document->createObject(table::kLoadings, *game, kGameLoading);
  game->setInt(kGameFadeDelay, 600);
  game->setInt(kGameFadeEffect, 3);
  game->setPoint(kWindowResolution, TPoint(640, 480));
  game->setInt(kCommandBehaviour, 0);
  game->setInt(kGameScrollSpeed, 300);
  game->setInt(kGameHoldTime, 600);
  game->setInt(kGameMinificationFilter, 0);
  game->setInt(kGameMagnificationFilter, 0);
  if (document) {
    const TDataHandle language = document->createObject(table::kLanguages, *game, kGameLanguages);
    game->setLink(kGameStandardLanguage, language);
  }
  game->setInt(kCommandBehaviour, 2);
  game->setInt(kGameRightMouseClick, 0);
  game->setInt(kGameLeftMouseDblClick, 0);
  game->setInt(kGameLeftMouseHold, 0);
  game->setInt(kGameLeftMouseHolding, 0);
  game->setInt(kGameLeftMouseClick, 0);
  game->setBool(kGameAlwaysAllowSkipText, false);
  // A generator of its own, so that making a document (the save-slot list
  // makes several) never reseeds or advances the one the game draws from.
  TRandomGenerator idGenerator(static_cast<uint32_t>(std::time(nullptr)));
  game->setString(kGameId, std::to_string(idGenerator.next()));
  return 0;
}
