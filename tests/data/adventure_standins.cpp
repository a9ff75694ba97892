/*
 * Builds a root definition for the game and one definition per adventure table, then hands their
 * addresses to the registry in adventure_tables.h. The definitions are built on the first
 * registration and reused by later ones. Each registration resets the registry before filling it,
 * so a test can switch between the full set and a set with one gap. The table id ties the parts
 * together: it indexes the element ids, the built definitions and the registry.
 */
#include "tests/data/adventure_standins.h"

#include <vector>

#include "player/data/adventure_tables.h"
#include "player/data/data_handle.h"
#include "player/data/data_store.h"
#include "player/data/data_value.h"

namespace adventure_standins {

namespace {

// Indexed by table id, so the order matters: entry 4 is kElemScreen to match kScreens, entry 20 is
// kElemValue to match kValues. A missing entry would still compile and leave a zero at the end.
constexpr int kObjectElements[kAdventureTableCount] = {
    kElemPerson,    kElemBag,        kElemButton,     kElemFont,       kElemScreen,    kElemPoint,
    kElemObject,    kElemAction,     kElemActionPart, kElemAnimation,  kElemCondition, kElemDialog,
    kElemDialogPart, kElemSprite,    kElemText,       kElemCursor,     kElemCommentSet, kElemOutfit,
    kElemLanguage,  kElemTextLanguage, kElemValue,    kElemLoading,    kElemParticle,  kElemParticleContainer,
    kElemTextSave,  kElemActionSave, kElemAnimationSave, kElemCommentSetEntry, kElemAnimationFrame,
};

int setGameDefaults(TDataHandle* game) {
  game->setInt(kElemGameHoldTime, kHoldTimeDefault);
  return 0;
}

TTableDefinition makeTable(int tableId) {
  // Ids 24 to 26 are the text, action and animation save tables; 27 and 28 are ordinary tables
  // again.
  const bool saveTable = tableId >= 24 && tableId <= 26;
  TTableDefinition table = saveTable ? TTableDefinition(kObjectElements[tableId], tableId, kPersistSave, 1, -1, 1, -1)
                                     : TTableDefinition(kObjectElements[tableId], tableId, 1, -1);
  if (saveTable) {
    // Both fields go into all three save tables, so the action and animation ones carry the
    // remaining text as well.
    table.addField(TFieldDefinition(kSavedObjectField, kDataLink, kPersistBoth, 1, -1, 1, -1));
    table.addField(TFieldDefinition(kElemTextRemainingText, kDataString, kPersistSave, 1, -1, 1, -1));
  }
  switch (tableId) {
    case kPersons:
      table.addField(TFieldDefinition(kElemPersonName, kDataString, 1, -1));
      table.addField(TFieldDefinition(kElemPersonSpeed, kDataFloat, 1, -1));
      table.addField(TFieldDefinition(kElemPersonScreen, kDataLink, kPersistBoth, 1, -1, 1, -1));
      table.addField(TFieldDefinition(kElemPersonPosition, kDataPoint, kPersistBoth, 1, -1, 1, -1));
      table.addField(TFieldDefinition(kElemPersonActive, kDataBool, kPersistSave, 1, -1, 1, -1));
      break;
    case kScreens:
      table.addField(TFieldDefinition(kElemBackgroundImage, kDataPath, 1, -1));
      table.addField(TFieldDefinition(kElemScreenName, kDataString, 1, -1));
      table.addField(TFieldDefinition(kElemScreenObjects, kDataLinks, kObjects, 1, -1));
      table.addField(TFieldDefinition(kElemScreenBorders, kDataRectList, 1, -1));
      break;
    case kObjects:
      table.addField(TFieldDefinition(kElemObjectName, kDataString, 1, -1));
      table.addField(TFieldDefinition(kElemObjectPoint, kDataLink, kPoints, 1, -1));
      table.addField(TFieldDefinition(kElemObjectPosition, kDataPoint, 1, -1));
      break;
    case kPoints:
      table.addField(TFieldDefinition(kElemPointPosition, kDataPoint, 1, -1));
      break;
    case kValues:
      table.addField(TFieldDefinition(kElemValueInt, kDataInt, kPersistBoth, 1, -1, 1, -1));
      break;
    default:
      break;
  }
  return table;
}

TTableDefinition makeGame() {
  TTableDefinition game(kElemGame, -1, 1, -1);
  game.addField(TFieldDefinition(kElemScreenLinks, kDataLinks, kScreens, 1, -1));
  game.addField(TFieldDefinition(kElemFirstScreen, kDataLink, kScreens, 1, -1));
  game.addField(TFieldDefinition(kElemDescription, kDataString, 1, -1));
  game.addField(TFieldDefinition(kElemGameHoldTime, kDataInt, 1, -1));
  game.addField(TFieldDefinition(kElemGameCurrentScreen, kDataLink, kPersistSave, 1, -1, 1, -1));
  game.addField(TFieldDefinition(kElemSaveGameName, kDataString, kPersistSave, 1, -1, 1, -1));
  game.setOnCreate(setGameDefaults);
  return game;
}

}  // namespace

void registerStandInsWithout(int missingTable) {
  // The registry receives pointers into these statics, so they must outlive each call. The vector
  // is complete before an address is taken and never grows afterwards.
  static const TTableDefinition game = makeGame();
  static const std::vector<TTableDefinition> tables = [] {
    std::vector<TTableDefinition> made;
    for (int id = 0; id < kAdventureTableCount; ++id) made.push_back(makeTable(id));
    return made;
  }();
  // Without the reset, a table left out below would keep its definition from an earlier
  // registration.
  resetAdventureTableDefinitionsForTests();
  setGameRootDefinition(&game);
  for (int id = 0; id < kAdventureTableCount; ++id) {
    if (id != missingTable) setAdventureTableDefinition(id, &tables[id]);
  }
}

// No table has the id -1, so nothing is skipped.
void registerStandIns() { registerStandInsWithout(-1); }

}  // namespace adventure_standins
