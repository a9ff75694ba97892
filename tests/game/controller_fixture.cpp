/*
 * Sets up what the controller tests share: a room and a hall, two persons made from their records,
 * and a controller that already shows the room. The constructor does this in a fixed order; the
 * helpers then add bags and texts to the game, or read and end its running actions. Running
 * actions and the current language outlive the fixture object, so the destructor resets both for
 * the next test.
 */
#include "tests/game/controller_fixture.h"

#include "player/data/game_element_ids.h"
#include "player/data/data_list.h"
#include "player/game/languages.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/scene/screen.h"

ControllerTest::ControllerTest() {
  resetRunningActionsForTests();
  room = screen("Room", "", 1200, 800);
  hall = screen("Hall", "", 1200, 800);
  // A pillar far off in a corner: the floor is free everywhere else.
  room.setPointList(kElemScreenBorderPoints,
                    {TPoint(1100, 700), TPoint(1110, 700), TPoint(1110, 710), TPoint(1100, 710)});
  start = object(room, "Start", 0, TRect(0, 0, 9, 9), TPoint(300, 200));
  heroRecord = person("Hero", start);
  friendRecord = person("Friend", start);
  // personOf looks a person up by record, so both records come before this call and both lookups
  // after it.
  makePersons();
  hero = personOf(heroRecord);
  buddy = personOf(friendRecord);
  controller->getScreen().setRecord(room);
  controller->getScreen().activate();
  showRoom(600, 400, 1200, 800);
  env.state.mouseX = 320;
  env.state.mouseY = 240;
  // The mouse is not at an edge from the first pass of edge scrolling on.
  controller->edgeScroll();
  controller->restartFrameClocks(0.1f);
}

ControllerTest::~ControllerTest() {
  resetRunningActionsForTests();
  resetCurrentLanguageForTests();
}

void ControllerTest::showRoom(int viewWidth, int viewHeight, int worldWidth, int worldHeight) {
  TScreen& shown = controller->getScreen();
  shown.setRecord(room);
  shown.setSize(viewWidth, viewHeight);
  shown.setWorldSize(worldWidth, worldHeight);
  shown.setScrollLimits(-1, -1, -1, -1);
  controller->setWorldSize(worldWidth, worldHeight);
}

TDataHandle ControllerTest::pictureBag(const std::string& name, int width, int height) {
  const TDataHandle bag = create(table::kBags, root(), kElemBagLinks, name);
  const std::string file = picture(name + ".png", width, height, 0x336699, 0x336699);
  bag.setNamedSprite(kElemBagSprite, wholePicture(file, width, height, TPoint(0, 0)));
  return bag;
}

std::vector<std::string> ControllerTest::runningActions() {
  std::vector<std::string> names;
  for (const auto& running : gRunningActions) names.push_back(running->getAction().getName());
  return names;
}

void ControllerTest::finishActions() {
  // The tick lets the actions end; only then can the purge take them out of the list that
  // runningActions reads.
  tickActions();
  purgeFinishedActions();
}

TDataHandle ControllerTest::saying(const std::string& name, const std::string& content, const std::string& sound) {
  TDataList languages;
  root().getLinks(kElemGameLanguages, kSortByOrder, languages);
  // A later call in the same test finds the language made here and uses it again, so the texts
  // share one language.
  const TDataHandle language =
      languages.empty() ? create(table::kLanguages, root(), kElemGameLanguages, "English") : languages.at(0);
  setCurrentLanguage(language);
  const TDataHandle text = create(table::kTexts, heroRecord, kElemPersonTexts, name);
  const TDataHandle entry = create(table::kTextLanguages, text, kElemTextAll, name);
  controller->getAdventure().setLink(entry, kElemTextLanguageLanguage, language);
  entry.setString(kElemTextLanguageText, content);
  if (!sound.empty()) entry.setPath(kElemTextLanguageSound, TFilePath(sound));
  return text;
}
