// The demo game as committed in games/demo: current with its writer, read
// with the real table definitions from its project file and its archive,
// and written again byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/data/data_store.h"
#include "player/data/game_element_ids.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/composed_directory.h"
#include "player/files/xml_file.h"
#include "player/game/languages.h"
#include "player/game/table_ids.h"
#include "player/graphics/software_device.h"
#include "player/graphics/sprite.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/demo_game.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/game_file_loader.h"

namespace {

const std::string kDemo = DEMO_GAME_DIR;
const char* const kDemoFiles[] = {"demo.qdt",           "demo.qar",         "pictures/room.png",
                                  "pictures/loading.png", "pictures/loadingbar.png", "pictures/door.png",
                                  "pictures/lamp.png",    "pictures/menubutton.png", "pictures/hall.png",
                                  "pictures/halldoor.png", "pictures/menu.png",     "pictures/resume.png",
                                  "pictures/hero_front.png", "pictures/hero_front_walk1.png",
                                  "pictures/hero_front_walk2.png", "pictures/hero_back.png",
                                  "pictures/hero_back_walk1.png", "pictures/hero_back_walk2.png",
                                  "pictures/hero_left.png", "pictures/hero_left_walk1.png",
                                  "pictures/hero_left_walk2.png", "pictures/hero_right.png",
                                  "pictures/hero_right_walk1.png", "pictures/hero_right_walk2.png"};

class DemoGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TAdventureDefinitionsRegistered registered;
    setXMLWriteMode(true, true);
    gComposedDirectory.clear();
  }
  void TearDown() override {
    gComposedDirectory.clear();
    setXMLWriteMode(true, true);
    resetCurrentLanguageForTests();
  }

  // The demo's project file and pictures copied into the scratch folder.
  void copyDemo() {
    for (const char* name : kDemoFiles) folder.write(name, readWholeFile(kDemo + name));
  }

  TempFolder folder;
};

TDataHandle only(const TQuillardenAdventure& game, int tableId) {
  TDataList list;
  game.getObjects(tableId, list, true);
  return list.size() == 1 ? list.at(0) : TDataHandle();
}

TDataHandle named(const TQuillardenAdventure& game, int tableId, const std::string& name) {
  TDataList list;
  game.getObjects(tableId, list, true);
  for (const TDataListEntry& entry : list.entries()) {
    if (entry.handle.getName() == name) return entry.handle;
  }
  return TDataHandle();
}

}  // namespace

TEST_F(DemoGameTest, CommittedFilesAreWhatTheWriterMakes) {
  ASSERT_TRUE(buildDemoGame(folder.path()));
  for (const char* name : kDemoFiles) {
    EXPECT_EQ(folder.read(name), readWholeFile(kDemo + name)) << name << " is stale: run tools/make_demo";
  }
  // The archive's entries were staged beside it and are gone.
  EXPECT_FALSE(folder.exists("game.dat"));
  EXPECT_FALSE(folder.exists("load.dat"));
}

TEST_F(DemoGameTest, ProjectFileLoadsWithItsObjectsLinksAndParents) {
  LogCapture log;
  TQuillardenAdventure game;
  ASSERT_TRUE(loadGameAsPlayer(game, kDemo + "demo.qdt")) << log.all();
  // No link failed to resolve, no upgrade ran.
  EXPECT_EQ(log.all(), "");

  const std::pair<int, int> counts[] = {
      {table::kLoadings, 1}, {table::kPersons, 1},     {table::kScreens, 3},      {table::kObjects, 6},
      {table::kActions, 5},  {table::kActionParts, 26}, {table::kAnimations, 4},   {table::kSprites, 7},
      {table::kTexts, 9},    {table::kOutfits, 1},     {table::kLanguages, 1},    {table::kTextLanguages, 8},
      {table::kValues, 3},   {table::kConditions, 3},  {table::kBags, 0},         {table::kTextsSave, 0},
      {table::kAnimationFrames, 0}, {table::kPoints, 6}};
  for (const auto& [tableId, count] : counts) EXPECT_EQ(game.getObjectCount(tableId), count) << "table " << tableId;

  const TDataHandle& root = game.getRoot();
  EXPECT_EQ(root.getName(), "Demo");
  EXPECT_EQ(root.getPoint(kElemWindowResolution), TPoint(640, 480));
  EXPECT_EQ(root.getInt(kElemGameHoldTime), 500);
  EXPECT_EQ(root.getInt(kElemGameFadeDelay), 400);
  EXPECT_EQ(root.getString(kElemGameId), "20240601");

  const TDataHandle english = only(game, table::kLanguages);
  EXPECT_EQ(english.getName(), "English");
  EXPECT_EQ(root.getLinkTarget(kElemGameStandardLanguage), english);
  EXPECT_EQ(english.getParent(), root);
  EXPECT_EQ(english.getParentField(), kElemGameLanguages);

  const TDataHandle room = named(game, table::kScreens, "Room");
  EXPECT_EQ(room.getName(), "Room");
  EXPECT_EQ(root.getLinkTarget(kElemFirstScreen), room);
  EXPECT_EQ(room.getParent(), root);
  EXPECT_EQ(room.getParentField(), kElemScreenLinks);
  const TNamedSprite& background = room.getNamedSprite(kElemScreenSprite);
  EXPECT_EQ(background.getPath().getFullText(), kDemo + "pictures/room.png");
  EXPECT_EQ(background.getRect(), TRect(0, 0, 639, 479));

  // The room's door changes to the hall with a fade, the hall's door back;
  // the menu screen is a menu with three savegame areas.
  const TDataHandle hall = named(game, table::kScreens, "Hall");
  const TDataHandle menu = named(game, table::kScreens, "Menu");
  EXPECT_FALSE(hall.getBool(kElemScreenMenu));
  EXPECT_TRUE(menu.getBool(kElemScreenMenu));
  EXPECT_EQ(menu.getListSize(kElemScreenSavegameAreas), 3);
  const struct {
    const char* object;
    const TDataHandle& screen;
    const TDataHandle& target;
    int fade;
  } exits[] = {{"Door", room, hall, 1}, {"HallDoor", hall, room, 1}, {"MenuButton", room, menu, 0},
               {"Resume", menu, room, 0}};
  for (const auto& exit : exits) {
    const TDataHandle object = named(game, table::kObjects, exit.object);
    EXPECT_EQ(object.getParent(), exit.screen) << exit.object;
    EXPECT_FALSE(object.getLinkTarget(kElemObjectSprite).getNamedSprite(kElemSpriteSprite).isEmpty()) << exit.object;
    EXPECT_EQ(object.getListSize(kElemObjectPolygon), 4) << exit.object;
    TDataList actions;
    ASSERT_TRUE(object.getLinks(kElemObjectActions, kSortByOrder, actions)) << exit.object;
    EXPECT_EQ(actions.at(0).getInt(kElemActionExecutionType), 7) << exit.object;
    TDataList changes;
    ASSERT_TRUE(actions.at(0).getLinks(kElemActionActionParts, kSortByOrder, changes)) << exit.object;
    EXPECT_EQ(changes.at(0).getInt(kElemActionPartCommand), 46) << exit.object;
    EXPECT_EQ(changes.at(0).getLinkTarget(kElemActionPartLink), exit.target) << exit.object;
    EXPECT_EQ(changes.at(0).getInt(kElemActionPartInt), exit.fade) << exit.object;
  }

  const TDataHandle hero = only(game, table::kPersons);
  EXPECT_EQ(hero.getName(), "Hero");
  EXPECT_EQ(root.getLinkTarget(kElemGameFirstPerson), hero);
  const TDataHandle start = hero.getLinkTarget(kElemPersonStartObject);
  EXPECT_EQ(start.getName(), "HeroStart");
  EXPECT_EQ(start.getParent(), room);
  EXPECT_EQ(start.getParentField(), kElemScreenObjects);
  EXPECT_EQ(start.getPoint(kElemObjectPosition), TPoint(100, 400));
  EXPECT_EQ(start.getInt(kElemObjectDirection), 270);

  // The hero's outfit: per direction, in ascending angles, a standing
  // picture and two walk frames keyed at their top-left pixel, the foot
  // point between the feet.
  const TDataHandle outfit = hero.getLinkTarget(kElemPersonCurrentOutfit);
  EXPECT_EQ(outfit.getName(), "HeroOutfit");
  TDataList walks;
  ASSERT_TRUE(outfit.getLinks(kElemOutfitWalkAnimations, kSortByOrder, walks));
  const std::pair<const char*, int> directions[] = {{"right", 0}, {"back", 90}, {"left", 180}, {"front", 270}};
  ASSERT_EQ(walks.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    const TDataHandle& walk = walks.at(k);
    const std::string name = directions[k].first;
    EXPECT_EQ(walk.getInt(kElemAnimationDirection), directions[k].second) << name;
    EXPECT_EQ(walk.getPoint(kElemAnimationCenter), TPoint(24, 95)) << name;
    EXPECT_EQ(walk.getInt(kElemAnimationPause), 150) << name;
    const TNamedSprite& standing = walk.getNamedSprite(kElemAnimationStandingSprite);
    EXPECT_EQ(standing.getPath().getFullText(), kDemo + "pictures/hero_" + name + ".png");
    EXPECT_EQ(standing.getTransparent(), TPoint(0, 0)) << name;
    std::vector<TNamedSprite> frames;
    ASSERT_EQ(walk.getNamedSpriteList(kElemAnimationSprites, frames), 2) << name;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(frames[i].getPath().getFullText(), kDemo + "pictures/hero_" + name + "_walk" +
                                                       std::to_string(i + 1) + ".png");
      EXPECT_EQ(frames[i].getRect(), TRect(0, 0, 47, 95)) << name;
    }
  }

  // The room's floor: its border and the crate's, and six way points, each
  // linked both ways to its neighbours round the crate.
  std::vector<TPoint> borders;
  ASSERT_EQ(room.getPointList(kElemScreenBorderPoints, borders), 9);
  EXPECT_EQ(borders[4], TPoint(-10000, -10000));
  EXPECT_EQ(borders[5], TPoint(250, 370));
  TDataList points;
  ASSERT_TRUE(room.getLinks(kElemScreenPoints, kSortByOrder, points));
  ASSERT_EQ(points.size(), 6u);
  EXPECT_EQ(points.at(0).getPoint(kElemPointPosition), start.getPoint(kElemObjectPosition));
  EXPECT_EQ(points.at(0).getInt(kElemPointSize), 100);
  for (const TDataListEntry& point : points.entries()) {
    TDataList neighbours;
    ASSERT_TRUE(point.handle.getLinks(kElemPointRelations, kSortByOrder, neighbours));
    EXPECT_EQ(neighbours.size(), 2u);
    for (const TDataListEntry& neighbour : neighbours.entries()) {
      TDataList back;
      ASSERT_TRUE(neighbour.handle.getLinks(kElemPointRelations, kSortByOrder, back));
      EXPECT_TRUE(back.find(point.handle));
    }
  }

  setCurrentLanguage(english);
  EXPECT_EQ(getLanguageText(hero.getLinkTarget(kElemPersonName)), "Hero");
  const TDataHandle action = root.getLinkTarget(kElemGameStartAction);
  EXPECT_EQ(action.getName(), "Start");
  EXPECT_EQ(action.getParent(), root);
  TDataList parts;
  ASSERT_TRUE(action.getLinks(kElemActionActionParts, kSortByOrder, parts));
  // What the start action does is run by the interpreter's tests; here its
  // lines and its end.
  ASSERT_EQ(parts.size(), 22u);
  EXPECT_EQ(parts.at(21).getInt(kElemActionPartCommand), 55);
  const char* const lines[] = {"Welcome to Quillarden.", "This is the demo game."};
  for (size_t i = 0; i < 2; ++i) {
    const TDataHandle& part = parts.at(19 + i);
    EXPECT_EQ(part.getParent(), action);
    EXPECT_EQ(part.getInt(kElemActionPartCommand), 23);
    EXPECT_EQ(part.getLinkTarget(kElemActionPartAltLink), hero);
    const TDataHandle text = part.getLinkTarget(kElemActionPartLink);
    EXPECT_EQ(text.getParent(), part);
    EXPECT_EQ(getLanguageText(text), lines[i]);
  }

  // The background picture is there and decodes at its size.
  TGraphicsSoftware device;
  gGraphicsDevice = &device;
  TSprite picture{background};
  EXPECT_TRUE(picture.ensureLoaded());
  EXPECT_EQ(picture.getImageBuffer().width, 640);
  EXPECT_EQ(picture.getImageBuffer().height, 480);
  gGraphicsDevice = nullptr;
}

TEST_F(DemoGameTest, WrittenAgainItReadsBackIdentical) {
  copyDemo();
  const std::string original = folder.read("demo.qdt");
  {
    TQuillardenAdventure game;
    ASSERT_TRUE(loadGameAsPlayer(game, folder.file("demo.qdt")));
    // The loader leaves the writer at names, as the file was written.
    ASSERT_TRUE(game.store().saveGameData(folder.file("again.qdt"), ""));
    EXPECT_EQ(folder.read("again.qdt"), original);

    // Written with bare ids and read again, it is still the same game.
    setXMLWriteMode(false, true);
    ASSERT_TRUE(game.store().saveGameData(folder.file("ids.qdt"), ""));
  }
  EXPECT_EQ(folder.read("ids.qdt").find("Screens"), std::string::npos);
  TQuillardenAdventure fromIds;
  ASSERT_TRUE(loadGameAsPlayer(fromIds, folder.file("ids.qdt")));
  ASSERT_TRUE(fromIds.store().saveGameData(folder.file("names.qdt"), ""));
  EXPECT_EQ(folder.read("names.qdt"), original);
}

TEST_F(DemoGameTest, ArchiveHoldsTheSameGameAndItsLoadData) {
  LogCapture log;
  TQuillardenAdventure fromArchive;
  ASSERT_TRUE(loadGameAsPlayer(fromArchive, kDemo + "demo.qar")) << log.all();
  TQuillardenAdventure fromProject;
  ASSERT_TRUE(loadGameAsPlayer(fromProject, kDemo + "demo.qdt"));
  // Written into one folder, both give the same bytes: the same objects,
  // and paths that lead to the same pictures.
  ASSERT_TRUE(fromArchive.store().saveGameData(folder.file("a.qdt"), ""));
  ASSERT_TRUE(fromProject.store().saveGameData(folder.file("p.qdt"), ""));
  EXPECT_EQ(folder.read("a.qdt"), folder.read("p.qdt"));

  // "load.dat": the window size and the loading screen, nothing else.
  TQuillardenAdventure loadData;
  ASSERT_TRUE(loadLoadDataAsPlayer(loadData, kDemo + "demo.qar")) << log.all();
  const TDataHandle& root = loadData.getRoot();
  EXPECT_EQ(root.getPoint(kElemWindowResolution), TPoint(640, 480));
  const TDataHandle loading = root.getLinkTarget(kElemGameLoading);
  EXPECT_EQ(loading.getNamedSprite(kElemLoadingSprite).getPath().getFullText(), kDemo + "pictures/loading.png");
  const TNamedSprite& bar = loading.getLinkTarget(kElemLoadingStatusSpriteLink).getNamedSprite(kElemSpriteSprite);
  EXPECT_EQ(bar.getRect(), TRect(0, 0, 204, 11));
  EXPECT_EQ(bar.getPosition(), TPoint(57, 90));
  EXPECT_EQ(loadData.getObjectCount(table::kScreens), 0);
  EXPECT_EQ(loadData.getObjectCount(table::kPersons), 0);

  // A project file has no load.dat.
  TQuillardenAdventure none;
  EXPECT_FALSE(loadLoadDataAsPlayer(none, kDemo + "demo.qdt"));
}
