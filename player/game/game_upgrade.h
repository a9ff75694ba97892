#pragma once

class TDataDocument;

// Game data and save games written with older data versions are brought up
// to the current schema step by step when they load; a few repairs run on
// every load of game data.

// Hands both upgrades to the object database.  Call once at start-up.
void registerDataUpgrades();

// False only when the repaired game has screens but no first person.
bool upgradeGameData(TDataDocument& document, int versionRead);
// Always true.
bool upgradeSavegameData(TDataDocument& document, int versionRead);
