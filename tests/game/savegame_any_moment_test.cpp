// A save at any moment: a game is played frame by frame with a fixed
// sequence of clicks and keys and saved into a bookmark at frames a seeded
// generator picks.  Each bookmark is loaded by a controller made afresh and
// played on with the same input: the frames that follow draw and say what
// the run that went on without the load drew and said, and a save made a
// few frames later holds every field the run's own save held.
//
// What a load is meant to change, and so is left out of the comparison:
// - the caption's date and time (the wall clock of the save);
// - the generator's numbers: a load draws each person's idle delay anew,
//   so both runs seed the shared generator with the frame's number at the
//   start of every frame;
// - what the device was handed (pictures load again in a new controller):
//   only what it was asked to draw is compared, each picture by its size;
// - a walking person: a load plans the walk again from the whole pixel it
//   was saved at, so its picture and place may be a frame or a pixel off;
// - endless animations of the screen: the load enters the screen, which
//   starts them again from their first frame;
// - a menu screen: a save holds the scene behind the menu, and a load
//   shows that scene;
// - the cutscene: no field of the save holds it, so a cutscene a load
//   resumes plays on but Escape no longer skips it; a moment's comparison
//   ends before an Escape that would have skipped it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/files/random.h"
#include "player/game/cursor_manager.h"
#include "player/game/dialog_box.h"
#include "player/game/display_text.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/game/running_animation.h"
#include "player/scene/bag.h"
#include "player/scene/element.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/support/demo_game_copy.h"
#include "tests/support/log_capture.h"
#include "tools/gamebuilder/game_builder.h"

namespace {

constexpr int kEscape = 27;
constexpr int kEnter = 13;
constexpr int kSpace = 32;
constexpr int kFrameMilliseconds = 40;
constexpr int kFramesCompared = 4;
constexpr int kMoments = 10;
constexpr int kFirstMomentSlot = 10;  // bookmark of moment i: 10 + i
constexpr int kComparedSlot = 90;     // the save compared, a few frames on

// One input of the played sequence, given at the start of its frame.
struct TInput {
  enum Kind { kStartAction, kClick, kKey };
  int frame = 0;
  Kind kind = kClick;
  TPoint at;           // a click's window point; (-1, -1): the first line of the open conversation
  int key = 0;         // a key's virtual-key code
  std::string action;  // the Action to start; empty: the game's start action
};

TInput startAt(int frame, const std::string& action = "") {
  TInput input;
  input.frame = frame;
  input.kind = TInput::kStartAction;
  input.action = action;
  return input;
}
TInput clickAt(int frame, const TPoint& at) {
  TInput input;
  input.frame = frame;
  input.at = at;
  return input;
}
TInput keyAt(int frame, int key) {
  TInput input;
  input.frame = frame;
  input.kind = TInput::kKey;
  input.key = key;
  return input;
}

std::string sizeOf(const TRecordedImage* image) {
  if (!image) return "?";
  return std::to_string(image->layout.width) + "x" + std::to_string(image->layout.height);
}

std::string rectText(const TRect& rect) { return describeRect(rect); }

// The save's XML without the caption, whose date and time are the wall
// clock's.
std::string withoutCaption(std::string xml) {
  const std::string field = "SaveGameName = \"";
  const size_t start = xml.find(field);
  if (start == std::string::npos) return xml;
  const size_t end = xml.find('"', start + field.size());
  return xml.erase(start + field.size(), end == std::string::npos ? std::string::npos : end - start - field.size());
}

class SavegameAnyMomentTest : public SavedGameTest {
 protected:
  explicit SavegameAnyMomentTest(const GameExtras& extras = {}) : SavedGameTest(extras) {}

  // The window point the pointer is at in the frame: where the last click
  // went, the middle of the window before the first.
  TPoint pointerAt(int frame) const {
    TPoint at(320, 240);
    for (const auto& [clicked, point] : lastClick) {
      if (clicked <= frame) at = point;
    }
    return at;
  }

  // The frame's inputs, the seeding, the mouse moved to the pointer, and
  // the frame itself: updated and drawn with the device's record emptied
  // first.
  void play(int frame) {
    seedRandom(static_cast<uint32_t>(frame) + 1);
    TPoint pointer = pointerAt(frame - 1);
    for (const TInput& input : inputs) {
      if (input.frame != frame) continue;
      switch (input.kind) {
        case TInput::kStartAction:
          if (input.action.empty()) {
            game->runStartAction();
          } else {
            startAction(named(table::kActions, input.action));
          }
          break;
        case TInput::kClick: {
          TPoint at = input.at;
          if (at.x < 0) {
            const std::vector<TRect>& lines = game->getDialogBox().getLineRects();
            at = lines.empty() ? pointer : TPoint((lines[0].left + lines[0].right) / 2, (lines[0].top + lines[0].bottom) / 2);
          }
          lastClick[frame] = at;
          pointer = at;
          game->onMouseMove(at.x, at.y);
          game->onMouseClick(at.x, at.y, 0);
          break;
        }
        case TInput::kKey: game->onKeyUp(input.key); break;
      }
    }
    state->mouseX = pointer.x;
    state->mouseY = pointer.y;
    game->onMouseMove(pointer.x, pointer.y);
    now += kFrameMilliseconds;
    GameTestEnvironment::setNow(now);
    env.device().clearCalls();
    game->update();
    game->renderFrame();
  }

  // What the frame drew and what the game shows as text.
  std::string observed() {
    static const std::set<std::string> drawing = {"beginScene",   "endScene",          "clear",
                                                  "drawSprite",   "drawParticles",     "drawParticleSystem",
                                                  "darkenScreen", "presentVideoFrame"};
    const TPoint scroll = game->getScreen().getScrollPosition();
    std::set<std::string> walking;
    for (const TPerson* person : game->getScreen().getPersons()) {
      if (!person->isWalking()) continue;
      TRect shown = person->getSpriteRect();
      shown = TRect(shown.left - scroll.x, shown.top - scroll.y, shown.right - scroll.x, shown.bottom - scroll.y);
      walking.insert(rectText(shown));
    }
    std::ostringstream out;
    for (const TRecordedCall& call : env.device().calls()) {
      if (!drawing.count(call.name)) continue;
      out << call.name;
      if (walking.count(rectText(call.destination))) {
        out << " a walking person\n";
        continue;
      }
      if (call.image) out << " " << sizeOf(env.device().imageById(call.image));
      out << " " << rectText(call.source) << " -> " << rectText(call.destination) << " alpha " << call.alpha
          << " tint " << call.tint << "\n";
    }
    for (const TElement* element : game->getScreen().getDrawList()) {
      out << "element " << element->getRecord().getName() << (element->isActive() ? "" : " inactive");
      if (const TRunningAnimation* animation = element->getCurrentAnimation()) {
        // Endless animations of the screen begin again when the load
        // enters it.
        if (animation->getAnimation().getInt(kElemAnimationNumberOfLoops) != 0) {
          out << " " << animation->getAnimation().getName() << " frame " << animation->getFrameIndex();
        }
      }
      out << "\n";
    }
    out << "screen " << game->getScreen().getRecord().getName() << " scroll " << scroll.x << "," << scroll.y << "\n";
    out << "action text '" << game->getActionText() << "'\n";
    const TDisplayText& speech = game->getSpeechText();
    out << "speech " << (speech.isRunning() ? "'" + speech.getCurrent() + "'" : "none") << "\n";
    for (const TDisplayText* text : game->getBackgroundTexts()) {
      out << "background '" << text->getCurrent() << "' at " << text->getPosition().x << "," << text->getPosition().y
          << (text->isRunning() ? "" : " stopped") << "\n";
    }
    out << "dialog " << (game->getDialogBox().isOpen() ? game->getCurrentDialog().getName() : "closed") << "\n";
    out << "cursor " << (game->getCursorLayer()->isVisible() ? "shown" : "hidden") << " "
        << game->getCursorLayer()->getCurrentCursorKey() << (game->getCursorLayer()->isCurrentActive() ? " active" : "")
        << "\n";
    if (TPerson* person = game->getCurrentPerson()) {
      out << "command " << person->getInterfaceBag().getActiveCommand().getName() << "\n";
    }
    out << "actions " << gRunningActions.size() << "\n";
    return out.str();
  }

  // The save-game XML of a bookmark saved now.
  std::string savedNow() {
    LogCapture log;
    EXPECT_TRUE(game->saveGame(kComparedSlot)) << log.all();
    return withoutCaption(entryOf(folder.file("savegames/bookmark90.dat"),
                                  "qmp_savedata" + std::to_string(kComparedSlot) + ".xml"));
  }

  // Plays the frames with the inputs, saves at moments picked with the
  // seed, and compares every moment's load with the run.
  void sweep(int frames, uint32_t seed) {
    std::mt19937 pick(seed);
    std::uniform_int_distribution<int> anyFrame(1, frames - kFramesCompared - 1);
    std::vector<int> moments;
    while (static_cast<int>(moments.size()) < kMoments) {
      const int frame = anyFrame(pick);
      if (std::find(moments.begin(), moments.end(), frame) == moments.end()) moments.push_back(frame);
    }
    std::sort(moments.begin(), moments.end());

    // The run without a load.
    lastClick.clear();
    now = 100000;
    GameTestEnvironment::setNow(now);
    ASSERT_NO_FATAL_FAILURE(openGame());
    std::map<int, std::string> frameSeen;
    std::map<int, bool> inCutscene;
    std::map<int, bool> onMenu;
    std::map<int, uint32_t> savedAt;
    std::map<int, std::string> savedLater;
    for (int frame = 0; frame < frames; ++frame) {
      play(frame);
      frameSeen[frame] = observed();
      inCutscene[frame] = game->isCutsceneRunning();
      onMenu[frame] = game->getScreen().isMenu();
      for (size_t i = 0; i < moments.size(); ++i) {
        if (frame == moments[i]) {
          LogCapture log;
          ASSERT_TRUE(game->saveGame(kFirstMomentSlot + static_cast<int>(i))) << log.all();
          savedAt[moments[i]] = now;
        }
        if (frame == moments[i] + kFramesCompared) savedLater[moments[i]] = savedNow();
      }
    }
    ASSERT_NO_FATAL_FAILURE(checkRun(frameSeen));

    // Each moment loaded afresh and played on.
    for (size_t i = 0; i < moments.size(); ++i) {
      const int moment = moments[i];
      SCOPED_TRACE("saved after frame " + std::to_string(moment));
      // Saved on a menu, the game is the scene behind it: the load shows
      // that scene, not the menu.
      if (onMenu[moment]) continue;
      // The controller's clocks start where the run's stood.
      now = savedAt[moment];
      GameTestEnvironment::setNow(now);
      ASSERT_NO_FATAL_FAILURE(openGame());
      LogCapture log;
      ASSERT_TRUE(game->loadGame(kFirstMomentSlot + static_cast<int>(i))) << log.all();
      bool skipLost = false;
      for (int frame = moment + 1; frame <= moment + kFramesCompared; ++frame) {
        // No field of the save holds the cutscene: Escape no longer skips
        // one that a load resumed.
        skipLost = skipLost || (inCutscene[frame - 1] && escapedAt(frame));
        if (skipLost) break;
        play(frame);
        EXPECT_EQ(observed(), frameSeen[frame]) << "frame " << frame;
      }
      if (!skipLost) {
        EXPECT_EQ(savedNow(), savedLater[moment]);
      }
    }
  }

  bool escapedAt(int frame) const {
    return std::any_of(inputs.begin(), inputs.end(), [frame](const TInput& input) {
      return input.frame == frame && input.kind == TInput::kKey && input.key == kEscape;
    });
  }

  // The run itself went where the inputs lead (a sweep over a game that
  // stood still would show nothing).
  virtual void checkRun(const std::map<int, std::string>& frameSeen) = 0;

  std::vector<TInput> inputs;
  std::map<int, TPoint> lastClick;
  uint32_t now = 0;
};

// The test's own game: a line in the background, a cutscene that goes to
// the cellar and back, skipped with Escape halfway, a conversation whose
// choice is clicked, a key action, and walks across the hall.
class OwnGameAnyMomentTest : public SavegameAnyMomentTest {
 protected:
  OwnGameAnyMomentTest() : SavegameAnyMomentTest(addShow) {
    inputs = {
        startAt(0, "Show"),
        clickAt(12, {400, 300}),  // the cursor is hidden: nothing happens
        keyAt(24, kEscape),
        clickAt(40, {-1, -1}),  // the conversation's choice
        clickAt(48, {300, 300}),  // the choice's line cut short
        clickAt(60, {500, 420}),
        keyAt(70, kSpace),
        clickAt(84, {120, 380}),
        keyAt(90, kEnter),
    };
  }

  static void addShow(TGameBuilder& builder) {
    TQuillardenAdventure& document = builder.document();
    const TDataHandle& root = builder.game();
    const TDataHandle english = root.getLinkTarget(kElemGameStandardLanguage);
    const TDataHandle murmur = builder.create(table::kTexts, root, kElemGameTexts, "Murmur");
    builder.setText(murmur, english, "Down here.<p1>It is dark.<p2>");
    const TDataHandle show = builder.create(table::kActions, root, kElemGameActions, "Show");
    const std::vector<TScriptPart> parts = {
        {102, namedIn(builder, table::kTexts, "Aside"), 40, {}, 30},
        {cmd::kPause, {}, 200},
        {cmd::kBeginCutscene},
        {46, namedIn(builder, table::kScreens, "Cellar")},
        {71, murmur, 100, {}, 100},
        {cmd::kPause, {}, 1500},
        {46, namedIn(builder, table::kScreens, "Hall")},
        {cmd::kEndCutscene},
        {13, namedIn(builder, table::kDialogs, "Chat")},
    };
    for (const TScriptPart& part : parts) addScriptPart(document, show, part);
  }

  void checkRun(const std::map<int, std::string>& frameSeen) override {
    EXPECT_NE(frameSeen.at(10).find("screen Cellar"), std::string::npos) << frameSeen.at(10);
    EXPECT_NE(frameSeen.at(30).find("dialog Chat"), std::string::npos) << frameSeen.at(30);
    EXPECT_NE(frameSeen.at(20).find("background 'Meanwhile, upstairs.'"), std::string::npos) << frameSeen.at(20);
  }
};

TEST_F(OwnGameAnyMomentTest, ALoadOfASaveMadeAtAnyFrameGoesOnAsTheGameWentOn) {
  for (const uint32_t seed : {4931u, 77u, 1234u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_NO_FATAL_FAILURE(sweep(110, seed));
  }
}

// The demo: the start action's tour, a click on its lines, the crowbar
// taken and used on the door, and the menu.
class DemoAnyMomentTest : public SavegameAnyMomentTest {
 protected:
  DemoAnyMomentTest() {
    copyDemoGame(folder.file("demo"));
    gameFile = folder.file("demo/demo.qdt");
    inputs = {
        startAt(0),
        clickAt(90, {300, 300}),
        clickAt(280, {440, 360}),
        clickAt(330, {86, 30}),
        clickAt(340, {400, 445}),
        clickAt(420, {86, 30}),
        clickAt(430, {348, 30}),
        clickAt(440, {240, 280}),
        clickAt(500, {610, 25}),
        clickAt(530, {320, 420}),
    };
  }

  void checkRun(const std::map<int, std::string>& frameSeen) override {
    EXPECT_NE(frameSeen.at(520).find("screen Menu"), std::string::npos) << frameSeen.at(520);
  }
};

TEST_F(DemoAnyMomentTest, ALoadOfASaveMadeAtAnyFrameGoesOnAsTheGameWentOn) {
  for (const uint32_t seed : {2049u, 6u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_NO_FATAL_FAILURE(sweep(560, seed));
  }
}

}  // namespace
