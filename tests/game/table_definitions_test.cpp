#include <gtest/gtest.h>

#include <algorithm>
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

struct TTableCase {
  int tableId;
  int objectElement;
  const char* fieldIds;  // ascending ids and ranges, as the schema lists them
};

// Every table's object element and the ids of its fields.
const TTableCase kTables[] = {
    {-1, 66,
     "67-78, 165, 174, 180-181, 184, 193-194, 196-197, 209, 253-256, 268, 287, 299, 308, 312, 318-320, 322-325, "
     "327-331, 335-336, 390, 398, 418-437, 487, 497-499, 506, 511-513, 515, 528-529"},
    {21, 302, "303-307, 321"},
    {0, 98, "99-101, 195, 221-233, 261, 281, 284, 406-414, 452-470, 501-505, 514, 516, 531"},
    {1, 87, "88-90, 188, 248-249, 251-252, 264, 269-270, 274-275, 338-339, 402-403"},
    {2, 102, "103-107, 179, 245-247, 262-263, 286, 292-293, 332, 337, 404-405, 493-496, 517"},
    {3, 91, "92-93, 198-200, 490"},
    {4, 79, "80-86, 168, 182-183, 186, 242-243, 265-266, 272-273, 280, 282, 285, 290, 298, 313-315, 391, 500, 518"},
    {5, 94, "95-97"},
    {6, 113, "114-127, 167, 170-172, 201-202, 279, 283, 289, 291, 300, 309, 311, 334, 417, 488-489"},
    {7, 108, "109-112"},
    {8, 128, "129-131, 192, 240-241"},
    {9, 132, "133-141, 173, 185, 234-235, 288, 294, 310, 316-317, 526"},
    {10, 142, "143-150"},
    {11, 151, "152"},
    {12, 153, "154-156, 169, 236-239, 267, 415-416"},
    {13, 157, "158, 187"},
    {14, 159, "160-164, 166, 203"},
    {15, 176, "177-178, 189-191"},
    {16, 213, "214, 507"},
    {17, 216, "217-220, 271, 333"},
    {18, 211, ""},
    {19, 205, "206-208"},
    {20, 277, "278, 295-297, 326"},
    {22, 341, "342-389, 393-395"},
    {23, 400, "392, 396-397, 401"},
    {24, 481, "35, 471-480"},
    {25, 483, "35, 438-442"},
    {26, 485, "35, 443-451, 491-492, 527, 530"},
    {27, 508, "509-510"},
    {28, 520, "521-525"},
};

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

std::vector<int> fieldIds(const TTableDefinition& definition) {
  std::vector<int> ids;
  for (const TFieldDefinition& field : definition.getFields()) ids.push_back(field.getFieldId());
  return ids;
}

class AdventureTableDefinitions : public ::testing::Test {
 protected:
  void SetUp() override {
    resetAdventureTableDefinitionsForTests();
    registerAdventureTableDefinitions();
  }
};

TEST_F(AdventureTableDefinitions, EveryTableHasTheSchemasElementAndFields) {
  for (const TTableCase& expected : kTables) {
    SCOPED_TRACE("table " + std::to_string(expected.tableId));
    const TTableDefinition* definition =
        expected.tableId == -1 ? getGameRootDefinition() : getAdventureTableDefinition(expected.tableId);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->getTableId(), expected.tableId);
    EXPECT_EQ(definition->getElementId(), expected.objectElement);
    std::vector<int> ids = fieldIds(*definition);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "a field is listed twice";
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, parseIds(expected.fieldIds));
  }
}

TEST_F(AdventureTableDefinitions, RegisteringAgainHandsInTheSameDefinitions) {
  const TTableDefinition* screens = getAdventureTableDefinition(4);
  registerAdventureTableDefinitions();
  EXPECT_EQ(getAdventureTableDefinition(4), screens);
  EXPECT_EQ(screens, &getScreenTableDefinition());
  EXPECT_EQ(getGameRootDefinition(), &getGameTableDefinition());
}

TEST(GameDefinition, FieldsAreInTheirWrittenOrder) {
  const std::vector<int> expected = {
      320, 487, 78,  67,  68,  69,  70,  209, 71,  72,  299, 181, 308, 73,  74,  75,  76,  77,  165, 174,
      180, 193, 194, 184, 196, 197, 253, 254, 255, 256, 268, 318, 287, 312, 319, 322, 323, 324, 325, 327,
      328, 329, 330, 331, 335, 336, 390, 398, 497, 498, 499, 418, 419, 420, 421, 422, 423, 424, 425, 426,
      427, 428, 429, 430, 431, 432, 433, 434, 435, 436, 506, 437, 511, 512, 513, 515, 528, 529};
  ASSERT_EQ(expected.size(), 78u);
  EXPECT_EQ(fieldIds(getGameTableDefinition()), expected);
}

std::set<int> storedFields(const TTableDefinition& definition, bool savegame, int version) {
  std::set<int> ids;
  for (const TFieldDefinition& field : definition.getFields()) {
    if (field.isStored(savegame, version)) ids.insert(field.getFieldId());
  }
  return ids;
}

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
  for (int id = kElemGameCurrentPerson; id <= kElemGameSavedObject; ++id) expectedInSave.insert(id);
  EXPECT_EQ(storedFields(game, true, 57), expectedInSave);
  // Older save games still carry the flag that later went away.
  EXPECT_EQ(storedFields(game, true, 46).count(kElemGameObjectSaved), 1u);
}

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
  EXPECT_EQ(getAdventureTableDefinition(4)->getSplitField(), kElemScreenMenu);
  EXPECT_EQ(getAdventureTableDefinition(0)->getSplitField(), -1);
}

TEST(TableStorage, FieldRangesFollowTheDataVersions) {
  resetAdventureTableDefinitionsForTests();
  registerAdventureTableDefinitions();
  const TTableDefinition& persons = *getAdventureTableDefinition(0);
  const auto stored = [&persons](int id, bool savegame, int version) {
    return storedFields(persons, savegame, version).count(id) == 1;
  };
  EXPECT_TRUE(stored(kElemPersonSpeed, false, 22));
  EXPECT_FALSE(stored(kElemPersonSpeed, false, 23));
  EXPECT_FALSE(stored(kElemPersonSpeed, false, 21));
  EXPECT_TRUE(stored(kElemPersonWalkingSound, true, 10));
  EXPECT_FALSE(stored(kElemPersonName, true, 57));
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
  const std::set<int> valueSave = storedFields(*getAdventureTableDefinition(20), true, 40);
  EXPECT_EQ(valueSave, std::set<int>{kElemValueCurrent});
  EXPECT_EQ(storedFields(*getAdventureTableDefinition(20), true, 43), std::set<int>{kElemValueInt});
}

}  // namespace
