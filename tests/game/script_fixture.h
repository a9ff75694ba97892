#pragma once
// Scripts run on a controller with an empty game: actions and their parts
// are written into its document, time comes from a clock the test moves,
// and the services a script calls are recorded in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/game/game_controller.h"
#include "player/media/sound_manager.h"
#include "player/scene/person.h"
#include "tools/gamebuilder/game_builder.h"

// A person whose animation stops are recorded.
class TRecordingPerson : public TPerson {
 public:
  TRecordingPerson(std::vector<std::string>& calls, const TDataHandle& record)
      : TPerson(record, TDataHandle()), mCalls(calls) {}
  void stopAnimation(bool stopRunning, bool standAfterwards) override;

 private:
  std::vector<std::string>& mCalls;
};

// The controller, with its script services recorded before they run.
class TRecordingController : public TGameController {
 public:
  std::vector<std::string> calls;
  // What savegameExists answers.
  bool savegamesExist = false;
  // Stands in for every person lookup when set.
  std::unique_ptr<TRecordingPerson> personStandIn;

  void stopAllTexts() override;
  void refreshConditions() override;
  TPerson* findPersonOrCurrent(const TDataHandle& person) const override;
  void stopAllWalking() override;
  void clearInteraction() override;
  void applyScrollTarget() override;
  void switchPerson(const TDataHandle& person, bool fade, const TDataHandle& screen) override;
  bool savegameExists(int slot) override;
  // Recorded with the saving action as it stands at the call.
  bool saveGame(int slot) override;
  bool loadGame(int slot) override;
  bool deleteSavegame(int slot) override;
  void useSoundManager(std::unique_ptr<TSoundManager> manager) { mSoundManager = std::move(manager); }
  void setScrollTarget(const TPoint& point, bool centred) override;
  void setFollowPerson(TPerson* person) override;
  void setFollowEnabled(bool enabled) override;
  void showBags() override;
  void hideBags() override;
  void showCursor() override;
  void hideCursor() override;
};

// One part of a script: command, L, I, AL, AI, and the path P when set.
struct TScriptPart {
  TScriptPart(int partCommand, const TDataHandle& partLink = TDataHandle(), int partNumber = 0,
            const TDataHandle& partAltLink = TDataHandle(), int partAltNumber = 0)
      : command(partCommand), link(partLink), number(partNumber), altLink(partAltLink), altNumber(partAltNumber) {}

  int command;
  TDataHandle link;
  int number;
  TDataHandle altLink;
  int altNumber;
  std::string path;
};

// Appends the part to the Action's parts in the document.
TDataHandle addScriptPart(TQuillardenAdventure& document, const TDataHandle& action, const TScriptPart& script);

class ScriptTest : public ::testing::Test, private TAdventureDefinitionsRegistered {
 protected:
  ScriptTest();
  ~ScriptTest() override;

  TQuillardenAdventure& document() { return game.getAdventure(); }
  // A new object of the table, owned by nothing.
  TDataHandle create(int tableId, const std::string& name);
  TDataHandle value(const std::string& name, int initial);
  TDataHandle variable(const std::string& name, bool initial);
  TDataHandle action(const std::string& name, const std::vector<TScriptPart>& parts);
  TDataHandle addPart(const TDataHandle& action, const TScriptPart& script);

  // Part k adds 2^k to the Value "Marks": which markers ran shows in it.
  TScriptPart marker(int k) const;
  int marks() const;
  // Two parts appending the digit to the Value "Trace" (trace * 10 + d).
  void addTrace(std::vector<TScriptPart>& parts, int digit) const;
  int trace() const;

  // The test's clock, in milliseconds.
  void advance(uint32_t milliseconds);

  TRecordingController game;
  TDataHandle marksValue;
  TDataHandle traceValue;
};

// The commands by name, for the tables of the tests.
namespace cmd {
constexpr int kSet = 1, kClear = 2, kIf = 3, kIfNot = 4, kElse = 5, kEndIf = 6, kStart = 15, kEnd = 16, kPause = 30,
              kQuit = 55, kBeginCutscene = 67, kEndCutscene = 68, kIfValue = 69, kSetValue = 70, kJump = 78,
              kIfPerson = 79, kRandom = 83, kIfOnScreen = 84, kIfLanguage = 92, kStop = 93, kIfCommand = 95,
              kIfHover = 103, kPauseForValue = 104, kIfSavegame = 123;
}
