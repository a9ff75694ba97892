/*
 * Gives script tests a game whose clock, records and service calls they control. ScriptTest
 * installs its own clock and game for the running actions, then writes Actions and their parts
 * into that game's document. The controller's recording overrides append a line to calls first and
 * mostly forward to TGameController afterwards, so a test can compare the order of services while
 * their effects still happen. The Values behind marks and trace let a script itself report which
 * parts ran and in what order.
 */
#include "tests/game/script_fixture.h"

#include "player/data/game_element_ids.h"
#include "player/files/random.h"
#include "player/game/languages.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/platform/clock.h"

namespace {

// Outlives each fixture, so the constructor sets it again; otherwise time added by advance would
// leak into the next test.
uint32_t gNow = 0;
uint32_t testClock() { return gNow; }

}  // namespace

// Records without forwarding to TPerson, so no animation is really stopped. The flags are written
// as 1 or 0: true and false end the entry in "1 0".
void TRecordingPerson::stopAnimation(bool stopRunning, bool standAfterwards) {
  mCalls.push_back("stopAnimation " + getRecord().getName() + " " + std::to_string(stopRunning) + " " +
                   std::to_string(standAfterwards));
}

// Recorded before forwarding, so a service that the base version calls in turn is listed after its
// caller.
void TRecordingController::stopAllTexts() {
  calls.push_back("stopAllTexts");
  TGameController::stopAllTexts();
}

void TRecordingController::refreshConditions() {
  calls.push_back("refreshConditions");
  TGameController::refreshConditions();
}

TPerson* TRecordingController::findPersonOrCurrent(const TDataHandle& person) const {
  if (personStandIn) return personStandIn.get();
  return TGameController::findPersonOrCurrent(person);
}

void TRecordingController::stopAllWalking() {
  calls.push_back("stopAllWalking");
  TGameController::stopAllWalking();
}

void TRecordingController::clearInteraction() {
  calls.push_back("clearInteraction");
  TGameController::clearInteraction();
}

void TRecordingController::applyScrollTarget() {
  calls.push_back("applyScrollTarget");
  TGameController::applyScrollTarget();
}

void TRecordingController::switchPerson(const TDataHandle& person, bool fade, const TDataHandle& screen) {
  calls.push_back("switchPerson " + person.getName() + " " + std::to_string(fade) + " " + screen.getName());
  TGameController::switchPerson(person, fade, screen);
}

// The saving action's name is read before the base call, so the entry shows what was set when the
// save was requested. An empty handle is written as "nobody".
bool TRecordingController::saveGame(int slot) {
  calls.push_back("saveGame " + std::to_string(slot) + " by " +
                  (gSavingAction.isEmpty() ? std::string("nobody") : gSavingAction.getName()));
  return TGameController::saveGame(slot);
}

bool TRecordingController::loadGame(int slot) {
  calls.push_back("loadGame " + std::to_string(slot));
  return TGameController::loadGame(slot);
}

bool TRecordingController::deleteSavegame(int slot) {
  calls.push_back("deleteSavegame " + std::to_string(slot));
  return TGameController::deleteSavegame(slot);
}

// Answers from the field alone and never asks the base class, so the result does not depend on
// saves made by loadGame's or saveGame's tests.
bool TRecordingController::savegameExists(int slot) {
  calls.push_back("savegameExists " + std::to_string(slot));
  return savegamesExist;
}

void TRecordingController::setScrollTarget(const TPoint& point, bool centred) {
  calls.push_back("setScrollTarget " + std::to_string(point.x) + "," + std::to_string(point.y) +
                  (centred ? " centred" : ""));
  TGameController::setScrollTarget(point, centred);
}

void TRecordingController::setFollowPerson(TPerson* person) {
  calls.push_back("setFollowPerson " + (person ? person->getRecord().getName() : std::string("none")));
  TGameController::setFollowPerson(person);
}

void TRecordingController::setFollowEnabled(bool enabled) {
  calls.push_back("setFollowEnabled " + std::to_string(enabled));
  TGameController::setFollowEnabled(enabled);
}

void TRecordingController::showBags() {
  calls.push_back("showBags");
  TGameController::showBags();
}

void TRecordingController::hideBags() {
  calls.push_back("hideBags");
  TGameController::hideBags();
}

void TRecordingController::showCursor() {
  calls.push_back("showCursor");
  TGameController::showCursor();
}

void TRecordingController::hideCursor() {
  calls.push_back("hideCursor");
  TGameController::hideCursor();
}

// The globals are reset before the two Values are created, and game is already constructed by
// then, since its document has to hold them.
ScriptTest::ScriptTest() {
  resetRunningActionsForTests();
  resetRandomForTests();
  resetCurrentLanguageForTests();
  gNow = 100000;
  platform::setClockSource(testClock);
  resetPauseClockForTests();
  setActionGame(&game);
  marksValue = value("Marks", 0);
  traceValue = value("Trace", 0);
}

// The body runs before the members are destroyed, so running actions are cleared while game and
// its document still exist.
ScriptTest::~ScriptTest() {
  resetRunningActionsForTests();
  resetCurrentLanguageForTests();
  platform::setClockSource(nullptr);
  resetPauseClockForTests();
}

TDataHandle ScriptTest::create(int tableId, const std::string& name) {
  TDataHandle object = document().createObject(tableId, TDataHandle(), -1);
  if (!name.empty()) object.setName(name);
  return object;
}

TDataHandle ScriptTest::value(const std::string& name, int initial) {
  TDataHandle object = create(table::kValues, name);
  object.setInt(kElemValueInt, initial);
  return object;
}

TDataHandle ScriptTest::variable(const std::string& name, bool initial) {
  TDataHandle object = create(table::kConditions, name);
  object.setBool(kElemConditionInitialValue, initial);
  return object;
}

TDataHandle ScriptTest::action(const std::string& name, const std::vector<TScriptPart>& parts) {
  TDataHandle object = create(table::kActions, name);
  for (const TScriptPart& part : parts) addPart(object, part);
  return object;
}

TDataHandle ScriptTest::addPart(const TDataHandle& action, const TScriptPart& script) {
  return addScriptPart(document(), action, script);
}

// The new part is owned by the Action through its parts element, so parts run in the order they
// were added.
TDataHandle addScriptPart(TQuillardenAdventure& document, const TDataHandle& action, const TScriptPart& script) {
  TDataHandle part = document.createObject(table::kActionParts, action, kElemActionActionParts);
  part.setInt(kElemActionPartCommand, script.command);
  // A new part owns a Text; the scripts here link what they name instead.
  part.getLinkTarget(kElemActionPartLink).deleteObject();
  // Must follow the deletion above: in the other order deleteObject would remove the object the
  // script names.
  part.setLink(kElemActionPartLink, script.link);
  part.setInt(kElemActionPartInt, script.number);
  part.setLink(kElemActionPartAltLink, script.altLink);
  part.setInt(kElemActionPartAltInt, script.altNumber);
  if (!script.path.empty()) part.setPath(kElemActionPartPath, TFilePath(script.path));
  return part;
}

// Markers 0 and 2 give 1 + 4 = 5. The parts add rather than set bits, so marker 1 run twice gives
// 4, the same as marker 2 run once.
TScriptPart ScriptTest::marker(int k) const { return {cmd::kSetValue, marksValue, 1, {}, 1 << k}; }

int ScriptTest::marks() const { return marksValue.getInt(kElemValueInt); }

// The multiplication has to come first: a trace of 12 and digit 3 go through 120 to 123. Digits
// stay readable only from 0 to 9, and a leading 0 leaves no mark.
void ScriptTest::addTrace(std::vector<TScriptPart>& parts, int digit) const {
  parts.push_back({cmd::kSetValue, traceValue, 3, {}, 10});
  parts.push_back({cmd::kSetValue, traceValue, 1, {}, digit});
}

int ScriptTest::trace() const { return traceValue.getInt(kElemValueInt); }

void ScriptTest::advance(uint32_t milliseconds) { gNow += milliseconds; }
