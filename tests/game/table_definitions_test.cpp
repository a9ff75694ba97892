/*
 * Checks the table definitions against lists written out by hand: which element and fields a table
 * has, in which order, and which of them are stored in game files or save games at a given data
 * version. The expected ids are kept as short range strings, which parseIds expands for comparison
 * with what fieldIds reads from a definition. storedFields does the same for storage, filtering by
 * file kind and version. The definitions are registered globally, so tests that look tables up by
 * id reset and register them first.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "player/data/adventure_tables.h"
#include "player/game/adventure_table_definitions.h"
#include "player/data/game_element_ids.h"
#include "player/game/game_table.h"
#include "player/scene/screen_table.h"

namespace {

// One expected table. A tableId of -1 selects the game root, which is fetched through its own
// function and not by table id.
struct TTableCase {
  int tableId;
  int objectElement;
  // The field ids in definition order, which is the order the reader
  // expects the values in; "a-b" stands for a, a+1, ..., b.
  const char* fieldIds;
};

// Every table's object element and its fields in definition order.
const TTableCase kTables[] = {
    {-1, 66,
     "320, 487, 78, 67-70, 209, 71, 72, 299, 181, 308, 73-77, 165, 174, 180, 193, 194, 184, 196, 197, 253-256, 268, "
     "318, 287, 312, 319, 322-325, 327-331, 335, 336, 390, 398, 497-499, 418-436, 506, 437, 511-513, 515, 528, 529"},
    {21, 302, "307, 303-305, 321, 306"},
    {0, 98,
     "221, 99-101, 195, 222-227, 233, 228-232, 261, 284, 281, 406, 407, 531, 408-414, 452-470, 501-505, 514, 516"},
    {1, 87, "88, 89, 188, 90, 248, 249, 251, 252, 264, 270, 269, 339, 274, 275, 338, 402, 403"},
    {2, 102, "103-107, 262, 263, 292, 293, 179, 245-247, 286, 332, 337, 404, 405, 493-496, 517"},
    {3, 91, "92, 198, 93, 199, 200, 490"},
    {4, 79,
     "80, 186, 314, 81, 82, 315, 83, 265, 266, 84, 85, 168, 290, 86, 313, 183, 182, 242, 243, 272, 273, 282, 280, "
     "285, 298, 391, 518, 500"},
    {5, 94, "95-97"},
    {6, 113,
     "114, 201, 115, 167, 116-118, 311, 170, 291, 171, 172, 119-127, 202, 279, 283, 289, 300, 309, 334, 417, 488, "
     "489"},
    {7, 108, "109-112"},
    {8, 128, "129-131, 192, 240, 241"},
    {9, 132, "173, 133-141, 185, 234, 235, 288, 294, 310, 316, 317, 526"},
    {10, 142, "143-150"},
    {11, 151, "152"},
    {12, 153, "154, 169, 155, 156, 236-239, 415, 416, 267"},
    {13, 157, "158, 187"},
    {14, 159, "160, 161, 164, 162, 163, 166, 203"},
    {15, 176, "177, 178, 190, 191, 189"},
    {16, 213, "214, 507"},
    {17, 216, "217, 218, 271, 219, 333, 220"},
    {18, 211, ""},
    {19, 205, "206-208"},
    {20, 277, "278, 295-297, 326"},
    {22, 341, "342-389, 393-395"},
    {23, 400, "401, 396, 397, 392"},
    {24, 481, "35, 471-480"},
    {25, 483, "35, 438-442"},
    {26, 485, "35, 443, 491, 444-451, 492, 527, 530"},
    {27, 508, "509, 510"},
    {28, 520, "521-525"},
};

// Expands "78, 67-70" to 78, 67, 68, 69, 70. std::stoi skips the blank after a comma, and without
// a dash the whole item is the one id. An empty text gives no ids, as table 18 needs. Ids must not
// be negative: a leading minus would be taken for a range dash and leave std::stoi an empty
// string, which throws.
std::vector<int> parseIds(const std::string& text) {
  std::vector<int> ids;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const size_t dash = item.find('-');
    const int first = std::stoi(item.substr(0, dash));
    const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
    for (int id = first; id <= last; ++id) ids.push_back(id);
  }
  return ids;
}

// Keeps definition order and any duplicates, which both matter to the comparisons made with it.
std::vector<int> fieldIds(const TTableDefinition& definition) {
  std::vector<int> ids;
  for (const TFieldDefinition& field : definition.getFields()) ids.push_back(field.getFieldId());
  return ids;
}

// Starts each test from a fresh registration, so that definitions registered by an earlier test do
// not decide the outcome.
class AdventureTableDefinitions : public ::testing::Test {
 protected:
  void SetUp() override {
    resetAdventureTableDefinitionsForTests();
    registerAdventureTableDefinitions();
  }
};

// Walks the expected tables, not the registered ones: a new table is checked only once it has a
// row in kTables.
TEST_F(AdventureTableDefinitions, EveryTableHasTheSchemasElementAndFieldsInOrder) {
  for (const TTableCase& expected : kTables) {
    SCOPED_TRACE("table " + std::to_string(expected.tableId));
    const TTableDefinition* definition =
        expected.tableId == -1 ? getGameRootDefinition() : getAdventureTableDefinition(expected.tableId);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->getTableId(), expected.tableId);
    EXPECT_EQ(definition->getElementId(), expected.objectElement);
    const std::vector<int> ids = fieldIds(*definition);
    // A set drops repeats, so a smaller size means a duplicate. The comparison below would miss
    // one that the expected list repeats as well.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "a field is listed twice";
    EXPECT_EQ(ids, parseIds(expected.fieldIds));
  }
}

// Compares addresses, not contents: pointers to a definition taken before a second registration
// must still be the registered ones afterwards. The last two checks tie the registry to the
// definitions that the screen and game table functions return.
TEST_F(AdventureTableDefinitions, RegisteringAgainHandsInTheSameDefinitions) {
  const TTableDefinition* screens = getAdventureTableDefinition(4);
  registerAdventureTableDefinitions();
  EXPECT_EQ(getAdventureTableDefinition(4), screens);
  EXPECT_EQ(screens, &getScreenTableDefinition());
  EXPECT_EQ(getGameRootDefinition(), &getGameTableDefinition());
}

// Spells out the same order as the root row of kTables without ranges, and reads the game
// definition directly, so it depends on neither parseIds nor the registration.
TEST(GameDefinition, FieldsAreInTheirWrittenOrder) {
  const std::vector<int> expected = {
      320, 487, 78,  67,  68,  69,  70,  209, 71,  72,  299, 181, 308, 73,  74,  75,  76,  77,  165, 174,
      180, 193, 194, 184, 196, 197, 253, 254, 255, 256, 268, 318, 287, 312, 319, 322, 323, 324, 325, 327,
      328, 329, 330, 331, 335, 336, 390, 398, 497, 498, 499, 418, 419, 420, 421, 422, 423, 424, 425, 426,
      427, 428, 429, 430, 431, 432, 433, 434, 435, 436, 506, 437, 511, 512, 513, 515, 528, 529};
  // Guards the literal above: adding a field means changing this count as well as the list.
  ASSERT_EQ(expected.size(), 78u);
  EXPECT_EQ(fieldIds(getGameTableDefinition()), expected);
}

// The ids a definition stores in one kind of file, save games for true and game files for false,
// at one data version. The result is a set, so order is not checked through it.
std::set<int> storedFields(const TTableDefinition& definition, bool savegame, int version) {
  std::set<int> ids;
  for (const TFieldDefinition& field : definition.getFields()) {
    if (field.isStored(savegame, version)) ids.insert(field.getFieldId());
  }
  return ids;
}

// For game files only samples are checked, some absent and some present; for save games the whole
// set must match, so a field newly stored there fails the test until it is listed.
TEST(GameDefinition, CurrentFilesCarryOnlyTheFieldsOfTheirKind) {
  const TTableDefinition& game = getGameTableDefinition();
  const std::set<int> inGameFile = storedFields(game, false, 57);
  for (int gone : {kElemCurrentFont, kElemGameDialogScrollUp, kElemComments, kElemStandardCommand, kElemSaveGameName, kElemGameCurrentPerson}) {
    EXPECT_EQ(inGameFile.count(gone), 0u) << gone;
  }
  for (int kept : {kElemGameId, kElemWindowResolution, kElemGameFadeDelay, kElemGameFadeEffect, kElemGameExecuteActionsDuringDialog}) {
    EXPECT_EQ(inGameFile.count(kept), 1u) << kept;
  }

  std::set<int> expectedInSave = {kElemSaveGameName, kElemSceneBrightness, kElemGameScrollCenterPerson, kElemGameHiddenDialog,
                                  kElemGameFadeDelay, kElemGameFadeEffect};
  // Takes every number between the two ids, so it relies on the enumeration having no unrelated id
  // in that span.
  for (int id = kElemGameCurrentPerson; id <= kElemGameSavedObject; ++id) expectedInSave.insert(id);
  EXPECT_EQ(storedFields(game, true, 57), expectedInSave);
  // Older save games still carry the flag that later went away.
  EXPECT_EQ(storedFields(game, true, 46).count(kElemGameObjectSaved), 1u);
}

// Whole tables have a file kind and a version range too. Where a range begins, the versions on
// both sides are tested: 42 and 43 for the screens in save games, 25 and 26 for table 21 in game
// files.
TEST(TableStorage, SaveTablesAreSkippedInGameFilesAndScreensSplitMenus) {
  resetAdventureTableDefinitionsForTests();
  registerAdventureTableDefinitions();
  for (int saveTable : {24, 25, 26}) {
    const TTableDefinition& definition = *getAdventureTableDefinition(saveTable);
    EXPECT_FALSE(definition.isStored(false, 57)) << saveTable;
    EXPECT_TRUE(definition.isStored(true, 57)) << saveTable;
  }
  // Game-only tables are not in save games; the screens from version 43 on.
  EXPECT_FALSE(getAdventureTableDefinition(7)->isStored(true, 57));
  EXPECT_FALSE(getAdventureTableDefinition(4)->isStored(true, 42));
  EXPECT_TRUE(getAdventureTableDefinition(4)->isStored(true, 43));
  EXPECT_FALSE(getAdventureTableDefinition(21)->isStored(false, 25));
  EXPECT_TRUE(getAdventureTableDefinition(21)->isStored(false, 26));
  // The screens name their menu field as the split field; table 0 has none and answers -1.
  EXPECT_EQ(getAdventureTableDefinition(4)->getSplitField(), kElemScreenMenu);
  EXPECT_EQ(getAdventureTableDefinition(0)->getSplitField(), -1);
}

// Tests single fields at the edges of their version ranges, separately for game files and save
// games, since one field can have a different range in each.
TEST(TableStorage, FieldRangesFollowTheDataVersions) {
  resetAdventureTableDefinitionsForTests();
  registerAdventureTableDefinitions();
  const TTableDefinition& persons = *getAdventureTableDefinition(0);
  const auto stored = [&persons](int id, bool savegame, int version) {
    return storedFields(persons, savegame, version).count(id) == 1;
  };
  // Game files hold the speed at version 22 but at neither neighbour, so an edge that is off by
  // one in either direction shows.
  EXPECT_TRUE(stored(kElemPersonSpeed, false, 22));
  EXPECT_FALSE(stored(kElemPersonSpeed, false, 23));
  EXPECT_FALSE(stored(kElemPersonSpeed, false, 21));
  EXPECT_TRUE(stored(kElemPersonWalkingSound, true, 10));
  EXPECT_FALSE(stored(kElemPersonName, true, 57));
  // The alpha enters save games at version 47 and is absent from a current game file, so the two
  // kinds cannot share one range.
  EXPECT_FALSE(stored(kElemPersonAlpha, true, 46));
  EXPECT_TRUE(stored(kElemPersonAlpha, true, 47));
  EXPECT_FALSE(stored(kElemPersonAlpha, false, 57));
  EXPECT_TRUE(stored(kElemPersonScaleFactor, false, 52));
  EXPECT_TRUE(stored(kElemPersonScaleFactor, true, 52));
  // The only condition state a save game holds is the variable's value.
  EXPECT_EQ(storedFields(*getAdventureTableDefinition(10), true, 57), std::set<int>{kElemConditionInitialValue});
  // A choice's availability starts true and lives in save games only.
  const std::set<int> dialogPartSave = storedFields(*getAdventureTableDefinition(12), true, 57);
  EXPECT_EQ(dialogPartSave, std::set<int>{kElemDialogPartAvailable});
  EXPECT_EQ(storedFields(*getAdventureTableDefinition(12), false, 57).count(kElemDialogPartAvailable), 0u);
  // The saved field changes with the version: kElemValueCurrent at 40, kElemValueInt at 43. Both
  // sets are compared whole, so storing the two together would fail.
  const std::set<int> valueSave = storedFields(*getAdventureTableDefinition(20), true, 40);
  EXPECT_EQ(valueSave, std::set<int>{kElemValueCurrent});
  EXPECT_EQ(storedFields(*getAdventureTableDefinition(20), true, 43), std::set<int>{kElemValueInt});
}

}  // namespace
