// Screens: the draw order, drawing with brightness, the light map, the
// particle step schedule, the hit test and the savegame pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"
#include "player/game/game_controller.h"
#include "player/game/languages.h"
#include "player/game/savegame_files.h"
#include "player/game/table_ids.h"
#include "player/scene/particle_step_clock.h"
#include "player/scene/person.h"
#include "player/scene/savegame_area.h"
#include "player/scene/scene_object.h"
#include "player/scene/screen.h"
#include "player/scene/screen_records.h"
#include "tests/scene/scene_fixture.h"

namespace {

class ScreenTest : public SceneTest {
 protected:
  ScreenTest() : scene(controller->getScreen()) {}

  std::vector<std::string> drawOrder() const {
    std::vector<std::string> names;
    for (const TElement* element : scene.getDrawList()) names.push_back(element->getRecord().getName());
    return names;
  }
  // The tints of the sprites drawn by one draw of the scene.
  std::vector<TColorWord> tintsDrawn() {
    env.device().clearCalls();
    scene.draw();
    std::vector<TColorWord> tints;
    for (const TRecordedCall& call : env.device().callsNamed("drawSprite")) tints.push_back(call.tint);
    return tints;
  }
  TDataHandle condition(const TDataHandle& object, bool value) {
    const TDataHandle made = create(table::kConditions, object, kElemObjectConditions, object.getName() + "Shown");
    made.setBool(kElemConditionIsVariable, true);
    made.setBool(kElemConditionInitialValue, value);
    controller->getAdventure().setLink(object, kElemObjectCondition, made);
    return made;
  }

  TScreen& scene;
};

TEST_F(ScreenTest, PersonsAndMovingObjectsAreMergedByDepthIntoTheObjectsSequence) {
  const TDataHandle wings = screen("Wings");
  const TDataHandle start = object(wings, "WingsStart", 0, TRect(0, 0, 1, 1), TPoint(0, 0));
  const TDataHandle pia = person("Pia", start);
  const TDataHandle quin = person("Quin", start);
  makePersons();
  const struct {
    int piaY;   // -1: not on the stage
    int quinY;
    const char* order;
  } cases[] = {
      {-1, -1, "C B A"},
      {250, -1, "C Pia B A"},
      {200, -1, "Pia C B A"},  // equal depth: the person is drawn behind
      {350, 50, "Quin C B A Pia"},
      {350, 350, "C B A Pia Quin"},  // equal depths keep the persons' order
  };
  int index = 0;
  for (const auto& c : cases) {
    // Made A, B, C: the highest order comes first.
    const TDataHandle stage = screen("Stage" + std::to_string(index++));
    object(stage, "A", 100, TRect(0, 0, 9, 9));
    object(stage, "B", 300, TRect(0, 0, 9, 9));
    object(stage, "C", 200, TRect(0, 0, 9, 9));
    for (const auto& [record, y] : {std::pair{pia, c.piaY}, std::pair{quin, c.quinY}}) {
      scene.placePerson(personOf(record), TPoint(320, y), -1, y < 0 ? wings : stage);
    }
    scene.changeScreen(stage, false, false, false);
    std::string order;
    for (const std::string& name : drawOrder()) order += (order.empty() ? "" : " ") + name;
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(scene.getPersons().size(), static_cast<size_t>((c.piaY >= 0) + (c.quinY >= 0)));
  }
  // Found by record among objects and persons.
  ASSERT_NE(scene.findElement(pia), nullptr);
  EXPECT_EQ(scene.findElement(pia), personOf(pia));
  EXPECT_EQ(scene.findElement(start), nullptr);
}

TEST_F(ScreenTest, TheBrightnessTintsTheBackgroundAndTheObjects) {
  const std::string background = picture("room.png", 640, 480, 0x204060, 0x80A0C0);
  const std::string lampPicture = picture("lamp.png", 20, 30, 0xFFFF00, 0xFFFF00);
  const TDataHandle room = screen("Room", background);
  const TDataHandle lamp = object(room, "Lamp", 100, TRect(50, 50, 69, 79));
  showPicture(lamp, lampPicture, 20, 30, TPoint(50, 50));
  scene.changeScreen(room, false, false, false);

  EXPECT_EQ(tintsDrawn(), (std::vector<TColorWord>{kNoTint, kNoTint}));
  EXPECT_EQ(scene.lightAt(TPoint(10, 10)), 0xFFFFFFFFu);
  scene.setBrightness(50);
  EXPECT_EQ(tintsDrawn(), (std::vector<TColorWord>{0xFF7F7F7Fu, 0xFF7F7F7Fu}));
  EXPECT_EQ(scene.lightAt(TPoint(10, 10)), 0xFF7F7F7Fu);
  scene.setBrightness(101);
  scene.setBrightness(-1);
  EXPECT_FLOAT_EQ(scene.getBrightness(), 0.5f);
  scene.setBrightness(0);
  EXPECT_EQ(tintsDrawn(), (std::vector<TColorWord>{0xFF000000u, 0xFF000000u}));
  scene.setBrightness(100);
  EXPECT_EQ(tintsDrawn(), (std::vector<TColorWord>{kNoTint, kNoTint}));

  // The background fills the window, the lamp stands where its picture is.
  const auto draws = env.device().callsNamed("drawSprite");
  EXPECT_EQ(draws[0].destination, TRect(0, 0, 639, 479));
  EXPECT_EQ(draws[1].destination, TRect(50, 50, 69, 79));
}

TEST_F(ScreenTest, TheLightMapIsScaledOntoTheBackgroundAndDimmedWithIt) {
  // Two pixels: the left half of the room is lit by the first, the right
  // half by the second.
  const std::string light = picture("light.png", 2, 1, 0x204080, 0xC0E0FF);
  const TDataHandle room = screen("Room", "", 640, 480);
  room.setPath(kElemScreenLightMap, TFilePath(light, kPathPlain));
  scene.changeScreen(room, false, false, false);
  ASSERT_TRUE(scene.hasLightMap());
  const struct {
    int brightness;
    TPoint at;
    TColorWord light;
  } cases[] = {
      {100, {0, 0}, 0x00804020u},     {100, {319, 479}, 0x00804020u}, {100, {320, 0}, 0x00FFE0C0u},
      {100, {639, 479}, 0x00FFE0C0u}, {50, {100, 50}, 0x00402010u},   {50, {400, 50}, 0x007F7060u},
  };
  for (const auto& c : cases) {
    scene.setBrightness(c.brightness);
    EXPECT_EQ(scene.lightAt(c.at), c.light) << c.at.x << "," << c.at.y << " at " << c.brightness;
  }

  // Without a background there is nothing to scale the light map onto;
  // without its picture there is no light map: the plain brightness lights.
  const TDataHandle bare = screen("Bare", "", 0, 0);
  bare.setPath(kElemScreenLightMap, TFilePath(light, kPathPlain));
  scene.changeScreen(bare, false, false, false);
  EXPECT_FALSE(scene.hasLightMap());
  EXPECT_EQ(scene.lightAt(TPoint(100, 50)), 0xFF7F7F7Fu);
  const TDataHandle dark = screen("Dark", "", 640, 480);
  dark.setPath(kElemScreenLightMap, TFilePath(folder.file("missing.png"), kPathPlain));
  scene.changeScreen(dark, false, false, false);
  EXPECT_FALSE(scene.hasLightMap());
  scene.setBrightness(100);
  EXPECT_EQ(scene.lightAt(TPoint(100, 50)), 0xFFFFFFFFu);
}

TEST(ParticleStepClock, StepsOf25MillisecondsCarryTheRestAndAFrameRunsAtMostEight) {
  GameTestEnvironment env;
  TParticleStepClock clock;
  clock.restart();
  const struct {
    uint32_t advance;
    int steps;
  } frames[] = {
      {60, 2},     // 60: two steps, 10 carried
      {14, 0},     // 24
      {1, 1},      // 25: one step, nothing carried
      {50, 1},     // one step, 25 carried (another needs more than 25)
      {0, 1},      // the carried 25
      {24, 0},
      {10000, 8},  // a long pause runs no more than a frame's share...
      {24, 0},     // ...and leaves nothing behind
      {26, 1},     // 50: one step, 25 carried
  };
  int total = 0;
  for (const auto& frame : frames) {
    GameTestEnvironment::advance(frame.advance);
    EXPECT_EQ(clock.takeSteps(), frame.steps) << "after " << frame.advance;
    total += frame.steps;
  }
  EXPECT_EQ(clock.totalSteps(), total);
}

TEST_F(ScreenTest, ParticleTimeStartsWhenTheScreenOrTheObjectShowsItsParticles) {
  const TDataHandle room = screen("Room", "", 640, 480);
  create(table::kParticleContainers, room, kElemScreenParticleSystem, "Rain");
  const TDataHandle fire = object(room, "Fire", 100, TRect(0, 0, 9, 9));
  create(table::kParticleContainers, fire, kElemObjectParticleSystem, "Sparks");
  const TDataHandle shown = condition(fire, false);
  scene.changeScreen(room, false, false, false);
  ASSERT_TRUE(scene.hasParticles());
  const TSceneObject& fireElement = *scene.getObjects().at(0);
  ASSERT_TRUE(fireElement.hasParticles());
  EXPECT_FALSE(fireElement.isActive());

  // The fire is lit five seconds later: its particles start then.
  GameTestEnvironment::advance(5000);
  shown.setBool(kElemConditionInitialValue, true);
  scene.updateObjectConditions();
  EXPECT_TRUE(fireElement.isActive());
  GameTestEnvironment::advance(60);
  scene.draw();
  EXPECT_EQ(fireElement.getParticleClock().totalSteps(), 2);
  EXPECT_EQ(scene.getParticleClock().totalSteps(), 8);
  GameTestEnvironment::advance(30);
  scene.draw();
  EXPECT_EQ(fireElement.getParticleClock().totalSteps(), 3);
  EXPECT_EQ(scene.getParticleClock().totalSteps(), 9);

  // Entering the screen again starts the screen's particle time afresh.
  GameTestEnvironment::advance(5000);
  scene.changeScreen(room, false, false, false);
  GameTestEnvironment::advance(50);
  scene.draw();
  EXPECT_EQ(scene.getParticleClock().totalSteps(), 10);
}

TEST_F(ScreenTest, ConditionsShowObjectsAndTheTopmostShownObjectIsHit) {
  const TDataHandle room = screen("Room", "", 640, 480);
  const TDataHandle back = object(room, "Back", 100, TRect(0, 0, 199, 199));
  const TDataHandle front = object(room, "Front", 300, TRect(100, 100, 299, 299));
  const TDataHandle frontShown = condition(front, true);
  scene.changeScreen(room, false, false, false);
  EXPECT_EQ(drawOrder(), (std::vector<std::string>{"Front", "Back"}));
  // Drawn first, Front lies under Back where they overlap.
  ASSERT_NE(scene.elementAt(TPoint(150, 150)), nullptr);
  EXPECT_EQ(scene.elementAt(TPoint(150, 150))->getRecord(), back);
  EXPECT_EQ(scene.elementAt(TPoint(250, 250))->getRecord(), front);
  EXPECT_EQ(scene.elementAt(TPoint(400, 400)), nullptr);

  frontShown.setBool(kElemConditionInitialValue, false);
  scene.updateObjectConditions();
  EXPECT_EQ(scene.elementAt(TPoint(250, 250)), nullptr);
  front.setBool(kElemObjectConditionNegate, true);
  scene.updateObjectConditions();
  EXPECT_EQ(scene.elementAt(TPoint(250, 250))->getRecord(), front);

  scene.setVisible(false);
  EXPECT_EQ(scene.elementAt(TPoint(150, 150)), nullptr);
}

TEST_F(ScreenTest, TheDisplayNameIsTheScreenNameInTheCurrentLanguage) {
  const TDataHandle english = create(table::kLanguages, root(), kElemGameLanguages, "English");
  const TDataHandle german = create(table::kLanguages, root(), kElemGameLanguages, "Deutsch");
  const TDataHandle hall = screen("Hall");
  const TDataHandle name = create(table::kTexts, hall, kElemScreenName, "HallName");
  const TDataHandle entry = create(table::kTextLanguages, name, kElemTextAll, "en");
  entry.setLink(kElemTextLanguageLanguage, english);
  entry.setString(kElemTextLanguageText, "Great hall");

  setCurrentLanguage(english);
  EXPECT_EQ(screenDisplayName(hall), "Great hall");
  setCurrentLanguage(german);
  EXPECT_EQ(screenDisplayName(hall), "") << "no text in the current language";
  EXPECT_EQ(screenDisplayName(screen("Nameless")), "");
  EXPECT_EQ(screenDisplayName(TDataHandle()), "");
  resetCurrentLanguageForTests();
}

TEST_F(ScreenTest, TheRectFromPointsTakesTheFirstTwoPointsByOrder) {
  const TDataHandle room = screen("Room");
  EXPECT_EQ(screenRectFromPoints(room), TRect(-1, -1, -1, -1));
  const auto point = [&](const std::string& name, int order, const TPoint& position) {
    const TDataHandle made = create(table::kPoints, room, kElemScreenPoints, name);
    made.setOrder(order);
    made.setPoint(kElemPointPosition, position);
  };
  point("Right", 5, TPoint(300, 40));
  EXPECT_EQ(screenRectFromPoints(room), TRect(300, 40, -1, -1));
  point("Left", 1, TPoint(20, 30));
  point("Last", 9, TPoint(600, 400));
  EXPECT_EQ(screenRectFromPoints(room), TRect(20, 30, 300, 40));
  EXPECT_EQ(screenRectFromPoints(TDataHandle()), TRect(-1, -1, -1, -1));
}

TEST_F(ScreenTest, OnlyTheGamesLoadingScreenGivesTheSpriteOfItsFirstObject) {
  const TDataHandle loading = screen("Loading");
  const TDataHandle other = screen("Other");
  const auto spriteObject = [&](const TDataHandle& holder, const std::string& name, int order) {
    const TDataHandle made = object(holder, name, 0, TRect(0, 0, 9, 9));
    made.setOrder(order);
    const TNamedSprite sprite = wholePicture(folder.file(name + ".png"), 200, 10, TPoint(20, 400));
    made.getLinkTarget(kElemObjectSprite).setNamedSprite(kElemSpriteSprite, sprite);
    return sprite;
  };
  EXPECT_TRUE(loadingScreenSprite(loading).isEmpty()) << "not yet the Game's loading screen";
  root().setLink(kElemLoadingScreen, loading);
  EXPECT_TRUE(loadingScreenSprite(loading).isEmpty()) << "no objects";

  spriteObject(loading, "second", 7);
  const TNamedSprite first = spriteObject(loading, "first", 3);
  spriteObject(other, "elsewhere", 0);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_TRUE(loadingScreenSprite(loading) == first);
  EXPECT_TRUE(loadingScreenSprite(other).isEmpty());
  EXPECT_TRUE(loadingScreenSprite(TDataHandle()).isEmpty());
}

class SavegamePages : public ScreenTest {
 protected:
  // A menu screen with rects area rectangles of 100 x 50, one under the
  // other, paged by step.
  TDataHandle menuScreen(int rects, int step) {
    const TDataHandle menu = screen("Menu" + std::to_string(menus++), "", 640, 480);
    menu.setBool(kElemScreenMenu, true);
    std::vector<TRect> areas;
    for (int i = 0; i < rects; ++i) areas.emplace_back(10, 10 + 60 * i, 109, 59 + 60 * i);
    menu.setRectList(kElemScreenSavegameAreas, areas);
    menu.setInt(kElemScreenSavegameScrollStep, step);
    return menu;
  }
  std::string activeAreas() const {
    std::string text;
    for (const auto& area : scene.getSavegameAreas()) text += area->isActive() ? '+' : '-';
    return text;
  }
  int menus = 0;
};

TEST_F(SavegamePages, TenRectanglesThreeSaveGamesAndTheStepsThatArePossible) {
  setListedSavegameSlotsForTests({0, 1, 2});
  scene.changeScreen(menuScreen(10, 3), false, false, false);
  EXPECT_EQ(activeAreas(), "+++");
  scene.draw();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(scene.getSavegameAreas()[static_cast<size_t>(i)]->getThumbnailPosition(), TPoint(10, 10 + 60 * i));
  }
  EXPECT_EQ(scene.getSavegameAreas()[2]->getSlot(), 2);
  // Thumbnails are as large as the first rectangle.
  EXPECT_EQ(scene.getSavegameAreas()[0]->getThumbnailWidth(), 100);
  EXPECT_EQ(scene.getSavegameAreas()[0]->getThumbnailHeight(), 50);
  // A page right after the last save game is an empty page; further is
  // refused.
  scene.scrollSavegameAreas(false);
  EXPECT_EQ(scene.getFirstShownArea(), 3);
  EXPECT_EQ(activeAreas(), "---");
  scene.scrollSavegameAreas(false);
  EXPECT_EQ(scene.getFirstShownArea(), 3);
  scene.scrollSavegameAreas(true);
  scene.scrollSavegameAreas(true);
  EXPECT_EQ(scene.getFirstShownArea(), 0);
  EXPECT_EQ(activeAreas(), "+++");

  scene.changeScreen(menuScreen(10, 4), false, false, false);
  scene.scrollSavegameAreas(false);
  EXPECT_EQ(scene.getFirstShownArea(), 0);
}

// Each save game is listed in the frame of its slot, the frames of missing
// slots between empty: where the slots run from 0 without a gap this is the
// listing one after the other; slots past the framed ones follow the last
// in order.  A sweep of slot sets compares the two listings.
TEST_F(SavegamePages, ASaveGameStandsInTheFrameOfItsSlot) {
  uint32_t seed = 20261218;
  const auto next = [&](uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  const TDataHandle menu = menuScreen(4, 4);
  for (int round = 0; round < 300; ++round) {
    std::vector<int> slots;
    const int kind = round % 3;  // without a gap, with gaps, with slots past the framed ones
    const int count = static_cast<int>(next(9));
    for (int slot = 0; static_cast<int>(slots.size()) < count; ++slot) {
      if (kind == 0 || next(3) > 0) slots.push_back(slot);
    }
    if (kind == 2) slots.push_back(1000 + static_cast<int>(next(5000)));
    SCOPED_TRACE(testing::PrintToString(slots));
    setListedSavegameSlotsForTests(slots);
    scene.changeScreen(menu, false, false, false);
    const auto& areas = scene.getSavegameAreas();
    // The save games in the order of their slots, as one after the other.
    std::vector<int> listed;
    std::vector<int> where;
    for (size_t i = 0; i < areas.size(); ++i) {
      if (std::find(slots.begin(), slots.end(), areas[i]->getSlot()) == slots.end()) continue;
      listed.push_back(areas[i]->getSlot());
      where.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(listed, slots);
    for (size_t k = 0; k < slots.size(); ++k) {
      // Without a gap each stands where one after the other puts it; a
      // framed slot in its own frame; one past them after the last.
      const int partIndex = static_cast<int>(k);
      const int expected = slots[k] <= 999 ? slots[k] : (k == 0 ? 0 : where[k - 1] + 1);
      EXPECT_EQ(where[k], expected) << "slot " << slots[k];
      if (kind == 0) {
        EXPECT_EQ(where[k], partIndex);
      }
    }
    // Every other area is an empty frame of its own slot.
    for (size_t i = 0; i < areas.size(); ++i) {
      if (std::find(where.begin(), where.end(), static_cast<int>(i)) == where.end()) {
        EXPECT_EQ(areas[i]->getSlot(), static_cast<int>(i));
      }
    }
    EXPECT_EQ(areas.size(), slots.empty() ? 0u : static_cast<size_t>(where.back() + 1));
  }
}

TEST_F(SavegamePages, RebuildingKeepsThePageWhileItHasSaveGames) {
  const struct {
    std::vector<int> slots;
    int first;
    const char* active;
  } cases[] = {{{0, 1, 2, 3, 4}, 4, "----+"}, {{0, 1, 2, 3}, 0, "++++"}};
  for (const auto& c : cases) {
    setListedSavegameSlotsForTests({0, 1, 2, 3, 4, 5, 6, 7});
    scene.changeScreen(menuScreen(4, 4), false, false, false);
    scene.scrollSavegameAreas(false);
    ASSERT_EQ(scene.getFirstShownArea(), 4);
    setListedSavegameSlotsForTests(c.slots);
    scene.buildSavegameAreas();
    EXPECT_EQ(scene.getFirstShownArea(), c.first);
    EXPECT_EQ(activeAreas(), c.active);
  }
}

TEST_F(SavegamePages, ReenteringAMenuShowsItsFirstPage) {
  setListedSavegameSlotsForTests({0, 1, 2, 3, 4, 5, 6, 7});
  const TDataHandle room = screen("Room", "", 640, 480);
  const TDataHandle menu = menuScreen(4, 4);
  scene.changeScreen(menu, false, false, false);
  scene.scrollSavegameAreas(false);
  EXPECT_EQ(activeAreas(), "----++++");
  scene.changeScreen(room, false, false, false);
  EXPECT_TRUE(scene.getSavegameAreas().empty());
  scene.changeScreen(menu, false, false, false);
  EXPECT_EQ(scene.getFirstShownArea(), 0);
  EXPECT_EQ(activeAreas(), "++++++++");
}

TEST_F(SavegamePages, AnAreaIsSelectedByItsRectangleAndANewOneTakesTheChosenFrame) {
  setListedSavegameSlotsForTests({1, 3});
  scene.changeScreen(menuScreen(4, 2), false, false, false);
  EXPECT_EQ(scene.getSavegameArea(true), nullptr);  // nothing selected
  scene.selectSavegameAreaAt(TPoint(500, 500));
  EXPECT_EQ(scene.getSelectedArea(), -1);
  scene.selectSavegameAreaAt(TPoint(109, 119));  // the second rectangle's corner
  EXPECT_EQ(scene.getSelectedArea(), 1);
  ASSERT_NE(scene.getSavegameArea(false), nullptr);
  EXPECT_EQ(scene.getSavegameArea(false)->getSlot(), 1);
  // The first frame is empty: its area is slot 0's, without a file.
  scene.selectSavegameAreaAt(TPoint(20, 20));
  ASSERT_NE(scene.getSavegameArea(false), nullptr);
  EXPECT_EQ(scene.getSavegameArea(false)->getSlot(), 0);

  scene.scrollSavegameAreas(false);  // the page from the third area on
  scene.scrollSavegameAreas(false);  // and the one after the last
  EXPECT_EQ(scene.getFirstShownArea(), 4);
  scene.selectSavegameAreaAt(TPoint(20, 140));  // its third rectangle
  EXPECT_EQ(scene.getSelectedArea(), 6);
  EXPECT_EQ(scene.getSavegameArea(false), nullptr);
  TMSavegameArea* made = scene.getSavegameArea(true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getSlot(), 6);
  EXPECT_EQ(scene.getSelectedArea(), 6);
  ASSERT_EQ(scene.getSavegameAreas().size(), 7u);
  EXPECT_EQ(scene.getSavegameAreas()[5]->getSlot(), 5);
  EXPECT_EQ(scene.getSavegameArea(true), made);
}

// Slots come from the names of files anyone may put into the folder; the
// slot of a new save game follows the last one, so a name at the top of
// the range must not make it overflow.
TEST_F(SavegamePages, ANewSaveGameAfterTheHighestSlotsGetsOneThatIsListedOrNone) {
  struct Case {
    std::vector<std::string> files;
    std::vector<int> listed;
    int areas;     // the areas listed: framed slots and the empty frames before them, then the others
    int newSlot;   // -1: no new area
    int selected;  // where the choice is after the new area is made
  } cases[] = {
      {{"savegame03.dat", "savegame2147483647.dat"}, {3}, 4, 4, 4},
      {{"savegame2147483647.dat"}, {}, 0, 0, 0},
      {{"savegame05.dat", "savegame2147483646.dat"}, {5, 2147483646}, 7, -1, 7},
      // Past the framed slots a new save follows the last one, and the
      // choice goes to it.
      {{"savegame1000.dat"}, {1000}, 1, 1001, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.back());
    TempFolder saves;
    for (const std::string& name : c.files) saves.write("savegames/" + name, "x");
    setSavegameFolder(TFilePath(saves.file("demo.qdt")));
    std::vector<int> slots;
    listSavegameSlots(slots);
    EXPECT_EQ(slots, c.listed);
    scene.changeScreen(menuScreen(4, 4), false, false, false);
    ASSERT_EQ(scene.getSavegameAreas().size(), static_cast<size_t>(c.areas));
    // The rectangle after the last area, on the page that holds it.
    if (c.areas >= 4) scene.scrollSavegameAreas(false);
    ASSERT_EQ(scene.getFirstShownArea(), c.areas >= 4 ? 4 : 0);
    const int past = c.areas - scene.getFirstShownArea();
    scene.selectSavegameAreaAt(TPoint(20, 10 + 60 * past));
    EXPECT_EQ(scene.getSelectedArea(), c.areas);
    const TMSavegameArea* made = scene.getSavegameArea(true);
    if (c.newSlot < 0) {
      EXPECT_EQ(made, nullptr);
      EXPECT_EQ(scene.getSavegameAreas().size(), static_cast<size_t>(c.areas));
    } else {
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(made->getSlot(), c.newSlot);
      EXPECT_EQ(scene.getSavegameAreas().size(), static_cast<size_t>(c.areas + 1));
    }
    EXPECT_EQ(scene.getSelectedArea(), c.selected);
  }
  resetSavegameFolderForTests();
}

}  // namespace
