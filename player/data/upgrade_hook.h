#pragma once

class TDataDocument;

// The steps that bring game data and save games of older data versions up
// to the current one know the game's tables, which live above the object
// database; the game layer hands them in here before the first document
// loads.  Each answers whether the loaded data may be used.
using TDataUpgrade = bool (*)(TDataDocument& document, int versionRead);

void setDataUpgrades(TDataUpgrade gameData, TDataUpgrade savegame);
TDataUpgrade getGameDataUpgrade();
TDataUpgrade getSavegameUpgrade();
