// Changing screens: the device calls of every transition with and without
// fade, the dropped click, persons placed at objects, the music handed
// over, and the pause of the game under menu screens.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/game_controller.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/media/sound_manager.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"
#include "tests/scene/scene_fixture.h"

namespace {

// Two screens with backgrounds of their own, so the device calls show which of them is drawn.
// changeCalls turns one change into a line of text that the transition tests compare as a whole;
// the other tests build further screens and look at the state of the scene.
class ScreenChangeTest : public SceneTest {
 protected:
  // The base constructor has made the controller by now, so the reference can be bound here. It
  // holds until the base destructor resets the controller.
  ScreenChangeTest() : scene(controller->getScreen()) {
    // Transitions of no duration: one frame per phase.
    root().setInt(kElemGameFadeDelay, 0);
    oldScreen = screen("Old", picture("old.png", 640, 480, 0x102030, 0x405060));
    newScreen = screen("New", picture("new.png", 640, 480, 0x603020, 0x906040));
  }

  // The frame-level device calls of one change from the old screen to the
  // new one: "begin", "end", "grab", and the pictures drawn ("old" and
  // "new" backgrounds, "G1" and "G2" for the grabbed frames in grab order,
  // "mask" for the iris) with their alpha, and those released.
  std::string changeCalls(int effect, bool fade) {
    root().setInt(kElemGameFadeEffect, effect);
    // The change to the old screen is preparation. It plays no fade and its calls are cleared
    // below, so the text covers the second change alone and each call of this method starts from
    // the same state.
    scene.changeScreen(oldScreen, false, false, true);
    // The old background is the last picture drawn by that change, and its image id is what role
    // knows it by later. There must be at least one drawSprite call, as back() of an empty list is
    // undefined.
    const int oldImage = env.device().callsNamed("drawSprite").back().image;
    env.device().clearCalls();
    scene.changeScreen(newScreen, fade, false, true);
    // Filled while the calls are walked in order, so a grabbed image has its number before it is
    // drawn or released.
    std::vector<int> grabs;
    // The order of the tests matters: the old background is told by its id, the grabbed frames by
    // their flag, the mask by its width, and whatever is left counts as the new background.
    auto role = [&](int image) -> std::string {
      const TRecordedImage* recorded = env.device().imageById(image);
      if (image == oldImage) return "old";
      if (recorded && recorded->grabbed) {
        for (size_t i = 0; i < grabs.size(); ++i) {
          if (grabs[i] == image) return "G" + std::to_string(i + 1);
        }
        // A grabbed image that this change did not grab itself; it would make the comparison fail
        // visibly.
        return "G?";
      }
      // The backgrounds of this fixture are 640 pixels wide, so the width of 128 tells the mask
      // from them.
      if (recorded && recorded->layout.width == 128) return "mask";
      return "new";
    };
    std::string text;
    auto add = [&text](const std::string& token) { text += (text.empty() ? "" : " ") + token; };
    for (const TRecordedCall& call : env.device().calls()) {
      if (call.name == "beginScene") add("begin");
      if (call.name == "endScene") add("end");
      if (call.name == "grabBackBuffer") {
        // A failed grab leaves no image. It is still written as "grab" but gets no number, so the
        // G numbers count successful grabs.
        if (call.image) grabs.push_back(call.image);
        add("grab");
      }
      if (call.name == "drawSprite") {
        char alpha[16];
        // The format drops trailing zeros, so an alpha of 1.0 reads "1", 0.5 reads "0.5" and
        // nothing at all reads "0".
        std::snprintf(alpha, sizeof alpha, "%g", call.alpha);
        add(role(call.image) + "@" + alpha);
      }
      // The backgrounds come and go with their screens; the frames and the
      // mask must go when the transition ends.
      if (call.name == "releaseSprite" && role(call.image) != "old" && role(call.image) != "new") {
        add("release " + role(call.image));
      }
    }
    return text;
  }

  TScreen& scene;
  TDataHandle oldScreen;
  TDataHandle newScreen;
};

TEST_F(ScreenChangeTest, TheTransitionCallsOfEveryEffectWithAndWithoutFade) {
  // The old frame is drawn and grabbed before the frame that shows it again
  // is presented; the new frame is grabbed before anything presents it.
  const std::string oldFrame = "begin old@1 grab begin old@1 end begin new@1";
  // With a delay of 0 each phase has one frame, drawn with its final alpha. Effect 3 read in full:
  // the old screen is drawn and grabbed, drawn again and presented, the new one is drawn and
  // grabbed, then G1 is presented at alpha 0, G2 at alpha 1, and both are released. Effect 4
  // instead draws G1 at alpha 0 over G2 in a single frame.
  const struct {
    int effect;
    std::string withFade;
  } cases[] = {
      {0, "begin old@1 end begin new@1"},
      {1, "begin old@1 end begin new@1 grab begin G1@1 end release G1"},
      {2, oldFrame + " begin G1@0 end release G1"},
      {3, oldFrame + " grab begin G1@0 end begin G2@1 end release G1 release G2"},
      {4, oldFrame + " grab begin G2@1 G1@0 end release G1 release G2"},
      {5, oldFrame + " grab begin G1@1 G2@1 end release G1 release G2"},
      {6, oldFrame + " grab begin G1@1 G2@1 end release G1 release G2"},
      {7, oldFrame + " grab begin G1@1 mask@1 end begin G2@1 mask@1 end release mask release G1 release G2"},
  };
  for (const auto& c : cases) {
    // changeCalls returns to the old screen by itself, so the cases do not depend on one another.
    EXPECT_EQ(changeCalls(c.effect, true), c.withFade) << "effect " << c.effect;
    EXPECT_TRUE(controller->takeDropNextClick()) << "effect " << c.effect;
    // Without fade the effect number makes no difference: the new background is drawn into a frame
    // that the change leaves open, with no "end" and no grab.
    EXPECT_EQ(changeCalls(c.effect, false), "begin new@1") << "effect " << c.effect;
    EXPECT_TRUE(controller->takeDropNextClick()) << "effect " << c.effect;
  }
  // Image ids start at 1 and run up to the count, so the last one is included. Over the whole
  // table each grabbed frame and each mask must be released exactly once: 0 would be a leak, 2 a
  // double release.
  for (int id = 1; id <= env.device().imageCount(); ++id) {
    const TRecordedImage* image = env.device().imageById(id);
    if (image->grabbed || image->layout.width == 128) {
      EXPECT_EQ(image->releases, 1) << "image " << id;
    }
  }
}

TEST_F(ScreenChangeTest, WithoutBothPicturesNoTransitionPlays) {
  env.device().setGrabResult(false);
  // Both grabs are tried and both fail, so no G1 or G2 is drawn and none is released. The change
  // itself still goes through: the new background is drawn and the next click is dropped.
  EXPECT_EQ(changeCalls(3, true), "begin old@1 grab begin old@1 end begin new@1 grab");
  EXPECT_TRUE(controller->takeDropNextClick());
  env.device().setGrabResult(true);
}

TEST_F(ScreenChangeTest, TheWorldAndTheCameraFollowTheNewScreen) {
  // A size without a picture is enough here, as world and camera are worked out from the size and
  // the scroll fields.
  const TDataHandle wide = screen("Wide", "", 1600, 600);
  wide.setBool(kElemScreenScroll, true);
  wide.setRect(kElemScreenScrollableArea, TRect(100, 0, 1500, 600));
  const TDataHandle start = object(wide, "Start", 0, TRect(0, 0, 1, 1), TPoint(1000, 500));
  person("Hero", start);
  makePersons();
  scene.changeScreen(wide, false, false, false);
  int width = 0;
  int height = 0;
  controller->getWorldSize(width, height);
  EXPECT_EQ(width, 1600);
  EXPECT_EQ(height, 600);
  EXPECT_EQ(scene.getScrollLimits(), TRect(100, 0, 1500, 600));
  EXPECT_TRUE(scene.isScrollEnabled());
  // Centred on the person, as far as the limits let it.
  EXPECT_EQ(scene.getScrollPosition(), TPoint(680, 120));

  // A pending scroll takes the place of centring on the person, even when the screen changes to
  // itself. It is held to the limits too: x 50 is raised to the left limit 100, y 40 lies within 0
  // to 120 and stays.
  scene.setPendingScroll(TPoint(50, 40));
  scene.changeScreen(wide, false, false, false);
  EXPECT_EQ(scene.getScrollPosition(), TPoint(100, 40));
}

TEST_F(ScreenChangeTest, PersonsArePlacedAtTheObjectsOfTheScreenTheyArePutOn) {
  const TDataHandle near = object(oldScreen, "Near", 0, TRect(0, 0, 9, 9), TPoint(5, 5));
  const TDataHandle far = screen("Far", "", 640, 480);
  // Made before FarExit, so it is the first object of the screen and the one a person without a
  // given place is put at.
  object(far, "FarFirst", 0, TRect(0, 0, 9, 9), TPoint(100, 200));
  const TDataHandle farExit = object(far, "FarExit", 0, TRect(0, 0, 9, 9), TPoint(600, 300));
  farExit.setInt(kElemObjectDirection, 90);
  const TDataHandle empty = screen("Empty", "", 640, 480);
  const TDataHandle heroRecord = person("Hero", near);
  outfit(heroRecord, {0, 90, 180, 270});
  makePersons();
  TPerson* hero = personOf(heroRecord);
  scene.changeScreen(oldScreen, false, false, false);

  // The position (-1, -1) means no place was given, so the hero takes that of the screen's first
  // object, (100, 200). The screen shown stays the old one; the person alone moves.
  scene.placePerson(hero, TPoint(-1, -1), 90, far);
  EXPECT_EQ(hero->getPosition(), TPoint(100, 200));
  EXPECT_EQ(hero->getScreen(), far);
  EXPECT_EQ(hero->getDirection(), 90);
  // A screen without objects has no place to offer, so the position stays (-1, -1).
  scene.placePerson(hero, TPoint(-1, -1), 90, empty);
  EXPECT_EQ(hero->getPosition(), TPoint(-1, -1));
  // A given position is used as it is, whether or not an object stands there.
  scene.placePerson(hero, TPoint(30, 40), 180, oldScreen);
  EXPECT_EQ(hero->getPosition(), TPoint(30, 40));

  // To the exit's screen, facing away from the exit.
  scene.changeToObjectScreen(heroRecord, farExit, false);
  EXPECT_EQ(scene.getRecord(), far);
  EXPECT_EQ(hero->getScreen(), far);
  EXPECT_EQ(hero->getPosition(), TPoint(600, 300));
  // The exit's direction is 90, and the person coming out of it looks the opposite way: 90 + 180 =
  // 270.
  EXPECT_EQ(hero->getDirection(), 270);
  EXPECT_EQ(scene.getPersons(), std::vector<TPerson*>{hero});
  // An object of no screen changes nothing.
  scene.changeToObjectScreen(heroRecord, TDataHandle(), false);
  EXPECT_EQ(scene.getRecord(), far);

  // Placed at an object of this screen without a screen change.
  scene.placePersonAtObject(TDataHandle(), near);
  EXPECT_EQ(scene.getRecord(), far);
  EXPECT_EQ(hero->getScreen(), oldScreen);
  EXPECT_EQ(hero->getPosition(), TPoint(5, 5));
  // The list holds the persons on the screen shown. The hero now stands on the old screen while
  // Far is still shown, so the list has to drop him at once, without a screen change.
  EXPECT_TRUE(scene.getPersons().empty());
}

// Notes what the screens ask of the sound manager.
class RecordingSoundManager : public TSoundManager {
 public:
  // The list belongs to the test, which can so read and clear it between changes after the
  // controller has taken over the manager.
  explicit RecordingSoundManager(std::vector<std::string>& calls) : mCalls(calls) {}
  bool playMusic(const std::string& name, int balance, int volume, int baseVolume) override {
    mCalls.push_back("play " + name + " " + std::to_string(balance) + " " + std::to_string(volume) + " " +
                     std::to_string(baseVolume));
    // Reports success, so the caller goes on as if the music were playing.
    return true;
  }
  void stopMusic() override { mCalls.push_back("stop music"); }
  void releaseAllExcept(const std::string& name, bool keepMusic) override {
    // The name stands in quotes so that an empty one, meaning no file is kept, can be seen in the
    // text.
    mCalls.push_back("release all but '" + name + "'" + (keepMusic ? " and the music" : ""));
  }
  void preload(const std::vector<std::string>& files) override {
    std::string text = "preload";
    // The files are joined in the order they come, so the expected texts check that order as well.
    for (const std::string& file : files) text += " " + file;
    mCalls.push_back(text);
  }

 private:
  std::vector<std::string>& mCalls;
};

TEST_F(ScreenChangeTest, EachScreenPreloadsItsSoundsAndHandsTheMusicOver) {
  std::vector<std::string> calls;
  controller->useSoundManager(std::make_unique<RecordingSoundManager>(calls));
  // Half volume, so that the screen's own volume and the volume actually played differ in the
  // calls below.
  controller->setMusicVolume(50);
  const std::string theme = folder.file("theme.mid");
  const std::string steps = folder.file("steps.wav");
  const std::string knock = folder.file("knock.wav");
  const std::string bell = folder.file("bell.wav");

  const TDataHandle concert = screen("Concert", "", 640, 480);
  concert.setPath(kElemBackgroundMusic, TFilePath(theme, kPathPlain));
  concert.setInt(kElemScreenMusicVolume, 80);
  concert.setInt(kElemScreenMusicBalance, -20);
  const TDataHandle door = object(concert, "Door", 0, TRect(0, 0, 9, 9), TPoint(5, 5));
  const TDataHandle knockPart =
      create(table::kActionParts, action(door, kElemObjectActions, "Knock", 7), kElemActionActionParts, "Sound");
  knockPart.setInt(kElemActionPartCommand, 11);
  knockPart.setPath(kElemActionPartPath, TFilePath(knock, kPathPlain));
  const TDataHandle speech =
      create(table::kActionParts, action(door, kElemObjectActions, "Talk", 16), kElemActionActionParts, "Say");
  // This path must not turn up in any preload call, although it sits in an action of the same
  // object as the knocking sound.
  speech.setPath(kElemActionPartPath, TFilePath(folder.file("not-a-sound.txt"), kPathPlain));
  const TDataHandle bellPart =
      create(table::kActionParts, action(concert, kElemScreenActions, "Ring", 30), kElemActionActionParts, "Bell");
  bellPart.setInt(kElemActionPartCommand, 24);
  bellPart.setPath(kElemActionPartPath, TFilePath(bell, kPathPlain));
  // The hero starts at the door and therefore stands on the concert screen, which brings his
  // walking sound into that screen's first preload and into no other.
  const TDataHandle heroRecord = person("Hero", door);
  heroRecord.setPath(kElemPersonWalkingSound, TFilePath(steps, kPathPlain));
  makePersons();

  const TDataHandle encore = screen("Encore", "", 640, 480);
  encore.setBool(kElemScreenContinueMusic, true);
  const TDataHandle silent = screen("Silent", "", 640, 480);

  scene.changeScreen(concert, false, false, true);
  // The order counts. The walking sounds of the screen's persons are loaded first, then the old
  // sounds are released except the new theme, then the sounds of the actions and the theme are
  // loaded, and at last the music starts. Its volume is the screen's 80 at a game volume of 50, so
  // 40, with the 80 passed on as base volume.
  EXPECT_EQ(calls, (std::vector<std::string>{"preload " + steps, "release all but '" + theme + "'",
                                              "preload " + bell + " " + knock + " " + theme,
                                              "play " + theme + " -20 40 80"}));
  calls.clear();
  scene.changeScreen(encore, false, false, true);
  // A screen that continues the music neither plays nor stops anything, and the release has to
  // spare the music that is running. No person and no sound belongs to it, so both preloads are
  // empty.
  EXPECT_EQ(calls, (std::vector<std::string>{"preload", "release all but '' and the music", "preload"}));
  calls.clear();
  scene.changeScreen(silent, false, false, true);
  // With no music of its own and nothing to continue, the screen stops the music, after the
  // release that no longer spares it.
  EXPECT_EQ(calls, (std::vector<std::string>{"preload", "release all but ''", "preload", "stop music"}));
  calls.clear();
  scene.changeScreen(concert, false, false, false);
  // The last argument was false: the two preloads and the release remain, the play call is gone.
  EXPECT_EQ(calls.size(), 3u);  // no music played without asking
}

TEST_F(ScreenChangeTest, AMenuPausesTheSceneOnceAndLeavingItResumesIt) {
  // Wider than the window by 640 pixels, which leaves room for the scroll to 300 below.
  const TDataHandle room = screen("Room", "", 1280, 480);
  room.setBool(kElemScreenScroll, true);
  const TDataHandle start = object(room, "Start", 0, TRect(0, 0, 1, 1), TPoint(-1, -1));
  const TDataHandle heroRecord = person("Hero", start);
  const TDataHandle chat = create(table::kDialogs, heroRecord, kElemPersonDialogs, "Chat");
  const TDataHandle menuCursor = create(table::kCursors, root(), kElemGameCursors, "MenuCursor");
  // The cursor has pictures for its inactive state, the state in which the menu is expected to
  // show it.
  menuCursor.setNamedSpriteList(kElemCursorSpritesInActive, {TNamedSprite("menu.png")});
  controller->getCursorLayer()->addCursor(menuCursor);
  makePersons();
  const TDataHandle menu = screen("Menu", "", 640, 480);
  menu.setBool(kElemScreenMenu, true);
  controller->getAdventure().setLink(menu, kElemScreenCursor, menuCursor);
  const TDataHandle options = screen("Options", "", 640, 480);
  options.setBool(kElemScreenMenu, true);

  // The first screen runs the resume steps, which find nothing paused.
  EXPECT_TRUE(scene.isMenu());
  scene.changeScreen(room, false, false, false);
  EXPECT_FALSE(scene.isMenu());
  // Leaving a menu frees the snapshot, and the first screen takes the same path, so one call is
  // counted before any snapshot was made. The later count of 2 builds on it.
  EXPECT_EQ(env.device().countOf("freeSnapshot"), 1);
  EXPECT_EQ(env.device().countOf("makeSnapshot"), 0);
  scene.setScrollX(300.0f);
  controller->startDialog(chat);
  ASSERT_EQ(controller->getCurrentDialog(), chat);

  // This second passes before the menu opens, so a pause clock that started too early would show
  // 1000 instead of 0.
  GameTestEnvironment::advance(1000);
  scene.changeScreen(menu, false, false, false);
  EXPECT_TRUE(scene.isMenu());
  EXPECT_EQ(env.device().countOf("makeSnapshot"), 1);
  EXPECT_EQ(gPauseClock.elapsed(), 0);
  // The open conversation is closed for the menu and remembered in the game record, where the
  // return to the scene finds it.
  EXPECT_TRUE(controller->getCurrentDialog().isEmpty());
  EXPECT_EQ(root().getLinkTarget(kElemGameHiddenDialog), chat);
  EXPECT_EQ(controller->getCursorLayer()->getCurrentCursorKey(), menuCursor.getKey().objectId);
  EXPECT_FALSE(controller->getCursorLayer()->isCurrentActive());
  TDataHandle behind;
  TPoint behindScroll;
  scene.getSceneBehindMenu(behind, behindScroll);
  EXPECT_EQ(behind, room);
  EXPECT_EQ(behindScroll, TPoint(300, 0));

  // A menu from the menu pauses nothing twice and keeps the first scene.
  GameTestEnvironment::advance(200);
  scene.changeScreen(options, false, false, false);
  EXPECT_EQ(env.device().countOf("makeSnapshot"), 1);
  // The clock went on from the first menu: 200 ms have passed since then, and a restart by the
  // second menu would give 0.
  EXPECT_EQ(gPauseClock.elapsed(), 200);
  scene.getSceneBehindMenu(behind, behindScroll);
  // Still the room, not the first menu, since the place behind is noted when a scene is left and
  // not when one menu follows another.
  EXPECT_EQ(behind, room);
  EXPECT_EQ(behindScroll, TPoint(300, 0));

  // Back in the scene the conversation opens again.
  scene.setPendingScroll(TPoint(300, 0));
  scene.changeScreen(room, false, false, false);
  EXPECT_FALSE(scene.isMenu());
  EXPECT_EQ(env.device().countOf("freeSnapshot"), 2);
  EXPECT_EQ(controller->getCurrentDialog(), chat);
  // The link is emptied once the conversation is open again, so a later return does not open it a
  // second time.
  EXPECT_TRUE(root().getLink(kElemGameHiddenDialog).isEmpty());
  scene.getSceneBehindMenu(behind, behindScroll);
  EXPECT_EQ(behind, room);
  EXPECT_EQ(behindScroll, TPoint(300, 0));
}

// The running actions are the program's: a test leaves none behind.
struct RunningActionsCleared {
  // Cleared at both ends: at the start in case another test left actions running, and in the
  // destructor because a failed ASSERT leaves the test early.
  RunningActionsCleared() { resetRunningActionsForTests(); }
  ~RunningActionsCleared() { resetRunningActionsForTests(); }
};

TEST_F(ScreenChangeTest, TheTimeInMenusDoesNotCountForTheWaitsOfTheScene) {
  RunningActionsCleared cleared;
  const TDataHandle room = screen("Room", "", 640, 480);
  const TDataHandle menu = screen("Menu", "", 640, 480);
  menu.setBool(kElemScreenMenu, true);
  const TDataHandle options = screen("Options", "", 640, 480);
  options.setBool(kElemScreenMenu, true);
  const TDataHandle wait = action(room, kElemScreenActions, "Wait", 0);
  const TDataHandle pause = create(table::kActionParts, wait, kElemActionActionParts, "Three seconds");
  // Together with the 3000 below this part waits three seconds, counted in milliseconds.
  pause.setInt(kElemActionPartCommand, 30);
  pause.setInt(kElemActionPartInt, 3000);

  scene.changeScreen(room, false, false, false);
  TRunningAction* running = startAction(wait);
  // The first tick reaches the waiting part and starts its timer, so the second that follows
  // counts in full.
  tickActions();
  GameTestEnvironment::advance(1000);
  tickActions();
  ASSERT_TRUE(running->isTimerStarted());

  // Four seconds in the menu, six more in a menu opened from it.
  scene.changeScreen(menu, false, false, false);
  EXPECT_TRUE(running->isPaused());
  GameTestEnvironment::advance(4000);
  scene.changeScreen(options, false, false, false);
  EXPECT_TRUE(running->isPaused());
  GameTestEnvironment::advance(6000);
  // By the plain clock 1000 + 4000 + 6000 = 11000 ms have passed, far more than the 3000 of the
  // wait, yet a tick inside the menu must not end it.
  tickActions();
  EXPECT_FALSE(running->isFinished());

  scene.changeScreen(room, false, false, false);
  EXPECT_FALSE(running->isPaused());
  // The 10000 ms spent in the two menus are left out, and the timer goes on from the 1000 it had
  // when the first one opened.
  EXPECT_EQ(running->getTimer().elapsed(), 1000);
  // This brings the timer to 1000 + 2000 = 3000 exactly, which is not yet enough: the wait ends
  // when more than 3000 ms have passed, so one further millisecond finishes it.
  GameTestEnvironment::advance(2000);
  tickActions();
  EXPECT_FALSE(running->isFinished());
  GameTestEnvironment::advance(1);
  tickActions();
  EXPECT_TRUE(running->isFinished());
}

}  // namespace
