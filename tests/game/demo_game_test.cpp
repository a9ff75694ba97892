// The demo game as committed in games/demo: current with its writer, read
// with the real table definitions from its project file and its archive,
// and written again byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/data/data_store.h"
#include "player/data/game_element_ids.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/composed_directory.h"
#include "player/files/key_settings.h"
#include "player/files/mmio_file.h"
#include "player/files/xml_file.h"
#include "player/game/font.h"
#include "player/game/languages.h"
#include "player/game/table_ids.h"
#include "player/graphics/software_device.h"
#include "player/graphics/sprite.h"
#include "player/platform/video_source.h"
#include "player/scene/way_system.h"
#include "tests/game/game_test_support.h"
#include "tests/graphics/image_files.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/demo_cutscene.h"
#include "tools/gamebuilder/demo_game.h"
#include "tools/gamebuilder/demo_intro.h"
#include "tools/gamebuilder/demo_saves.h"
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
                                  "pictures/hero_right_walk1.png", "pictures/hero_right_walk2.png",
                                  "pictures/interface.png", "pictures/inventory.png", "pictures/look.png",
                                  "pictures/look_selected.png", "pictures/use.png", "pictures/use_selected.png",
                                  "pictures/scroll_back.png", "pictures/scroll_forward.png", "pictures/key.png",
                                  "pictures/apple.png", "pictures/gem.png", "pictures/lamp_frame1.png",
                                  "pictures/lamp_frame2.png", "pictures/lamp_frame3.png", "pictures/lamp_frame4.png",
                                  "pictures/opendoor.png", "pictures/quit.png", "pictures/crowbar.png",
                                  "pictures/cursor_look.png", "pictures/cursor_look_active.png",
                                  "pictures/cursor_use.png", "pictures/cursor_use_active.png", "sounds/crackle.wav",
                                  "pictures/save.png", "pictures/load.png", "pictures/post.png", "pictures/crate.png",
                                  "pictures/font_caption.png", "pictures/area_chosen.png"};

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

// The objects of a link list in their order.
std::vector<TDataHandle> linked(const TDataHandle& holder, int field) {
  TDataList list;
  holder.getLinks(field, kSortByOrder, list);
  std::vector<TDataHandle> handles;
  for (const TDataListEntry& entry : list.entries()) handles.push_back(entry.handle);
  return handles;
}

bool overlap(const TRect& a, const TRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool inside(const TRect& inner, const TRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Where the picture stands: its position and size.
TRect placeOf(const TMotiv& picture) {
  const TPoint& at = picture.getPosition();
  return TRect(at.x, at.y, at.x + picture.getWidth() - 1, at.y + picture.getHeight() - 1);
}

// The picture decodes, on the software device, at the size the data gives.
::testing::AssertionResult decodesAtItsSize(const TNamedSprite& picture) {
  TGraphicsSoftware device;
  TGraphics* previous = gGraphicsDevice;
  gGraphicsDevice = &device;
  TSprite sprite{picture};
  const bool loaded = sprite.ensureLoaded();
  const int width = sprite.getImageBuffer().width;
  const int height = sprite.getImageBuffer().height;
  gGraphicsDevice = previous;
  if (!loaded) return ::testing::AssertionFailure() << picture.getPath().getFullText() << " does not load";
  if (width != picture.getWidth() || height != picture.getHeight()) {
    return ::testing::AssertionFailure() << picture.getPath().getFullText() << " is " << width << "x" << height;
  }
  return ::testing::AssertionSuccess();
}

// A RIFF WAVE file's format and samples, as a reader walking its chunks
// finds them.
struct TWave {
  bool valid = false;
  int format = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<int16_t> samples;
};

uint32_t little(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

TWave readWave(const std::string& bytes) {
  TWave wave;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wave;
  if (little(bytes, 4, 4) != bytes.size() - 8) return wave;
  bool format = false;
  bool data = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string tag = bytes.substr(at, 4);
    const size_t size = little(bytes, at + 4, 4);
    const size_t body = at + 8;
    if (body + size > bytes.size()) return wave;
    if (tag == "fmt " && size >= 16) {
      wave.format = static_cast<int>(little(bytes, body, 2));
      wave.channels = static_cast<int>(little(bytes, body + 2, 2));
      wave.rate = static_cast<int>(little(bytes, body + 4, 4));
      wave.bits = static_cast<int>(little(bytes, body + 14, 2));
      format = true;
    } else if (tag == "data") {
      for (size_t i = 0; i + 1 < size; i += 2) wave.samples.push_back(static_cast<int16_t>(little(bytes, body + i, 2)));
      data = true;
    }
    at = body + size + (size & 1);
  }
  wave.valid = format && data;
  return wave;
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
      {table::kLoadings, 1}, {table::kPersons, 1},     {table::kScreens, 4},      {table::kObjects, 41},
      {table::kActions, 22}, {table::kActionParts, 71}, {table::kAnimations, 5},   {table::kSprites, 42},
      {table::kTexts, 44},   {table::kOutfits, 1},     {table::kLanguages, 1},    {table::kTextLanguages, 43},
      {table::kValues, 4},   {table::kConditions, 9},  {table::kBags, 2},         {table::kButtons, 8},
      {table::kTextsSave, 0}, {table::kAnimationFrames, 1}, {table::kPoints, 49}, {table::kCursors, 2},
      {table::kFonts, 3},    {table::kDialogs, 2},     {table::kDialogParts, 5}};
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
  // Twice the window's width, all of it scrollable.
  EXPECT_EQ(background.getRect(), TRect(0, 0, 1279, 479));
  EXPECT_EQ(room.getRect(kElemScreenScrollableArea), TRect(0, 0, 1280, 480));

  // The menu screen is a menu with three savegame areas; its button in the
  // room and its way back change the screen at a click.
  const TDataHandle hall = named(game, table::kScreens, "Hall");
  const TDataHandle forge = named(game, table::kScreens, "Forge");
  const TDataHandle menu = named(game, table::kScreens, "Menu");
  const TDataHandle hero = only(game, table::kPersons);
  EXPECT_FALSE(hall.getBool(kElemScreenMenu));
  EXPECT_TRUE(menu.getBool(kElemScreenMenu));
  EXPECT_EQ(menu.getListSize(kElemScreenSavegameAreas), 3);
  const struct {
    const char* object;
    const TDataHandle& screen;
    const TDataHandle& target;
    int fade;
    int type;
  } exits[] = {{"MenuButton", room, menu, 0, 7}, {"Resume", menu, room, 0, 7}};
  for (const auto& exit : exits) {
    const TDataHandle object = named(game, table::kObjects, exit.object);
    EXPECT_EQ(object.getParent(), exit.screen) << exit.object;
    EXPECT_FALSE(object.getLinkTarget(kElemObjectSprite).getNamedSprite(kElemSpriteSprite).isEmpty()) << exit.object;
    EXPECT_EQ(object.getListSize(kElemObjectPolygon), 4) << exit.object;
    TDataList actions;
    ASSERT_TRUE(object.getLinks(kElemObjectActions, kSortByOrder, actions)) << exit.object;
    EXPECT_EQ(actions.at(0).getInt(kElemActionExecutionType), exit.type) << exit.object;
    // The change is the action's last part (opening the menu first puts
    // out the frames of its savegame areas).
    TDataList parts;
    ASSERT_TRUE(actions.at(0).getLinks(kElemActionActionParts, kSortByOrder, parts)) << exit.object;
    const TDataHandle change = parts.at(parts.size() - 1);
    EXPECT_EQ(change.getInt(kElemActionPartCommand), 46) << exit.object;
    EXPECT_EQ(change.getLinkTarget(kElemActionPartLink), exit.target) << exit.object;
    EXPECT_EQ(change.getInt(kElemActionPartInt), exit.fade) << exit.object;
  }
  // The doors and the ways between the hall and the forge take the hero
  // along, with a fade: the screen of the entrance they name shows with
  // the hero standing at the entrance, facing away from it.  The room's
  // open door does so once the hero has got there, the others at a click.
  const struct {
    const char* object;
    const TDataHandle& screen;
    const char* entrance;
    const TDataHandle& target;
    int type;
  } ways[] = {{"OpenDoor", room, "HallDoor", hall, 8},
              {"HallDoor", hall, "OpenDoor", room, 7},
              {"ToForge", hall, "ToHall", forge, 7},
              {"ToHall", forge, "ToForge", hall, 7}};
  for (const auto& way : ways) {
    const TDataHandle object = named(game, table::kObjects, way.object);
    EXPECT_EQ(object.getParent(), way.screen) << way.object;
    EXPECT_EQ(object.getListSize(kElemObjectPolygon), 4) << way.object;
    const std::vector<TDataHandle> actions = linked(object, kElemObjectActions);
    ASSERT_FALSE(actions.empty()) << way.object;
    EXPECT_EQ(actions[0].getInt(kElemActionExecutionType), way.type) << way.object;
    const std::vector<TDataHandle> parts = linked(actions[0], kElemActionActionParts);
    ASSERT_FALSE(parts.empty()) << way.object;
    EXPECT_EQ(parts[0].getInt(kElemActionPartCommand), 10) << way.object;
    EXPECT_EQ(parts[0].getLinkTarget(kElemActionPartAltLink), hero) << way.object;
    EXPECT_EQ(parts[0].getInt(kElemActionPartInt), 1) << way.object;
    const TDataHandle entrance = parts[0].getLinkTarget(kElemActionPartLink);
    EXPECT_EQ(entrance.getName(), way.entrance) << way.object;
    EXPECT_EQ(entrance.getParent(), way.target) << way.object;
    // Inside the window, facing along one of the hero's four directions.
    const TPoint at = entrance.getPoint(kElemObjectPosition);
    EXPECT_TRUE(inside(TRect(at.x, at.y, at.x, at.y), TRect(0, 0, 639, 479))) << way.entrance;
    const int facing = entrance.getInt(kElemObjectDirection);
    EXPECT_TRUE(facing == 0 || facing == 90 || facing == 180 || facing == 270) << way.entrance << " " << facing;
  }
  // The room draws the objects of its list last first, and a person among
  // them by depth: every picture in the list is in front of those after it.
  // The crate is among them, drawn by its foot line: its depth is its
  // picture's bottom row, inside the walk border round its foot.  Like a
  // post it has no border and no name of its own.
  int front = INT32_MAX;
  bool crateSeen = false;
  for (const TDataHandle& object : linked(room, kElemScreenObjects)) {
    const TNamedSprite& picture = object.getLinkTarget(kElemObjectSprite).getNamedSprite(kElemSpriteSprite);
    if (picture.isEmpty()) continue;
    EXPECT_LE(object.getInt(kElemObjectCenter), front) << object.getName();
    front = object.getInt(kElemObjectCenter);
    if (object.getName() != "Crate") continue;
    crateSeen = true;
    const TRect shown = placeOf(picture);
    EXPECT_EQ(shown, TRect(270, 286, 376, 410));
    EXPECT_EQ(object.getInt(kElemObjectCenter), shown.bottom);
    EXPECT_EQ(object.getListSize(kElemObjectPolygon), 0);
    EXPECT_TRUE(object.getLinkTarget(kElemObjectName).isEmpty());
    EXPECT_TRUE(object.getLinkTarget(kElemObjectCondition).isEmpty());
  }
  EXPECT_TRUE(crateSeen) << "no crate in the room";
  // So does the hall, its colonnade's posts in front of its other pictures.
  // A post is drawn by its foot line: its depth is its picture's bottom row,
  // the front edge of its foot's walk border, which the picture spans.  It
  // has no border of its own: the pointer passes through it to the floor.
  // The first post stands clear of the door.
  std::vector<std::vector<TPoint>> hallBorders(1);
  std::vector<TPoint> hallBorderPoints;
  hall.getPointList(kElemScreenBorderPoints, hallBorderPoints);
  for (const TPoint& point : hallBorderPoints) {
    if (point.x == -10000) {
      hallBorders.emplace_back();
    } else {
      hallBorders.back().push_back(point);
    }
  }
  ASSERT_EQ(hallBorders.size(), 15u);
  front = INT32_MAX;
  std::vector<TRect> posts;
  TRect hallDoorShown;
  for (const TDataHandle& object : linked(hall, kElemScreenObjects)) {
    const TNamedSprite& picture = object.getLinkTarget(kElemObjectSprite).getNamedSprite(kElemSpriteSprite);
    if (picture.isEmpty()) continue;
    EXPECT_LE(object.getInt(kElemObjectCenter), front) << object.getName();
    front = object.getInt(kElemObjectCenter);
    if (object.getName() == "HallDoor") hallDoorShown = placeOf(picture);
    if (object.getName().rfind("Post", 0) != 0) continue;
    const TRect shown = placeOf(picture);
    EXPECT_EQ(object.getInt(kElemObjectCenter), shown.bottom) << object.getName();
    EXPECT_EQ(object.getListSize(kElemObjectPolygon), 0) << object.getName();
    EXPECT_TRUE(object.getLinkTarget(kElemObjectCondition).isEmpty()) << object.getName();
    const std::vector<TPoint>& foot = hallBorders.at(posts.size() + 1);
    ASSERT_EQ(foot.size(), 4u);
    EXPECT_EQ(foot[2].y, shown.bottom) << object.getName();
    EXPECT_TRUE(inside(TRect(foot[0].x, foot[0].y, foot[2].x, foot[2].y), shown)) << object.getName();
    posts.push_back(shown);
  }
  ASSERT_EQ(posts.size(), 14u);
  for (const TRect& post : posts) EXPECT_FALSE(overlap(post, hallDoorShown)) << post.left;
  // The menu's other button ends the game at a click.
  const TDataHandle quit = named(game, table::kObjects, "Quit");
  EXPECT_EQ(quit.getParent(), menu);
  const std::vector<TDataHandle> ending = linked(quit, kElemObjectActions);
  ASSERT_EQ(ending.size(), 1u);
  EXPECT_EQ(ending[0].getInt(kElemActionExecutionType), 7);
  const std::vector<TDataHandle> quitting = linked(ending[0], kElemActionActionParts);
  ASSERT_EQ(quitting.size(), 1u);
  EXPECT_EQ(quitting[0].getInt(kElemActionPartCommand), 55);
  // The room's menu button keeps its place in the window as the camera
  // moves.
  const TDataHandle menuButton = named(game, table::kObjects, "MenuButton");
  EXPECT_EQ(menuButton.getInt(kElemScrollFactorX), 0);
  EXPECT_EQ(menuButton.getInt(kElemScrollFactorY), 0);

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

  // The hall's floor: its border and the feet of 14 posts in a row from the
  // door to the far side, and way points round each post above and below.
  // The way there goes over the posts' tops, the nearer of equals, and
  // straight on from the last.
  TWaySystem hallFloor;
  const TPoint hallDoor(80, 400);
  const TPoint farSide(570, 400);
  EXPECT_TRUE(hallFloor.placeOnScreen(hall, hallDoor, 0));
  EXPECT_EQ(hallFloor.getPoints().size(), 43u);
  EXPECT_TRUE(hallFloor.crossesBorder(hallDoor, farSide));
  ASSERT_TRUE(hallFloor.findWay(hallFloor.nearestPoint(farSide), hallDoor, farSide));
  const std::vector<TDataHandle>& overThePosts = hallFloor.getWay();
  ASSERT_EQ(overThePosts.size(), 28u);
  TPoint from = hallDoor;
  for (size_t i = 0; i < overThePosts.size(); ++i) {
    const TPoint at = overThePosts[i].getPoint(kElemPointPosition);
    EXPECT_EQ(at, TPoint(80 + 35 * static_cast<int>(i / 2) + (i % 2 ? 17 : 0), i % 2 ? 370 : 400)) << i;
    EXPECT_FALSE(hallFloor.crossesBorder(from, at)) << i;
    from = at;
  }
  EXPECT_FALSE(hallFloor.endsAtPoint());
  EXPECT_EQ(hallFloor.getDirectDestination(), farSide);
  EXPECT_FALSE(hallFloor.crossesBorder(from, farSide));

  setCurrentLanguage(english);
  EXPECT_EQ(getLanguageText(hero.getLinkTarget(kElemPersonName)), "Hero");
  const TDataHandle action = root.getLinkTarget(kElemGameStartAction);
  EXPECT_EQ(action.getName(), "Start");
  EXPECT_EQ(action.getParent(), root);
  TDataList parts;
  ASSERT_TRUE(action.getLinks(kElemActionActionParts, kSortByOrder, parts));
  // What the start action does is run by the interpreter's tests; here its
  // lines and its end, a wait that leaves the game to the player.
  ASSERT_EQ(parts.size(), 33u);
  EXPECT_EQ(parts.at(32).getInt(kElemActionPartCommand), 30);
  const char* const lines[] = {"Welcome to Quillarden.<p1500ms>Have a look around.<p1500ms>",
                               "This is the demo game.<pt>"};
  for (size_t i = 0; i < 2; ++i) {
    const TDataHandle& part = parts.at(24 + i);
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
  EXPECT_EQ(picture.getImageBuffer().width, 1280);
  EXPECT_EQ(picture.getImageBuffer().height, 480);
  gGraphicsDevice = nullptr;
}

// How white stands out from the colour (0xRRGGBB), as the web's
// accessibility guidelines reckon it: from 1 (not at all) to 21.
double contrastWithWhite(uint32_t colour) {
  const auto linear = [](uint32_t byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double luminance = 0.2126 * linear(colour >> 16 & 0xFF) + 0.7152 * linear(colour >> 8 & 0xFF) +
                           0.0722 * linear(colour & 0xFF);
  return 1.05 / (luminance + 0.05);
}

TEST_F(DemoGameTest, WhiteSpeechReadsAllOverTheHallAndItsPosts) {
  // The guidelines ask 4.5 to 1 of text: every pixel under the hero's
  // white lines in the hall, the background and the posts, gives that.
  const struct {
    const char* file;
    bool keyed;
  } pictures[] = {{"pictures/hall.png", false}, {"pictures/post.png", true}};
  for (const auto& [file, keyed] : pictures) {
    TPngContents picture;
    ASSERT_TRUE(readPngFile(kDemo + file, picture)) << file;
    double least = 21;
    uint32_t worst = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (keyed && picture.pixel(x, y) == picture.pixel(0, 0)) continue;
        const uint32_t colour = picture.pixel(x, y) & 0xFFFFFF;
        if (contrastWithWhite(colour) < least) {
          least = contrastWithWhite(colour);
          worst = colour;
        }
      }
    }
    EXPECT_GE(least, 4.5) << file << ": white on " << std::hex << worst;
  }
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

  // "load.dat": the window size, the loading screen, and for the setup
  // dialog the game's language and description; nothing else.
  TQuillardenAdventure loadData;
  ASSERT_TRUE(loadLoadDataAsPlayer(loadData, kDemo + "demo.qar")) << log.all();
  const TDataHandle& root = loadData.getRoot();
  EXPECT_EQ(root.getPoint(kElemWindowResolution), TPoint(640, 480));
  EXPECT_EQ(root.getString(kElemAbout), fromProject.getRoot().getString(kElemAbout));
  EXPECT_FALSE(root.getString(kElemAbout).empty());
  TDataList languages;
  root.getLinkList(kElemGameLanguages, languages);
  ASSERT_EQ(languages.entries().size(), 1u);
  EXPECT_EQ(languages.entries()[0].handle.getName(), "English");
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

TEST_F(DemoGameTest, HeroShowsItsCommandsAndItemsInTwoBagsClearOfTheFloor) {
  TQuillardenAdventure game;
  ASSERT_TRUE(loadGameAsPlayer(game, kDemo + "demo.qdt"));
  const TDataHandle& root = game.getRoot();
  const TDataHandle hero = only(game, table::kPersons);
  const TDataHandle commands = hero.getLinkTarget(kElemPersonCurrentInterface);
  const TDataHandle inventory = hero.getLinkTarget(kElemPersonCurrentInventory);
  ASSERT_EQ(commands.getName(), "HeroInterface");
  ASSERT_EQ(inventory.getName(), "HeroInventory");
  EXPECT_EQ(linked(root, kElemBagLinks), (std::vector<TDataHandle>{commands, inventory}));
  EXPECT_FALSE(commands.getBool(kElemBagInventory));
  EXPECT_TRUE(inventory.getBool(kElemBagInventory));

  // Each bag, by kind of button: 0 item slot, 1 scroll back, 2 scroll
  // forward, 3 command.
  const struct {
    const TDataHandle& bag;
    std::vector<std::pair<std::string, int>> buttons;
  } bags[] = {
      {commands, {{"Look", 3}, {"Use", 3}}},
      {inventory, {{"ScrollBack", 1}, {"Slot1", 0}, {"Slot2", 0}, {"Slot3", 0}, {"Slot4", 0}, {"ScrollForward", 2}}},
  };
  // The floor's top: a bag reaching below the top of a hero standing there
  // would hide part of the hero.
  std::vector<TPoint> borders;
  named(game, table::kScreens, "Room").getPointList(kElemScreenBorderPoints, borders);
  const std::vector<TPoint> floor(borders.begin(), std::find(borders.begin(), borders.end(), TPoint(-10000, -10000)));
  const int floorTop = boundingRect(floor).top;
  const TPoint window = root.getPoint(kElemWindowResolution);
  std::vector<TRect> placed;
  for (const auto& [bag, buttons] : bags) {
    const std::string name = bag.getName();
    // Placed at their offset, the game area left whole.
    EXPECT_EQ(bag.getInt(kElemBagDisplacement), 4) << name;
    const TNamedSprite& background = bag.getNamedSprite(kElemBagSprite);
    EXPECT_TRUE(decodesAtItsSize(background));
    const TPoint& offset = bag.getPoint(kElemBagOffset);
    const TRect onScreen(offset.x, offset.y, offset.x + background.getWidth() - 1,
                         offset.y + background.getHeight() - 1);
    EXPECT_TRUE(inside(onScreen, TRect(0, 0, window.x - 1, window.y - 1))) << name;
    EXPECT_LT(onScreen.bottom, floorTop - 96) << name;
    for (const TRect& other : placed) EXPECT_FALSE(overlap(onScreen, other)) << name;
    placed.push_back(onScreen);

    const std::vector<TDataHandle> records = linked(bag, kElemBagButtons);
    ASSERT_EQ(records.size(), buttons.size()) << name;
    std::vector<TRect> areas;
    for (size_t i = 0; i < records.size(); ++i) {
      const TDataHandle& button = records[i];
      ASSERT_EQ(button.getName(), buttons[i].first) << name;
      EXPECT_EQ(button.getParent(), bag);
      EXPECT_EQ(button.getInt(kElemButtonAction), buttons[i].second) << button.getName();
      std::vector<TPoint> polygon;
      ASSERT_EQ(button.getPointList(kElemButtonPolygon, polygon), 4) << button.getName();
      const TRect area = boundingRect(polygon);
      EXPECT_TRUE(inside(area, background.getRect())) << button.getName();
      for (const TRect& other : areas) EXPECT_FALSE(overlap(area, other)) << button.getName();
      areas.push_back(area);
      // A slot shows the item; every other button its own picture over
      // its area.
      const TDataHandle shown = button.getLinkTarget(kElemButtonInActiveSprite);
      EXPECT_EQ(shown.isEmpty(), buttons[i].second == 0) << button.getName();
      if (shown.isEmpty()) continue;
      EXPECT_EQ(placeOf(shown.getNamedSprite(kElemSpriteSprite)), area) << button.getName();
      EXPECT_TRUE(decodesAtItsSize(shown.getNamedSprite(kElemSpriteSprite)));
    }
  }

  // The commands: "Look", the standard one, on objects and persons; "Use"
  // takes an item in hand to use it with something, so it has a joining
  // word.  Selected, each shows a picture of its own at the same place.
  const TDataHandle look = named(game, table::kButtons, "Look");
  const TDataHandle use = named(game, table::kButtons, "Use");
  EXPECT_EQ(commands.getLinkTarget(kElemBagStandardCommand), look);
  EXPECT_TRUE(inventory.getLinkTarget(kElemBagStandardCommand).isEmpty());
  setCurrentLanguage(only(game, table::kLanguages));
  EXPECT_EQ(getLanguageText(look.getLinkTarget(kElemButtonName)), "Look");
  EXPECT_EQ(getLanguageText(use.getLinkTarget(kElemButtonName)), "Use");
  EXPECT_EQ(getLanguageText(use.getLinkTarget(kElemButtonConjunction)), "with");
  EXPECT_EQ(look.getInt(kElemButtonUse), 0);
  EXPECT_EQ(look.getInt(kElemButtonType), 0);
  EXPECT_EQ(use.getInt(kElemButtonType), 1);
  for (const TDataHandle& command : {look, use}) {
    const TNamedSprite& plain = command.getLinkTarget(kElemButtonInActiveSprite).getNamedSprite(kElemSpriteSprite);
    const TNamedSprite& selected = command.getLinkTarget(kElemButtonActiveSprite).getNamedSprite(kElemSpriteSprite);
    EXPECT_TRUE(decodesAtItsSize(selected));
    EXPECT_EQ(placeOf(selected), placeOf(plain)) << command.getName();
    EXPECT_NE(readWholeFile(selected.getPath().getFullText()), readWholeFile(plain.getPath().getFullText()))
        << command.getName();
  }

  // The items: objects outside every screen, each with a picture keyed at
  // its corner that fits an item slot.
  std::vector<TPoint> slot;
  named(game, table::kButtons, "Slot1").getPointList(kElemButtonPolygon, slot);
  const TRect slotArea = boundingRect(slot);
  const std::vector<TDataHandle> items = linked(root, kElemGameFixtures);
  ASSERT_EQ(items.size(), 4u);
  const char* const itemNames[] = {"Key", "Apple", "Gem", "CrowbarItem"};
  const char* const wordings[] = {"Key", "Apple", "Gem", "Crowbar"};
  for (size_t i = 0; i < 4; ++i) {
    const TDataHandle& item = items[i];
    EXPECT_EQ(item.getName(), itemNames[i]);
    EXPECT_TRUE(item.getBool(kElemObjectIsFixture)) << itemNames[i];
    EXPECT_EQ(getLanguageText(item.getLinkTarget(kElemObjectName)), wordings[i]);
    const TNamedSprite& picture = item.getLinkTarget(kElemObjectSprite).getNamedSprite(kElemSpriteSprite);
    EXPECT_TRUE(decodesAtItsSize(picture));
    EXPECT_EQ(picture.getTransparent(), TPoint(0, 0)) << itemNames[i];
    EXPECT_LE(picture.getWidth(), slotArea.right - slotArea.left + 1) << itemNames[i];
    EXPECT_LE(picture.getHeight(), slotArea.bottom - slotArea.top + 1) << itemNames[i];
  }
}

TEST_F(DemoGameTest, EachCommandShowsItsOwnCursorWithAnotherPictureOverAHotSpot) {
  TQuillardenAdventure game;
  ASSERT_TRUE(loadGameAsPlayer(game, kDemo + "demo.qdt"));
  std::vector<TDataHandle> cursors;
  for (const char* name : {"Look", "Use"}) {
    const TDataHandle cursor = named(game, table::kButtons, name).getLinkTarget(kElemButtonCursor);
    ASSERT_FALSE(cursor.isEmpty()) << name;
    EXPECT_EQ(cursor.getParent(), game.getRoot()) << name;
    EXPECT_EQ(cursor.getParentField(), kElemGameCursors) << name;
    cursors.push_back(cursor);
    // One picture each for over nothing and over a hot spot, keyed at their
    // corner, the hotspot inside.
    std::vector<TNamedSprite> inactive;
    std::vector<TNamedSprite> active;
    ASSERT_EQ(cursor.getNamedSpriteList(kElemCursorSpritesInActive, inactive), 1) << name;
    ASSERT_EQ(cursor.getNamedSpriteList(kElemCursorSpritesActive, active), 1) << name;
    for (const TNamedSprite* picture : {&inactive[0], &active[0]}) {
      EXPECT_TRUE(decodesAtItsSize(*picture));
      EXPECT_EQ(picture->getTransparent(), TPoint(0, 0)) << name;
      const TPoint hotspot = cursor.getPoint(kElemCursorHotspot);
      EXPECT_TRUE(inside(TRect(hotspot.x, hotspot.y, hotspot.x, hotspot.y), placeOf(*picture))) << name;
    }
    EXPECT_NE(readWholeFile(inactive[0].getPath().getFullText()), readWholeFile(active[0].getPath().getFullText()))
        << name;
  }
  EXPECT_NE(cursors[0], cursors[1]);
}

TEST_F(DemoGameTest, LampInTheRoomsRightHalfFlickersForGoodAndCracklesOnOneFrame) {
  TQuillardenAdventure game;
  ASSERT_TRUE(loadGameAsPlayer(game, kDemo + "demo.qdt"));
  const TDataHandle room = named(game, table::kScreens, "Room");
  const TDataHandle lamp = named(game, table::kObjects, "FlickeringLamp");
  ASSERT_EQ(lamp.getParent(), room);
  const TDataHandle flicker = lamp.getLinkTarget(kElemObjectAnimation);
  ASSERT_EQ(flicker.getName(), "Flicker");
  // The object plays it only when it owns it.
  EXPECT_EQ(linked(lamp, kElemObjectAnimations), std::vector<TDataHandle>{flicker});
  EXPECT_EQ(flicker.getInt(kElemAnimationNumberOfLoops), 0);
  EXPECT_GT(flicker.getInt(kElemAnimationPause), 0);
  EXPECT_FALSE(flicker.getBool(kElemAnimationMove));

  // Four frames of one size, each a picture of its own, at the
  // animation's position: a loop that starts over moves the position by
  // the last frame's, which must stay (0, 0) for the lamp to stay put.
  std::vector<TNamedSprite> frames;
  ASSERT_EQ(flicker.getNamedSpriteList(kElemAnimationSprites, frames), 4);
  const TPoint& at = flicker.getPoint(kElemAnimationPosition);
  std::vector<std::string> pictures;
  for (const TNamedSprite& frame : frames) {
    EXPECT_TRUE(decodesAtItsSize(frame));
    EXPECT_EQ(frame.getRect(), frames[0].getRect());
    EXPECT_EQ(frame.getPosition(), TPoint(0, 0));
    EXPECT_EQ(frame.getTransparent(), TPoint(0, 0));
    const std::string bytes = readWholeFile(frame.getPath().getFullText());
    EXPECT_EQ(std::count(pictures.begin(), pictures.end(), bytes), 0) << frame.getName() << " repeats a frame";
    pictures.push_back(bytes);
  }
  const TRect shown(at.x, at.y, at.x + frames[0].getWidth() - 1, at.y + frames[0].getHeight() - 1);
  // Out of the window while the room shows its left half; in the room.
  const TPoint window = game.getRoot().getPoint(kElemWindowResolution);
  EXPECT_GE(shown.left, window.x);
  EXPECT_TRUE(inside(shown, room.getNamedSprite(kElemScreenSprite).getRect()));
  // Without its animation the object shows the first frame there, and is
  // hit where it shows.
  EXPECT_EQ(placeOf(lamp.getLinkTarget(kElemObjectSprite).getNamedSprite(kElemSpriteSprite)), shown);
  std::vector<TPoint> polygon;
  lamp.getPointList(kElemObjectPolygon, polygon);
  EXPECT_EQ(boundingRect(polygon), shown);

  // One frame crackles: a short tone, 16-bit PCM, starting and ending
  // quietly, packed into the archive as well.
  const std::vector<TDataHandle> events = linked(flicker, kElemAnimationPropertyFrames);
  ASSERT_EQ(events.size(), 1u);
  const TDataHandle& crackle = events[0];
  EXPECT_GE(crackle.getInt(kElemAnimationFrameIndex), 0);
  EXPECT_LT(crackle.getInt(kElemAnimationFrameIndex), 4);
  EXPECT_EQ(crackle.getInt(kElemAnimationFrameSoundVolume), 100);
  const std::string sound = crackle.getPath(kElemAnimationFrameSound).getFullText();
  EXPECT_EQ(sound, kDemo + "sounds/crackle.wav");
  const std::string bytes = readWholeFile(sound);
  const TWave wave = readWave(bytes);
  ASSERT_TRUE(wave.valid);
  EXPECT_EQ(wave.format, 1);
  EXPECT_EQ(wave.bits, 16);
  EXPECT_EQ(wave.channels, 1);
  ASSERT_GT(wave.rate, 0);
  const int milliseconds = static_cast<int>(wave.samples.size() * 1000 / static_cast<size_t>(wave.rate));
  EXPECT_GE(milliseconds, 100);
  EXPECT_LE(milliseconds, 1000);
  int peak = 0;
  for (int16_t sample : wave.samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
  EXPECT_GT(peak, 4000);
  EXPECT_LT(std::abs(static_cast<int>(wave.samples.front())), 200);
  EXPECT_LT(std::abs(static_cast<int>(wave.samples.back())), 200);
  // Half the samples above zero: a tone, not a click.
  const auto above = std::count_if(wave.samples.begin(), wave.samples.end(), [](int16_t s) { return s > 0; });
  EXPECT_NEAR(static_cast<double>(above) / static_cast<double>(wave.samples.size()), 0.5, 0.05);

  ASSERT_TRUE(gComposedDirectory.mount(TFilePath(kDemo + "demo.qar"), gKeySettings.archivePassword.c_str(), true));
  int64_t offset = 0;
  const std::unique_ptr<TMmioFile> entry = gComposedDirectory.openEntryMmio(TFilePath(sound), offset);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->seek(offset, 0), offset);
  std::string packed(bytes.size(), '\0');
  EXPECT_EQ(entry->read(packed.data(), static_cast<int>(packed.size())), static_cast<int>(packed.size()));
  EXPECT_EQ(packed, bytes);
}

TEST_F(DemoGameTest, StartActionWalksTheHeroGivesItAnItemThenMovesTheCamera) {
  TQuillardenAdventure game;
  ASSERT_TRUE(loadGameAsPlayer(game, kDemo + "demo.qdt"));
  const TDataHandle& root = game.getRoot();
  const TDataHandle hero = only(game, table::kPersons);
  TDataList list;
  ASSERT_TRUE(root.getLinkTarget(kElemGameStartAction).getLinks(kElemActionActionParts, kSortByOrder, list));
  std::vector<int> commands;
  for (const TDataListEntry& part : list.entries()) commands.push_back(part.handle.getInt(kElemActionPartCommand));
  // The cursor and the bags hidden, two items given, the values played
  // with as before (19 parts), the lines; then walk and wait, an item, the
  // bags and the cursor shown, the scroll target, a wait.
  const std::vector<int> expected = {42, 56, 57, 17, 17, 70, 1,  30, 70, 3,  70, 5,  1,  6,  70, 104, 69,
                                     78, 6,  69, 70, 6,  2,  30, 23, 23, 120, 17, 56, 57, 41, 49, 30};
  ASSERT_EQ(commands, expected);
  const auto part = [&](size_t index) { return list.at(index); };

  // The bag commands: 0 hides, 1 shows.
  for (const auto& [index, mode] : std::vector<std::pair<size_t, int>>{{1, 0}, {2, 0}, {28, 1}, {29, 1}}) {
    EXPECT_EQ(part(index).getInt(kElemActionPartInt), mode) << "part " << index;
  }
  // Each item the hero is given is one of the game's items, once; the
  // crowbar it finds in the room.
  std::vector<TDataHandle> given;
  for (size_t index : {3u, 4u, 27u}) {
    EXPECT_EQ(part(index).getLinkTarget(kElemActionPartAltLink), hero) << "part " << index;
    given.push_back(part(index).getLinkTarget(kElemActionPartLink));
  }
  std::vector<TDataHandle> items = linked(root, kElemGameFixtures);
  ASSERT_EQ(items.back().getName(), "CrowbarItem");
  items.pop_back();
  EXPECT_TRUE(std::is_permutation(given.begin(), given.end(), items.begin(), items.end()));

  // The walk: the hero to the far side of the crate, on the floor.
  const TDataHandle& walk = part(26);
  EXPECT_EQ(walk.getLinkTarget(kElemActionPartLink), hero);
  const TPoint destination(walk.getInt(kElemActionPartInt), walk.getInt(kElemActionPartAltInt));
  EXPECT_EQ(destination, TPoint(540, 400));
  const TDataHandle room = named(game, table::kScreens, "Room");
  std::vector<TPoint> borders;
  room.getPointList(kElemScreenBorderPoints, borders);
  const std::vector<TPoint> floor(borders.begin(), std::find(borders.begin(), borders.end(), TPoint(-10000, -10000)));
  EXPECT_TRUE(inside(TRect(destination.x, destination.y, destination.x, destination.y), boundingRect(floor)));

  // The camera's target: a left edge inside the room from which the view
  // shows the lamp and keeps the hero more than a sixth of the view width
  // from either edge, so that a camera following the hero stays put.
  const TDataHandle& scroll = part(31);
  const TPoint target(scroll.getInt(kElemActionPartInt), scroll.getInt(kElemActionPartAltInt));
  const TPoint window = root.getPoint(kElemWindowResolution);
  const TRect area = room.getRect(kElemScreenScrollableArea);
  EXPECT_GE(target.x, area.left);
  EXPECT_LE(target.x + window.x, area.right);
  EXPECT_EQ(target.y, 0);
  const TRect view(target.x, target.y, target.x + window.x - 1, target.y + window.y - 1);
  const TDataHandle flicker = named(game, table::kObjects, "FlickeringLamp").getLinkTarget(kElemObjectAnimation);
  std::vector<TNamedSprite> frames;
  flicker.getNamedSpriteList(kElemAnimationSprites, frames);
  ASSERT_FALSE(frames.empty());
  const TPoint& lampAt = flicker.getPoint(kElemAnimationPosition);
  EXPECT_TRUE(inside(TRect(lampAt.x, lampAt.y, lampAt.x + frames[0].getWidth() - 1,
                           lampAt.y + frames[0].getHeight() - 1),
                     view));
  const int margin = window.x / 6;
  const int heroHalfWidth = 24;
  EXPECT_GT(destination.x - heroHalfWidth - margin, view.left);
  EXPECT_LT(destination.x + heroHalfWidth + margin, view.right);
  // The wait lets the camera get there at the game's scroll speed
  // (thousandths of a pixel a millisecond) from the room's left edge.
  const int speed = root.getInt(kElemGameScrollSpeed);
  ASSERT_GT(speed, 0);
  EXPECT_GT(part(32).getInt(kElemActionPartInt), target.x * 1000 / speed);
}

TEST_F(DemoGameTest, WhatThePointerMeetsAndEveryScreenHaveDisplayNamesInEachLanguage) {
  TQuillardenAdventure game;
  ASSERT_TRUE(loadGameAsPlayer(game, kDemo + "demo.qdt"));
  // Every object the pointer can meet (it has a border), every item and
  // every command, with the words the action text shows for it.
  const std::pair<const char*, const char*> objects[] = {
      {"Door", "Door"},           {"OpenDoor", "Open door"},        {"Lamp", "Lamp"},
      {"FlickeringLamp", "Flickering lamp"}, {"MenuButton", "Menu"}, {"Crowbar", "Crowbar"},
      {"HallDoor", "Door to the room"},      {"Portrait", "Portrait"}, {"ToForge", "Way to the forge"},
      {"Brazier", "Brazier"},     {"ToHall", "Way to the hall"},    {"Resume", "Back to the game"},
      {"Quit", "Quit"},           {"Save", "Save"},                 {"Load", "Load"},
      {"Key", "Key"},             {"Apple", "Apple"},               {"Gem", "Gem"},
      {"CrowbarItem", "Crowbar"},
      {"SaveArea1", "Save game 1"},
      {"SaveArea2", "Save game 2"},
      {"SaveArea3", "Save game 3"}};
  const std::pair<const char*, const char*> commands[] = {{"Look", "Look"}, {"Use", "Use"}};
  const std::pair<const char*, const char*> screens[] = {
      {"Room", "Room"}, {"Hall", "Hall"}, {"Forge", "Forge"}, {"Menu", "Menu"}};

  // No object the pointer meets is left out of the table.
  TDataList all;
  game.getObjects(table::kObjects, all, true);
  std::vector<std::string> met;
  for (const TDataListEntry& entry : all.entries()) {
    if (entry.handle.getListSize(kElemObjectPolygon) > 0 || entry.handle.getBool(kElemObjectIsFixture)) {
      met.push_back(entry.handle.getName());
    }
  }
  std::vector<std::string> listed;
  for (const auto& [name, words] : objects) listed.push_back(name);
  std::sort(met.begin(), met.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(met, listed);

  TDataList languages;
  game.getObjects(table::kLanguages, languages, true);
  ASSERT_FALSE(languages.empty());
  for (const TDataListEntry& language : languages.entries()) {
    setCurrentLanguage(language.handle);
    const bool english = language.handle.getName() == "English";
    const auto check = [&](const TDataHandle& record, int field, const char* words) {
      const std::string shown = getLanguageText(record.getLinkTarget(field));
      EXPECT_FALSE(shown.empty()) << record.getName() << " in " << language.handle.getName();
      if (english) {
        EXPECT_EQ(shown, words) << record.getName();
      }
    };
    for (const auto& [name, words] : objects) check(named(game, table::kObjects, name), kElemObjectName, words);
    for (const auto& [name, words] : commands) check(named(game, table::kButtons, name), kElemButtonName, words);
    for (const auto& [name, words] : screens) check(named(game, table::kScreens, name), kElemScreenName, words);
  }
}

TEST_F(DemoGameTest, TheMenusPictureFramesEachSavegameAreaSoThatAnEmptyOneShows) {
  TQuillardenAdventure game;
  ASSERT_TRUE(loadGameAsPlayer(game, kDemo + "demo.qdt"));
  const TDataHandle menu = named(game, table::kScreens, "Menu");
  std::vector<TRect> areas;
  ASSERT_EQ(menu.getRectList(kElemScreenSavegameAreas, areas), 3);
  TPngContents picture;
  ASSERT_TRUE(readPngFile(menu.getNamedSprite(kElemScreenSprite).getPath().getFullText(), picture));
  const auto colour = [&](int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; };
  const auto apart = [](uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return sum;
  };
  // Along each side, the frame just outside the area (below, outside the
  // strip its caption is drawn in) stands out from the menu's ground a few
  // pixels further out and from the area inside.
  for (const TRect& area : areas) {
    const int midX = (area.left + area.right) / 2;
    const int midY = (area.top + area.bottom) / 2;
    const int below = area.bottom + kDemoCaptionStrip;
    const struct {
      TPoint frame, ground, inner;
    } sides[] = {{{midX, area.top - 2}, {midX, area.top - 8}, {midX, area.top + 4}},
                 {{midX, below + 2}, {midX, below + 8}, {midX, area.bottom - 4}},
                 {{area.left - 2, midY}, {area.left - 8, midY}, {area.left + 4, midY}},
                 {{area.right + 2, midY}, {area.right + 8, midY}, {area.right - 4, midY}}};
    for (const auto& side : sides) {
      const uint32_t frame = colour(side.frame.x, side.frame.y);
      EXPECT_GT(apart(frame, colour(side.ground.x, side.ground.y)), 120)
          << "no frame at " << side.frame.x << "," << side.frame.y;
      EXPECT_GT(apart(frame, colour(side.inner.x, side.inner.y)), 120)
          << "no frame at " << side.frame.x << "," << side.frame.y;
    }
  }
}

namespace {

// The pixels of the demo's picture as a set of points, those that pass
// the test, moved so that the first row and the first column holding one
// are 0.
std::vector<TPoint> inkOf(const TPngContents& picture, const TRect& within, bool (*ink)(uint32_t)) {
  std::vector<TPoint> points;
  int left = INT32_MAX;
  int top = INT32_MAX;
  for (int y = within.top; y <= within.bottom; ++y) {
    for (int x = within.left; x <= within.right; ++x) {
      if (!ink(picture.pixel(x, y) & 0xFFFFFF)) continue;
      points.emplace_back(x, y);
      left = std::min(left, x);
      top = std::min(top, y);
    }
  }
  for (TPoint& point : points) point = TPoint(point.x - left, point.y - top);
  return points;
}

bool white(uint32_t rgb) { return rgb == 0xFFFFFF; }

// The white of the words as the font's picture gives each letter, laid out
// as the font sets them in one line, moved as inkOf moves its points.
std::vector<TPoint> wordsInFont(const TDataHandle& font, const std::string& words) {
  std::vector<TRect> glyphs;
  font.getRectList(kElemFontLetters, glyphs);
  const std::string alphabet = font.getString(kElemFontAlphabet);
  TPngContents letters;
  if (!readPngFile(font.getNamedSprite(kElemFontSprite).getPath().getFullText(), letters)) return {};
  const int spacing = font.getInt(kElemFontLetterSpacing);
  std::vector<TPoint> points;
  int pen = 0;
  for (const char c : words) {
    const TRect& glyph = glyphs.at(alphabet.find(c == ' ' ? 'a' : c));
    for (int y = glyph.top; y <= glyph.bottom && c != ' '; ++y) {
      for (int x = glyph.left; x <= glyph.right; ++x) {
        if (white(letters.pixel(x, y) & 0xFFFFFF)) points.emplace_back(pen + x - glyph.left, y - glyph.top);
      }
    }
    pen += glyph.right - glyph.left + 1 + spacing;
  }
  int left = INT32_MAX;
  int top = INT32_MAX;
  for (const TPoint& point : points) {
    left = std::min(left, point.x);
    top = std::min(top, point.y);
  }
  std::vector<TPoint> moved;
  for (const TPoint& point : points) moved.emplace_back(point.x - left, point.y - top);
  std::sort(moved.begin(), moved.end(), [](const TPoint& a, const TPoint& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  return moved;
}

}  // namespace

// Each of the menu's buttons says what it does, in the white letters of
// the game's speech font, on its face inside the edge, where the button is
// drawn and clicked.
TEST_F(DemoGameTest, TheMenusButtonsCarryTheirWordsOnTheirFaces) {
  TQuillardenAdventure game;
  ASSERT_TRUE(loadGameAsPlayer(game, kDemo + "demo.qdt"));
  const TDataHandle menu = named(game, table::kScreens, "Menu");
  const TDataHandle letters = named(game, table::kFonts, "Letters");
  ASSERT_FALSE(letters.isEmpty());
  const struct {
    const char* object;
    const char* words;
  } buttons[] = {{"Save", "SAVE"}, {"Load", "LOAD"}, {"Resume", "BACK"}, {"Quit", "QUIT"}};
  for (const auto& button : buttons) {
    SCOPED_TRACE(button.object);
    const TDataHandle object = named(game, table::kObjects, button.object);
    ASSERT_EQ(object.getParent(), menu);
    const TNamedSprite sprite = object.getLinkTarget(kElemObjectSprite).getNamedSprite(kElemSpriteSprite);
    std::vector<TPoint> polygon;
    object.getPointList(kElemObjectPolygon, polygon);
    ASSERT_EQ(polygon.size(), 4u);
    EXPECT_EQ(TRect(polygon[0].x, polygon[0].y, polygon[2].x, polygon[2].y), placeOf(sprite))
        << "not clicked where it is drawn";
    TPngContents picture;
    ASSERT_TRUE(readPngFile(sprite.getPath().getFullText(), picture));
    // Nothing white on the edge; on the face the words, letter for letter.
    const TRect whole(0, 0, picture.width - 1, picture.height - 1);
    const TRect face(4, 4, picture.width - 5, picture.height - 5);
    const std::vector<TPoint> shown = inkOf(picture, face, white);
    EXPECT_EQ(inkOf(picture, whole, white).size(), shown.size()) << "white outside the face";
    const std::vector<TPoint> words = wordsInFont(letters, button.words);
    ASSERT_FALSE(words.empty());
    EXPECT_TRUE(shown == words) << shown.size() << " white pixels where the words have " << words.size();
  }
}

// A save's caption, the name of the hero's screen with the date and the
// time, fits under its area in the menu's caption font whatever the day,
// and is drawn over the dark of an empty area, clear of the frame.
TEST_F(DemoGameTest, EverySaveCaptionFitsUnderItsAreaOnTheDark) {
  TQuillardenAdventure game;
  ASSERT_TRUE(loadGameAsPlayer(game, kDemo + "demo.qdt"));
  const TDataHandle menu = named(game, table::kScreens, "Menu");
  std::vector<TRect> areas;
  ASSERT_EQ(menu.getRectList(kElemScreenSavegameAreas, areas), 3);
  const TDataHandle fontRecord = menu.getLink(kElemScreenSavegameFont);
  ASSERT_FALSE(fontRecord.isEmpty());
  const TFont font(fontRecord);
  const auto width = [&](const std::string& text) {
    int w = 0;
    int h = 0;
    font.measureText(text, w, h);
    return w;
  };
  // The widest of the numbers a part of the date or the time can show.
  const auto widest = [&](int from, int to, bool twoDigits) {
    std::string best;
    for (int n = from; n <= to; ++n) {
      std::string text = std::to_string(n);
      if (twoDigits && n < 10) text = "0" + text;
      if (width(text) > width(best)) best = text;
    }
    return best;
  };
  const std::string date = widest(1, 31, false) + "." + widest(1, 12, false) + "." + widest(2000, 2099, false) +
                           ", " + widest(0, 23, false) + ":" + widest(0, 59, true) + "h";
  TDataList screens;
  game.getObjects(table::kScreens, screens, true);
  setCurrentLanguage(game.getRoot().getLink(kElemGameStandardLanguage));
  int saved = 0;
  for (const TDataListEntry& entry : screens.entries()) {
    if (entry.handle.getBool(kElemScreenMenu)) continue;
    ++saved;
    const std::string caption = getLanguageText(entry.handle.getLinkTarget(kElemScreenName)) + " " + date;
    SCOPED_TRACE(caption);
    for (const char c : caption) {
      if (c != ' ') {
        EXPECT_GE(font.getGlyph(static_cast<unsigned char>(c)).left, 0) << "no letter " << c;
      }
    }
    for (const TRect& area : areas) EXPECT_LE(width(caption), area.right - area.left + 1);
  }
  EXPECT_EQ(saved, 3);
  // The caption's rows below the area's last one, across the area, show
  // the empty area's dark.
  TPngContents picture;
  ASSERT_TRUE(readPngFile(menu.getNamedSprite(kElemScreenSprite).getPath().getFullText(), picture));
  ASSERT_GT(font.getLineHeight(), 0);
  for (const TRect& area : areas) {
    const uint32_t dark = picture.pixel((area.left + area.right) / 2, (area.top + area.bottom) / 2) & 0xFFFFFF;
    int other = 0;
    for (int y = area.bottom + 1; y < area.bottom + font.getLineHeight(); ++y) {
      for (int x = area.left; x <= area.right; ++x) other += (picture.pixel(x, y) & 0xFFFFFF) != dark;
    }
    EXPECT_EQ(other, 0) << "under the area at " << area.left;
  }
}

namespace {

// The intro's pale letters, by their brightness: a coded frame keeps it
// at every pixel, while it smears the colours over neighbouring ones.
bool pale(const uint8_t* bgrx) { return 299 * bgrx[2] + 587 * bgrx[1] + 114 * bgrx[0] >= 200 * 1000; }
uint32_t rgbOf(const uint8_t* bgrx) { return uint32_t{bgrx[2]} << 16 | uint32_t{bgrx[1]} << 8 | bgrx[0]; }
bool within(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

// The letters a frame shows in its rows from top to bottom, read as dots
// of size pixels: each run of columns holding pale pixels is one letter,
// and each dot is set where its middle is pale.  Compared with the speech
// font's letters, whose dots are two pixels: the text they spell, '?' for
// a run that matches none.
std::string readLetters(const uint8_t* frame, int width, int top, int bottom, int size, const TDataHandle& font) {
  std::vector<TRect> glyphs;
  font.getRectList(kElemFontLetters, glyphs);
  const std::string alphabet = font.getString(kElemFontAlphabet);
  TPngContents letters;
  if (!readPngFile(font.getNamedSprite(kElemFontSprite).getPath().getFullText(), letters)) return "(no font)";
  const auto at = [&](int x, int y) { return frame + (static_cast<size_t>(y) * width + x) * 4; };
  int first = -1;
  for (int y = top; y <= bottom && first < 0; ++y) {
    for (int x = 0; x < width && first < 0; ++x) first = pale(at(x, y)) ? y : -1;
  }
  if (first < 0) return "";
  std::vector<bool> inked(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) {
    for (int y = top; y <= bottom; ++y) inked[static_cast<size_t>(x)] = inked[static_cast<size_t>(x)] || pale(at(x, y));
  }
  std::string text;
  for (int x = 0; x < width;) {
    if (!inked[static_cast<size_t>(x)]) {
      ++x;
      continue;
    }
    int end = x;
    while (end < width && inked[static_cast<size_t>(end)]) ++end;
    // A pixel more or less at an edge of a coded frame still counts.
    const int columns = (end - x + 1) / size;
    char found = '?';
    for (size_t i = 0; i < alphabet.size() && i < glyphs.size() && found == '?'; ++i) {
      const TRect& glyph = glyphs[i];
      if ((glyph.right - glyph.left) / 2 != columns) continue;
      bool same = true;
      for (int row = 0; row < 8 && same; ++row) {
        for (int column = 0; column < columns && same; ++column) {
          const bool set = white(letters.pixel(glyph.left + column * 2, glyph.top + row * 2) & 0xFFFFFF);
          const int px = x + column * size + size / 2;
          const int py = first + row * size + size / 2;
          same = set == (py <= bottom && pale(at(px, py)));
        }
      }
      if (same) found = alphabet[i];
    }
    text += found;
    x = end;
  }
  return text;
}

}  // namespace

// The intro shows the game's title over each second's colour, which keeps
// the lower half, in every frame.
TEST_F(DemoGameTest, TheIntrosFramesShowTheGamesTitle) {
  TQuillardenAdventure game;
  ASSERT_TRUE(loadGameAsPlayer(game, kDemo + "demo.qdt"));
  const TDataHandle letters = named(game, table::kFonts, "Letters");
  std::string error;
  auto video = platform::VideoSource::open(game.getRoot().getPath(kElemGameIntro).getFullText(), error);
  ASSERT_TRUE(video) << error;
  ASSERT_EQ(video->video().width, kDemoIntroWidth);
  ASSERT_EQ(video->video().length, kDemoIntroSeconds * kDemoIntroFramesPerSecond);
  for (int second = 0; second < kDemoIntroSeconds; ++second) {
    for (int frame : {0, kDemoIntroFramesPerSecond - 1}) {
      SCOPED_TRACE(second * kDemoIntroFramesPerSecond + frame);
      const uint8_t* pixels = video->frame(second * kDemoIntroFramesPerSecond + frame);
      ASSERT_NE(pixels, nullptr);
      EXPECT_EQ(readLetters(pixels, kDemoIntroWidth, 0, kDemoIntroHeight / 2 - 45, 3, letters), "QUILLARDEN");
      for (const TPoint& ground : {TPoint(20, 200), TPoint(160, 150), TPoint(300, 230)}) {
        const uint32_t shown = rgbOf(pixels + (static_cast<size_t>(ground.y) * kDemoIntroWidth + ground.x) * 4);
        EXPECT_TRUE(within(shown, kDemoIntroColours[second], 24)) << std::hex << shown;
      }
    }
  }
}

// The cut-scene shows the whole room, its picture a quarter of its size,
// across the upper half of each frame; each second's colour keeps the
// lower half.
TEST_F(DemoGameTest, TheCutScenesFramesShowTheRoom) {
  TQuillardenAdventure game;
  ASSERT_TRUE(loadGameAsPlayer(game, kDemo + "demo.qdt"));
  const TDataHandle room = named(game, table::kScreens, "Room");
  TPngContents picture;
  ASSERT_TRUE(readPngFile(room.getNamedSprite(kElemScreenSprite).getPath().getFullText(), picture));
  ASSERT_EQ(picture.width, 1280);
  std::string error;
  auto video = platform::VideoSource::open(kDemo + kDemoCutSceneFile, error);
  ASSERT_TRUE(video) << error;
  const int width = video->video().width;
  ASSERT_EQ(width, 320);
  for (int second = 0; second < kDemoCutSceneSeconds; ++second) {
    SCOPED_TRACE(second);
    const uint8_t* pixels = video->frame(second * kDemoIntroFramesPerSecond + 3);
    ASSERT_NE(pixels, nullptr);
    const auto shown = [&](int x, int y) { return rgbOf(pixels + (static_cast<size_t>(y) * width + x) * 4); };
    // Every fourth pixel of the room, each way, at its place in the frame.
    int alike = 0;
    int all = 0;
    for (int y = 2; y < 480; y += 16) {
      for (int x = 2; x < 1280; x += 16) {
        ++all;
        if (within(shown(x / 4, kDemoCutSceneRoomTop + y / 4), picture.pixel(x, y) & 0xFFFFFF, 32)) ++alike;
      }
    }
    EXPECT_GT(alike, all * 9 / 10) << "the room does not show";
    EXPECT_TRUE(within(shown(160, 150), kDemoCutSceneColours[second], 24)) << std::hex << shown(160, 150);
  }
}

