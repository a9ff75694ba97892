#pragma once
#include "player/data/game_element_ids.h"

// Small definitions of the Game and the 29 adventure tables, handed in
// through adventure_tables.h: a few fields of every storing kind in the
// tables the tests fill, the save tables with their saved-object link,
// and no fields elsewhere.
namespace adventure_standins {

constexpr int kPersons = 0;
constexpr int kScreens = 4;
constexpr int kPoints = 5;
constexpr int kObjects = 6;
constexpr int kValues = 20;
constexpr int kTextsSave = 24;
constexpr int kHoldTimeDefault = 300;

void registerStandIns();
// Every table but the one given, for the missing-definition cases.
void registerStandInsWithout(int tableId);

}  // namespace adventure_standins
