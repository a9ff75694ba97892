/*
 * Builds a small game in memory for scene tests and takes it apart again. The constructor makes a
 * controller and installs it in the program's globals, and the destructor undoes this in a fixed
 * order. Between them the helpers add records to the controller's adventure: create makes a named
 * record, and the screen, object, action, person and outfit helpers fill in its fields. A test
 * builds its Person records first, then calls makePersons, and can then ask personOf for the
 * living person behind a record. Started actions arrive through a plain function, so their names
 * are kept in a list at file scope.
 */
#include "tests/scene/scene_fixture.h"

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/adventure_table_definitions.h"
#include "player/game/pause_clock.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "player/media/sound_manager.h"
#include "player/scene/person.h"
#include "player/scene/savegame_area.h"
#include "tools/gamebuilder/gradient_picture.h"

namespace {

// Shared by the tests of the program, so the constructor empties it before it sets the observer.
std::vector<std::string> gStarted;
void noteStart(const TDataHandle& action) { gStarted.push_back(action.getName()); }

}  // namespace

// The controller takes ownership, and the manager it had before is destroyed here.
void TSceneTestController::useSoundManager(std::unique_ptr<TSoundManager> manager) {
  mSoundManager = std::move(manager);
}

void TSceneTestController::startText(const TDataHandle& text, TPerson* speaker, const TDataHandle& font,
                                     const TPoint& position) {
  // Noted before the flag is looked at, so a test sees the request even when no text is shown.
  spoken.push_back(TSpoken{text, speaker});
  if (showsTexts) TGameController::startText(text, speaker, font, position);
}

SceneTest::SceneTest() {
  registerAdventureTableDefinitions();
  controller = std::make_unique<TSceneTestController>();
  gGameController = controller.get();
  // Animations tell this game's elements when they end.
  setAnimationGame(controller.get());
  // env is declared before controller in the class, so the state behind this pointer outlives the
  // controller.
  controller->setWindowState(&env.state);
  gStarted.clear();
  setActionStartObserver(noteStart);
  // The slot list and the pause clock live outside the controller, so a new controller alone would
  // not clear what an earlier test left in them.
  setListedSavegameSlotsForTests({});
  resetPauseClockForTests();
}

SceneTest::~SceneTest() {
  setActionStartObserver(nullptr);
  setListedSavegameSlotsForTests({});
  // The controller goes while the globals still point to it, so code run by its destructor can
  // reach it through them. They are cleared right after, before anything can follow a dangling
  // pointer.
  controller.reset();
  setAnimationGame(nullptr);
  gGameController = nullptr;
}

std::vector<std::string>& SceneTest::started() { return gStarted; }

TDataHandle SceneTest::create(int tableId, const TDataHandle& holder, int field, const std::string& name) {
  TDataHandle made = controller->getAdventure().createObject(tableId, holder, field);
  if (!name.empty()) controller->getAdventure().setName(made, name);
  return made;
}

std::string SceneTest::picture(const std::string& name, int width, int height, uint32_t from, uint32_t to) {
  const std::string path = folder.file(name);
  // A failed write fails the test but does not stop it: the path is returned all the same.
  EXPECT_TRUE(writeGradientPicture(path, width, height, from, to, false));
  return path;
}

TDataHandle SceneTest::screen(const std::string& name, const std::string& file, int width, int height) {
  const TDataHandle made = create(table::kScreens, root(), kElemScreenLinks, name);
  if (width > 0) made.setNamedSprite(kElemScreenSprite, wholePicture(file, width, height, TPoint(0, 0)));
  return made;
}

TDataHandle SceneTest::object(const TDataHandle& screen, const std::string& name, int depth, const TRect& area,
                              const TPoint& position) {
  const TDataHandle made = create(table::kObjects, screen, kElemScreenObjects, name);
  made.setInt(kElemObjectCenter, depth);
  made.setInt(kElemObjectDirection, -1);
  made.setPoint(kElemObjectPosition, position);
  // The corners go round the rectangle in order, so the outline does not cross itself: TRect(0, 0,
  // 9, 9) gives (0,0), (9,0), (9,9), (0,9).
  made.setPointList(kElemObjectPolygon, {TPoint(area.left, area.top), TPoint(area.right, area.top),
                                         TPoint(area.right, area.bottom), TPoint(area.left, area.bottom)});
  return made;
}

TDataHandle SceneTest::action(const TDataHandle& holder, int field, const std::string& name, int executionType) {
  const TDataHandle made = create(table::kActions, holder, field, name);
  made.setInt(kElemActionExecutionType, executionType);
  return made;
}

void SceneTest::showPicture(const TDataHandle& object, const std::string& file, int width, int height,
                            const TPoint& position) {
  // The picture is set on the sprite record the object links to, not on the object, so that link
  // must have a target already.
  object.getLinkTarget(kElemObjectSprite).setNamedSprite(kElemSpriteSprite, wholePicture(file, width, height, position));
}

TDataHandle SceneTest::person(const std::string& name, const TDataHandle& startObject) {
  const TDataHandle made = create(table::kPersons, root(), kElemPersonLinks, name);
  controller->getAdventure().setLink(made, kElemPersonStartObject, startObject);
  // Set when the link is still empty, so a second person, or a first person the test has linked
  // itself, is left alone.
  if (root().getLink(kElemGameFirstPerson).isEmpty()) controller->getAdventure().setLink(root(), kElemGameFirstPerson, made);
  return made;
}

TDataHandle SceneTest::outfit(const TDataHandle& person, const std::vector<int>& angles) {
  const TDataHandle made = create(table::kOutfits, person, kElemPersonOutfits, "Outfit");
  TDataList defaults;
  // A new outfit can come with walk animations of its own. They are collected in a separate list
  // and then deleted, so the loop does not walk a list that shrinks under it, and the outfit ends
  // with just the angles asked for.
  made.getLinkList(kElemOutfitWalkAnimations, defaults);
  for (const TDataListEntry& entry : defaults.entries()) entry.handle.deleteObject();
  for (const int angle : angles) {
    create(table::kAnimations, made, kElemOutfitWalkAnimations, "walk " + std::to_string(angle))
        .setInt(kElemAnimationDirection, angle);
  }
  controller->getAdventure().setLink(person, kElemPersonCurrentOutfit, made);
  return made;
}

void SceneTest::makePersons() { controller->createPersons(); }

TPerson* SceneTest::personOf(const TDataHandle& record) { return controller->findPerson(record); }
