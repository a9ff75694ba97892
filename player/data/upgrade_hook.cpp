/*
 * Holds the two upgrade callbacks process-wide: both start null, setDataUpgrades stores the pair
 * together, and the getters return them unchecked.
 */
#include "player/data/upgrade_hook.h"

namespace {
TDataUpgrade gGameDataUpgrade = nullptr;
TDataUpgrade gSavegameUpgrade = nullptr;
}  // namespace

void setDataUpgrades(TDataUpgrade gameData, TDataUpgrade savegame) {
  gGameDataUpgrade = gameData;
  gSavegameUpgrade = savegame;
}

TDataUpgrade getGameDataUpgrade() { return gGameDataUpgrade; }

TDataUpgrade getSavegameUpgrade() { return gSavegameUpgrade; }
