// The sound, video, volume, animation, cutscene, language and save-game
// commands of scripts, in normal and skip mode, with and without sound.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/languages.h"
#include "player/game/media_commands.h"
#include "player/game/running_action.h"
#include "player/game/savegame_files.h"
#include "player/game/table_ids.h"
#include "player/media/movie.h"
#include "player/media/sound_manager.h"
#include "tests/game/script_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// Every call the commands make, in order.
class TRecordingSounds : public TSoundManager {
 public:
  // Writes into a list owned by the caller, which must outlive this object. Tests pass the game's
  // own list, so sound calls and game calls end up in one common order.
  explicit TRecordingSounds(std::vector<std::string>& calls) : mCalls(calls) {}
  void pauseAll() override { mCalls.push_back("pauseAll"); }
  void resumeAll() override { mCalls.push_back("resumeAll"); }
  bool playMusic(const std::string& name, int pan, int volume, int baseVolume) override {
    mCalls.push_back("playMusic " + name + " " + std::to_string(pan) + " " + std::to_string(volume) + " " +
                     std::to_string(baseVolume));
    return true;
  }
  // The loop flag is recorded as 0 or 1, since to_string turns a bool into an int.
  bool play(const std::string& name, int pan, int volume, bool loop, int kind) override {
    mCalls.push_back("play " + name + " " + std::to_string(pan) + " " + std::to_string(volume) + " " +
                     std::to_string(loop) + " " + std::to_string(kind));
    return true;
  }
  void stop(const std::string& name) override { mCalls.push_back("stop " + name); }
  // The question itself is recorded too, so a test can see that a wait has asked. The answer is
  // whatever the test last put in playing.
  bool isPlaying(const std::string& name) override {
    mCalls.push_back("isPlaying " + name);
    return playing;
  }
  void setVolume(const std::string& name, int volume, int pan) override {
    mCalls.push_back("setVolume " + name + " " + std::to_string(volume) + " " + std::to_string(pan));
  }
  bool setMusicVolume(int volume, int pan) override {
    mCalls.push_back("setMusicVolume " + std::to_string(volume) + " " + std::to_string(pan));
    return true;
  }
  // Fixed answers for command 75, which takes its share from the base volume and keeps the pan: 40
  // percent of 90 is 36, at pan -10. These two queries are not recorded.
  int getMusicBaseVolume() const override { return 90; }
  int getMusicPan() const override { return -10; }

  bool playing = false;

 private:
  std::vector<std::string>& mCalls;
};

class MediaCommandsTest : public ScriptTest {
 protected:
  // The volumes differ so that a result tells which one was used: a part volume of 50 gives 25 at
  // the sound volume and 40 at the music volume. The save folder is set outside the fixture, so
  // the destructor has to reset it.
  MediaCommandsTest() {
    game.setSoundVolume(50);
    game.setMusicVolume(80);
    setSavegameFolder(TFilePath(saves.file("demo.qdt")));
  }
  ~MediaCommandsTest() override { resetSavegameFolderForTests(); }

  void withSound() {
    auto manager = std::make_unique<TRecordingSounds>(game.calls);
    // Taken before the move, because the game owns the manager afterwards. The pointer is good
    // only while the game keeps this manager.
    sounds = manager.get();
    game.useSoundManager(std::move(manager));
  }
  // Works on its own copy of the part, so a case can list the numbers in braces and add the path
  // around them.
  static TScriptPart withPath(TScriptPart part, const std::string& path) {
    part.path = path;
    return part;
  }
  // One walk over the parts; the calls it made.
  std::vector<std::string> run(const std::vector<TScriptPart>& parts, bool skipMode) {
    // Drops the calls of earlier runs, so the result holds just this walk. The action is kept in
    // running, where a test can look at its state or execute it again to continue after a wait.
    game.calls.clear();
    running = std::make_unique<TRunningAction>(action("Script", parts));
    TCutsceneSkipRecord record;
    running->execute(skipMode, &record);
    return game.calls;
  }

  TempFolder saves;
  TRecordingSounds* sounds = nullptr;
  std::unique_ptr<TRunningAction> running;
};

TEST_F(MediaCommandsTest, SoundCommandsInBothModesWithAndWithoutASoundManager) {
  // The commands hand on the full form of a path, so the expected names are built the same way.
  const std::string a = TFilePath("/sounds/a.wav").getFullText();
  const std::string music = TFilePath("/sounds/music.mp3").getFullText();
  struct Case {
    const char* name;
    TScriptPart part;
    std::vector<std::string> normal;
    // True for commands that change what is already there, such as stopping a sound or setting a
    // volume. For the others, which start or wait for something, skip mode must make no call.
    bool sameInSkipMode;
  } cases[] = {
      {"24 plays once at the sound volume", withPath({24, {}, -20, {}, 60}, a), {"play " + a + " -20 30 0 1"}, false},
      {"72 loops", withPath({72, {}, 15, {}, 100}, a), {"play " + a + " 15 50 1 1"}, false},
      {"24 with a negative volume plays silent", withPath({24, {}, 0, {}, -40}, a), {"play " + a + " 0 0 0 1"}, false},
      {"73 stops", withPath({73}, a), {"stop " + a}, true},
      {"77 changes a sound at the sound volume", withPath({77, {}, 5, {}, 60}, a), {"setVolume " + a + " 30 5"}, true},
      {"11 plays music at the music volume", withPath({11, {}, 10, {}, 50}, music), {"playMusic " + music + " 10 40 50"},
       false},
      // The share of the music volume is taken in 64 bits, then kept in 0
      // to 100; the music's own volume is handed on as it is.
      {"11 with a huge volume plays at the full music volume", withPath({11, {}, 0, {}, INT_MAX}, music),
       {"playMusic " + music + " 0 100 " + std::to_string(INT_MAX)}, false},
      {"11 with a negative volume plays silent", withPath({11, {}, 0, {}, -30}, music),
       {"playMusic " + music + " 0 0 -30"}, false},
      {"75 sets the music to its base volume's share", {75, {}, 0, {}, 40}, {"setMusicVolume 36 -10"}, true},
      {"125 asks while it waits", withPath({125}, a), {"isPlaying " + a}, false},
  };
  // The same cases run with a manager and then without one, where each list must stay empty and no
  // command may hold up the action.
  for (const bool sound : {true, false}) {
    if (sound) {
      withSound();
    } else {
      game.useSoundManager(nullptr);
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (sound ? " with sound" : " without sound"));
      // Set anew before both runs, so each one starts from the 80 its expected numbers are based
      // on: 50 percent of it is 40.
      game.setMusicVolume(80);
      const std::vector<std::string> none;
      EXPECT_EQ(run({c.part}, false), sound ? c.normal : none);
      // Holds for the wait of command 125 as well, because playing is false here.
      EXPECT_TRUE(running->isFinished());
      game.setMusicVolume(80);
      EXPECT_EQ(run({c.part}, true), sound && c.sameInSkipMode ? c.normal : none);
    }
  }
}

TEST_F(MediaCommandsTest, AWaitOnASoundHoldsWhileItPlays) {
  withSound();
  sounds->playing = true;
  const std::string a = TFilePath("/a.wav").getFullText();
  // The walk stops at the wait, so the marker behind it is not reached until the sound has ended
  // and the action is executed again.
  run({withPath({125}, a), marker(0)}, false);
  EXPECT_FALSE(running->isFinished());
  EXPECT_EQ(marks(), 0);
  sounds->playing = false;
  running->execute(false, nullptr);
  EXPECT_EQ(marks(), 1);
}

TEST_F(MediaCommandsTest, MusicOfAScreenIsStoredAndPlaysOnlyOnTheCurrentScreen) {
  withSound();
  const TDataHandle shown = create(table::kScreens, "Shown");
  const TDataHandle other = create(table::kScreens, "Other");
  // Makes this record the current screen, which command 59 uses when its part has no link.
  game.getScreen().setRecord(shown);
  const std::string music = TFilePath("/m.mp3").getFullText();
  // With another screen as the link, path, balance and volume are only stored in that screen's
  // record; nothing plays.
  EXPECT_EQ(run({withPath({59, other, 20, {}, 70}, music)}, false), std::vector<std::string>{});
  EXPECT_EQ(other.getPath(kElemBackgroundMusic).getFullText(), music);
  EXPECT_EQ(other.getInt(kElemScreenMusicBalance), 20);
  EXPECT_EQ(other.getInt(kElemScreenMusicVolume), 70);
  // Music of the current screen starts even in skip mode, at 100 percent of the music volume 80.
  EXPECT_EQ(run({withPath({59, {}, -5, {}, 100}, music)}, true),
            std::vector<std::string>{"playMusic " + music + " -5 80 100"});
  EXPECT_EQ(shown.getPath(kElemBackgroundMusic).getFullText(), music);
  // Now the screen's music: 77 changes it at the music volume.
  EXPECT_EQ(run({withPath({77, {}, 3, {}, 50}, music)}, false),
            std::vector<std::string>{"setVolume " + music + " 40 3"});
}

TEST_F(MediaCommandsTest, VolumesAreComputedWideAndClamped) {
  // Operation 0 sets the volume, 1 subtracts the amount and 2 adds it; 7, which is none of these,
  // leaves it as it is. Results are kept in 0 to 100. Subtracting INT_MIN from 10 gives a large
  // positive number that an int cannot hold, hence 100.
  struct Case {
    int volume, operation, amount, expected;
  } cases[] = {
      {20, 1, 30, 0},   {80, 2, 50, 100},        {50, 0, 70, 70},  {50, 0, -5, 0},
      {50, 7, 10, 50},  {90, 2, INT_MAX, 100},   {10, 1, INT_MIN, 100}, {10, 0, INT_MIN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.volume) + " op " + std::to_string(c.operation) + " " + std::to_string(c.amount));
    EXPECT_EQ(changedVolume(c.volume, c.operation, c.amount), c.expected);
    // 74 changes the sound volume and 76 the speech volume. 76 is run in skip mode, where it must
    // work as well.
    for (const int command : {74, 76}) {
      game.setSoundVolume(c.volume);
      game.setSpeechVolume(c.volume);
      run({{command, {}, c.operation, {}, c.amount}}, command == 76);
      EXPECT_EQ(command == 74 ? game.getSoundVolume() : game.getSpeechVolume(), c.expected);
    }
  }
  EXPECT_EQ(scaledVolume(INT_MAX, 100), 100);
  EXPECT_EQ(scaledVolume(-1, 100), 0);
  // The share is rounded down: 99 * 50 / 100 is 49.5 and becomes 49.
  EXPECT_EQ(scaledVolume(99, 50), 49);
}

TEST_F(MediaCommandsTest, AVideoPausesTheSoundsForTheWalkAndShutsOffTheGamesInput) {
  withSound();
  // A missing video returns at once; the sounds are paused and resumed all
  // the same, once, after the walk.
  const std::string a = TFilePath("/a.wav").getFullText();
  EXPECT_EQ(run({withPath({66, {}, 1}, "/missing.avi"), withPath({73}, a), withPath({66}, "/missing.avi"), marker(0)},
                false),
            (std::vector<std::string>{"pauseAll", "stop " + a, "resumeAll"}));
  EXPECT_EQ(marks(), 1);
  // Back at 0 once the walk is over, although neither video could be opened.
  EXPECT_EQ(gMoviePlaying, 0);
  // In skip mode no video plays.
  EXPECT_EQ(run({withPath({66}, "/missing.avi")}, true), std::vector<std::string>{});
}

TEST_F(MediaCommandsTest, CutscenesHideAndShowCursorAndBags) {
  run({{67}}, false);
  EXPECT_EQ(game.calls, (std::vector<std::string>{"hideCursor", "hideBags"}));
  EXPECT_TRUE(game.isCutsceneRunning());
  // The key remembers which action started the cutscene.
  EXPECT_TRUE(running->getAction().getKey().sameObject(gCutsceneActionKey));
  run({{68}}, false);
  EXPECT_EQ(game.calls, (std::vector<std::string>{"showCursor", "showBags"}));
  EXPECT_FALSE(game.isCutsceneRunning());
  // Skipped, as the last part of its action, the skip runs to the end.
  game.setCutsceneRunning(true);
  // Command 68 ends the cutscene in skip mode too, and with no part behind it the action is
  // finished as well.
  run({marker(0), {68}}, true);
  EXPECT_EQ(game.calls, (std::vector<std::string>{"showCursor", "showBags"}));
  EXPECT_FALSE(game.isCutsceneRunning());
  EXPECT_TRUE(running->isFinished());
  // With parts after it, the walk ends there and goes on in normal mode.
  run({{68}, marker(1)}, true);
  EXPECT_FALSE(running->isFinished());
  // Index 1 is the marker behind command 68, where the next walk continues.
  EXPECT_EQ(running->getResumeIndex(), 1);
}

TEST_F(MediaCommandsTest, LanguageAndAnimationsWithoutAnythingToPlay) {
  const TDataHandle german = create(table::kLanguages, "Deutsch");
  // The language changes in skip mode too, so later texts are in the chosen one.
  run({{53, german}}, true);
  EXPECT_EQ(getCurrentLanguageId(), german.getKey().objectId);
  // An animation without pictures never runs: the waits do not hold.
  const TDataHandle animation = create(table::kAnimations, "Empty");
  // 118 would play and wait, 22 would only wait. With nothing to play both let the walk pass, so
  // the marker is reached in the same walk.
  run({{118, animation, 1}, {22, animation}, marker(0)}, false);
  EXPECT_TRUE(running->isFinished());
  EXPECT_FALSE(running->isWaitStarted());
  EXPECT_EQ(marks(), 1);
  EXPECT_FALSE(isActionAnimationPlaying(TDataHandle()));
}

TEST_F(MediaCommandsTest, SaveLoadAndDeleteKeepBookmarksInTheirRange) {
  struct Case {
    const char* name;
    TScriptPart part;
    std::vector<std::string> calls;
    // saving tells whether gSavingAction is this run's action afterwards. That also holds for slot
    // 100, where no save call is made.
    bool saving, finished;
  } cases[] = {
      {"35 saves the selected area", {35}, {"saveGame -1 by Script"}, true, true},
      {"64 saves a bookmark", {64, {}, 99}, {"saveGame 99 by Script"}, true, true},
      {"64 past 99 saves nothing", {64, {}, 100}, {}, true, true},
      {"36 with no area selected loads nothing", {36}, {"loadGame -1"}, false, true},
      {"65 of a slot without a save loads nothing", {65, {}, 0}, {"loadGame 0"}, false, true},
      {"65 below 0 loads nothing", {65, {}, -1}, {}, false, true},
      {"121 deletes the selected area", {121, {}, 0, {}, 7}, {"deleteSavegame -1"}, false, true},
      {"121 deletes a bookmark", {121, {}, 1, {}, 7}, {"deleteSavegame 7"}, false, true},
      {"121 with slot -1 deletes nothing", {121, {}, 1, {}, -1}, {}, false, true},
      {"121 with slot 100 deletes nothing", {121, {}, 1, {}, 100}, {}, false, true},
  };
  for (const bool skipMode : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (skipMode ? " skipped" : ""));
      // Both outlast a run. Cleared here, they show only what this case did, so a mark of 1 means
      // its own marker ran.
      gSavingAction = TDataHandle();
      marksValue.setInt(kElemValueInt, 0);
      EXPECT_EQ(run({c.part, marker(0)}, skipMode), c.calls);
      EXPECT_EQ(gSavingAction == running->getAction(), c.saving);
      EXPECT_EQ(running->isFinished(), c.finished);
      // No save game is there to load: nothing was replaced, and the walk
      // goes on with the next part.
      EXPECT_EQ(marks(), 1);
    }
  }
  // The bookmark test of the if-block knows only the slots 1 to 99.
  game.savegamesExist = true;
  for (const int slot : {-1, 100}) {
    run({{cmd::kIfSavegame, {}, slot}, marker(1), {cmd::kEndIf}}, false);
    EXPECT_EQ(game.calls, std::vector<std::string>{});
  }
}

}  // namespace
