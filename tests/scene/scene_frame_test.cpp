// The demo game on the OpenGL device in a real window: its first screen,
// the change to the hall with the game's transition, a click on the hall's
// door, and the hero walking across the room, each frame read back and
// compared with the pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/composed_directory.h"
#include "player/game/adventure_table_definitions.h"
#include "player/game/game_controller.h"
#include "player/game/interaction_state.h"
#include "player/game/table_ids.h"
#include "player/graphics/graphics_opengl.h"
#include "player/graphics/sprite.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/clock.h"
#include "player/platform/display.h"
#include "player/platform/window.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"
#include "player/shell/game_window.h"
#include "player/shell/player_main.h"
#include "player/shell/window_state.h"
#include "tests/game/game_test_support.h"
#include "tests/graphics/image_files.h"
#include "tests/graphics/mesa_driver_pin.h"
#include "tests/scene/both_devices_game.h"
#include "tests/shell/gl_game_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/gradient_picture.h"

namespace {

// The OpenGL device, keeping what it grabbed for transitions and the last
// frame it presented, both read from the back buffer before anything else
// is drawn into it.
class WatchedOpenGL : public TGraphicsOpenGL {
 public:
  bool grabBackBuffer(TImageHandle& handle) override {
    grabbed.push_back(readBack());
    return TGraphicsOpenGL::grabBackBuffer(handle);
  }
  bool endScene() override {
    presented = readBack();
    ++framesPresented;
    return TGraphicsOpenGL::endScene();
  }

  std::vector<TFrame> grabbed;
  TFrame presented;
  int framesPresented = 0;

 private:
  // The frame drawn so far, straight from the back buffer (the device's
  // snapshot holds the frame shown before it).
  TFrame readBack() { return readBackFrame(getWidth(), getHeight()); }
};

// One picture of the demo placed on the screen; a keyed one shows nothing
// where it has the colour of its top-left pixel.
struct TPlaced {
  const char* file;
  TPoint at;
  bool keyed = false;
};

// The screen as its pictures make it: the background, and over it each
// object's picture where it stands.
class TExpectedScreen {
 public:
  explicit TExpectedScreen(const std::vector<TPlaced>& layers) {
    for (const TPlaced& layer : layers) {
      mPictures.emplace_back();
      EXPECT_TRUE(readPngFile(std::string(DEMO_GAME_DIR) + layer.file, mPictures.back())) << layer.file;
      mPlaces.push_back(layer.at);
      mKeys.push_back(layer.keyed && mPictures.back().width > 0 ? mPictures.back().pixel(0, 0) : kNoKey);
    }
  }
  uint32_t at(int x, int y) const {
    for (size_t i = mPictures.size(); i-- > 0;) {
      const TPngContents& picture = mPictures[i];
      const int px = x - mPlaces[i].x;
      const int py = y - mPlaces[i].y;
      if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
      if (picture.pixel(px, py) != mKeys[i]) return picture.pixel(px, py);
    }
    return 0;
  }

 private:
  static constexpr uint64_t kNoKey = uint64_t{1} << 32;

  std::vector<TPngContents> mPictures;
  std::vector<TPoint> mPlaces;
  std::vector<uint64_t> mKeys;
};

// Every third pixel of the frame is the expected one.
::testing::AssertionResult shows(const TFrame& frame, const TExpectedScreen& expected) {
  if (frame.width != 640 || frame.height != 480) {
    return ::testing::AssertionFailure() << "a frame of " << frame.width << "x" << frame.height;
  }
  for (int y = 0; y < 480; y += 3) {
    for (int x = 0; x < 640; x += 3) {
      const uint32_t seen = frame.at(x, y) & 0xFFFFFF;
      const uint32_t wanted = expected.at(x, y) & 0xFFFFFF;
      if (!nearColor(seen, wanted)) {
        return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << std::hex << seen << " instead of "
                                             << wanted;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The room as the game starts: the door shut.
const std::vector<TPlaced> kRoom = {{"pictures/room.png", {0, 0}},
                                    {"pictures/menubutton.png", {590, 10}},
                                    {"pictures/lamp.png", {80, 100}},
                                    {"pictures/door.png", {520, 180}},
                                    // The hero stands at its start, facing the viewer, at full size.
                                    {"pictures/hero_front.png", {100 - 24, 400 - 95}, true},
                                    {"pictures/crate.png", {270, 286}, true}};
const TPoint kHallDoorAt(4, 180);
// The hall's colonnade: 14 posts, the first at x 97, 35 apart; each
// picture stands 8 pixels left of its post's middle, on the foot line 412.
constexpr int kPosts = 14;
constexpr int kFirstPostX = 97;
constexpr int kPostSpacing = 35;
int postX(int post) { return kFirstPostX + kPostSpacing * post; }
TPoint postAt(int post) { return TPoint(postX(post) - 8, 296); }
std::vector<TPlaced> hallLayers() {
  std::vector<TPlaced> layers = {{"pictures/hall.png", {0, 0}},
                                 {"pictures/halldoor.png", kHallDoorAt},
                                 {"pictures/portrait.png", {280, 60}, true}};
  for (int post = 0; post < kPosts; ++post) layers.push_back({"pictures/post.png", postAt(post), true});
  return layers;
}
const std::vector<TPlaced> kHall = hallLayers();

// The frame shown in the window: the scene and over it the cursor of the
// standard command, pale over nothing, at the mouse's place (the window's
// corner) less its hotspot.
std::vector<TPlaced> withCursor(std::vector<TPlaced> scene) {
  scene.push_back({"pictures/cursor_look.png", {-16, -16}, true});
  return scene;
}

// The hero's picture file facing that way ("front", "back", "left",
// "right"), standing (pose "") or in a walk frame ("_walk1", "_walk2").
std::string heroPicture(const std::string& facing, const std::string& pose) {
  return std::string(DEMO_GAME_DIR) + "pictures/hero_" + facing + pose + ".png";
}

// The frame shows the picture drawn at scale percent with its foot point
// (24, 95) at foot: every opaque pixel of the picture amid pixels of its own
// colour is where the scaled picture puts it.
// Pixels that fall into `hidden` (none when it is empty) are not compared.
::testing::AssertionResult showsHero(const TFrame& frame, const std::string& file, const TPoint& foot, int scale,
                                     const TRect& hidden = TRect(0, 0, -1, -1)) {
  TPngContents picture;
  if (!readPngFile(file, picture)) return ::testing::AssertionFailure() << file << " unreadable";
  const float x = static_cast<float>(scale) * 0.01f;
  const int left = static_cast<int>(static_cast<float>(foot.x) - x * 24.0f);
  const int top = static_cast<int>(static_cast<float>(foot.y) - x * 95.0f);
  const double width = picture.width * scale / 100;
  const double height = picture.height * scale / 100;
  const uint32_t key = picture.pixel(0, 0);
  int compared = 0;
  for (int py = 1; py + 1 < picture.height; ++py) {
    for (int px = 1; px + 1 < picture.width; ++px) {
      const uint32_t colour = picture.pixel(px, py);
      bool flat = colour != key;
      for (int dy = -1; dy <= 1 && flat; ++dy) {
        for (int dx = -1; dx <= 1 && flat; ++dx) flat = picture.pixel(px + dx, py + dy) == colour;
      }
      if (!flat) continue;
      const int sx = left + static_cast<int>((px + 0.5) * width / picture.width);
      const int sy = top + static_cast<int>((py + 0.5) * height / picture.height);
      if (sx < 0 || sy < 0 || sx >= frame.width || sy >= frame.height) continue;
      if (sx >= hidden.left && sx <= hidden.right && sy >= hidden.top && sy <= hidden.bottom) continue;
      const uint32_t seen = frame.at(sx, sy) & 0xFFFFFF;
      if (!nearColor(seen, colour & 0xFFFFFF)) {
        return ::testing::AssertionFailure() << file << " at " << sx << "," << sy << ": " << std::hex << seen
                                             << " instead of " << (colour & 0xFFFFFF);
      }
      ++compared;
    }
  }
  if (compared < 500) return ::testing::AssertionFailure() << "only " << compared << " points compared";
  return ::testing::AssertionSuccess();
}

// Every pixel of the picture that is not its key (the top-left pixel's
// colour, when keyed) shows in the frame where the picture stands.
::testing::AssertionResult showsWhole(const TFrame& frame, const std::string& file, const TPoint& at, bool keyed) {
  TPngContents picture;
  if (!readPngFile(std::string(DEMO_GAME_DIR) + file, picture)) {
    return ::testing::AssertionFailure() << file << " unreadable";
  }
  const uint32_t key = picture.pixel(0, 0);
  for (int py = 0; py < picture.height; ++py) {
    for (int px = 0; px < picture.width; ++px) {
      const uint32_t colour = picture.pixel(px, py);
      if (keyed && colour == key) continue;
      const uint32_t seen = frame.at(at.x + px, at.y + py) & 0xFFFFFF;
      if (!nearColor(seen, colour & 0xFFFFFF)) {
        return ::testing::AssertionFailure() << file << " at " << at.x + px << "," << at.y + py << ": " << std::hex
                                             << seen << " instead of " << (colour & 0xFFFFFF);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Shows the hero facing `facing` and no other way.
::testing::AssertionResult showsHeroFacing(const TFrame& frame, const std::string& facing, const std::string& pose,
                                           const TPoint& foot, int scale) {
  ::testing::AssertionResult shown = showsHero(frame, heroPicture(facing, pose), foot, scale);
  if (!shown) return shown;
  for (const char* other : {"front", "back", "left", "right"}) {
    if (other != facing && showsHero(frame, heroPicture(other, pose), foot, scale)) {
      return ::testing::AssertionFailure() << "the hero facing " << other << " would match as well";
    }
  }
  return ::testing::AssertionSuccess();
}

uint32_t gNow = 0;
uint32_t testClock() { return gNow; }

std::vector<std::string> gStarted;
void noteStart(const TDataHandle& action) { gStarted.push_back(action.getName()); }

TDataHandle screenNamed(TGameController& game, const std::string& name) {
  return recordNamed(game, table::kScreens, name);
}

// The hero's picture file for the way it faces.
const char* facingOf(int angle) {
  switch (angle) {
    case 0: return "right";
    case 90: return "back";
    case 180: return "left";
    default: return "front";
  }
}

class SceneFrameTest : public GlGameTest {
 protected:
  TGraphics* makeDevice() override {
    device = new WatchedOpenGL();
    return device;
  }
  void SetUp() override {
    GlGameTest::SetUp();
    gStarted.clear();
    setActionStartObserver(noteStart);
  }
  void TearDown() override {
    setActionStartObserver(nullptr);
    platform::setClockSource(nullptr);
    GlGameTest::TearDown();
  }

  // The game started as the player starts it, up to its first frame;
  // without the start action the room stays as it was built.
  void startDemo(bool startAction = true) {
    ASSERT_TRUE(gGameController->openGame(&gWindowState, DEMO_GAME_DIR "demo.qar", false));
    ASSERT_TRUE(gGameController->initialize(nullptr, ""));
    keepMesaDriverLoaded();
    ASSERT_TRUE(gGameController->playIntro(false));
    gGameController->enterFirstScreen();
    if (startAction) gGameController->runStartAction();
    gGameController->update();
    gGameController->renderFrame();
  }

  WatchedOpenGL* device = nullptr;
};

TEST_F(SceneFrameTest, TheFirstScreenShowsTheRoomWithItsObjects) {
  startDemo();
  TScreen& scene = gGameController->getScreen();
  EXPECT_EQ(scene.getRecord().getName(), "Room");
  EXPECT_FALSE(scene.isMenu());
  // The start action hides the cursor while it plays; shown, it is drawn
  // over the room.
  EXPECT_TRUE(shows(device->presented, TExpectedScreen(kRoom)));
  gGameController->showCursor();
  gGameController->update();
  gGameController->renderFrame();
  EXPECT_TRUE(shows(device->presented, TExpectedScreen(withCursor(kRoom))));
}

TEST_F(SceneFrameTest, TheDoorShowsShutWhileTheStartActionPlaysWithItsValues) {
  startDemo();
  const TPoint doorway(520, 180);
  EXPECT_TRUE(showsWhole(device->presented, "pictures/door.png", doorway, false));
  // Frames 100 ms apart, past the start action's play with its values and
  // conditions (about two seconds) into the hero's lines.
  gNow = platform::milliseconds();
  platform::setClockSource(testClock);
  for (int frame = 1; frame <= 25; ++frame) {
    gNow += 100;
    gGameController->update();
    gGameController->renderFrame();
    ASSERT_EQ(gGameController->getScreen().getScrollPosition(), TPoint(0, 0)) << "frame " << frame;
    EXPECT_TRUE(showsWhole(device->presented, "pictures/door.png", doorway, false)) << "frame " << frame;
  }
}

TEST_F(SceneFrameTest, TheHallComesWithTheGamesTransitionAndItsDoorLeadsBack) {
  startDemo();
  TGameController& game = *gGameController;
  TScreen& scene = game.getScreen();
  const TExpectedScreen room(kRoom);
  const TExpectedScreen hall(kHall);
  const int delay = game.getAdventure().getRoot().getInt(kElemGameFadeDelay);
  ASSERT_EQ(game.getAdventure().getRoot().getInt(kElemGameFadeEffect), kTransitionFadeOutIn);

  const int framesBefore = device->framesPresented;
  const auto started = std::chrono::steady_clock::now();
  scene.changeScreen(screenNamed(game, "Hall"), true, false, true);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), delay);
  // The old frame again, then the frames of the fade out and in.
  EXPECT_GT(device->framesPresented - framesBefore, 2);
  ASSERT_EQ(device->grabbed.size(), 2u);
  EXPECT_TRUE(shows(device->grabbed[0], room));
  EXPECT_TRUE(shows(device->grabbed[1], hall));
  EXPECT_TRUE(game.takeDropNextClick());

  game.update();
  game.renderFrame();
  // No cursor: the start action, which hides it, still runs.
  EXPECT_TRUE(shows(device->presented, TExpectedScreen(kHall)));

  // Over the hall's door and clicked: its action starts; hovering alone
  // starts nothing.
  TInteractionState& interaction = game.getInteraction();
  interaction.update();
  EXPECT_EQ(scene.elementAt(TPoint(300, 300)), nullptr);
  TElement* door = scene.elementAt(TPoint(60, 250));
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->getRecord().getName(), "HallDoor");
  interaction.setHoverElement(door);
  EXPECT_TRUE(gStarted.empty());
  interaction.fire(kInteractionLeftClick);
  EXPECT_EQ(gStarted, std::vector<std::string>{"GoToRoom"});
}

TEST_F(SceneFrameTest, InTheHallTheHeroWalksBehindAPostAndBeforeItAndTheFirstPostStandsClearOfTheDoor) {
  startDemo(false);
  TGameController& game = *gGameController;
  TPerson* hero = game.getCurrentPerson();
  ASSERT_NE(hero, nullptr);
  game.getScreen().changeToObjectScreen(hero->getRecord(), recordNamed(game, table::kObjects, "HallDoor"), false);
  ASSERT_EQ(hero->getPosition(), TPoint(80, 400));
  gNow = platform::milliseconds();
  platform::setClockSource(testClock);
  const auto walkTo = [&](const TPoint& to) {
    hero->walkTo(to.x, to.y, true);
    for (int frames = 0; hero->isWalking() && frames < 200; ++frames) {
      gNow += 40;
      game.update();
      game.renderFrame();
    }
    ASSERT_FALSE(hero->isWalking());
    ASSERT_EQ(hero->getPosition(), to);
    gNow += 40;
    game.update();
    game.renderFrame();
  };
  const int post = 5;
  const TRect postShown(postAt(post).x, postAt(post).y, postAt(post).x + 16, 412);

  // Behind the post's foot: the post is drawn over the hero, whose picture
  // shows round it.
  const TPoint behind(postX(post), 370);
  ASSERT_NO_FATAL_FAILURE(walkTo(behind));
  const TFrame& frame = device->presented;
  const std::string standing = heroPicture(facingOf(hero->getDirection()), "");
  EXPECT_TRUE(showsWhole(frame, "pictures/post.png", postAt(post), true));
  EXPECT_TRUE(showsHero(frame, standing, behind, hero->getScale(), postShown));
  // Every post and the door show whole, the first post beside the door.
  for (int other = 0; other < kPosts; ++other) {
    EXPECT_TRUE(showsWhole(frame, "pictures/post.png", postAt(other), true)) << "post " << other;
  }
  EXPECT_TRUE(showsWhole(frame, "pictures/halldoor.png", kHallDoorAt, false));

  // In front of the foot: the hero is drawn over the post.
  const TPoint before(postX(post), 430);
  ASSERT_NO_FATAL_FAILURE(walkTo(before));
  const std::string facing = heroPicture(facingOf(hero->getDirection()), "");
  EXPECT_TRUE(showsHero(frame, facing, before, hero->getScale()));
  EXPECT_FALSE(showsWhole(frame, "pictures/post.png", postAt(post), true));
}

TEST_F(SceneFrameTest, TheHeroWalksRoundTheCrateFacingItsWayScaledByTheFloor) {
  startDemo(false);
  TGameController& game = *gGameController;
  TPerson* hero = game.getCurrentPerson();
  ASSERT_NE(hero, nullptr);
  // Standing at its start, facing the viewer, at full size.
  ASSERT_EQ(hero->getPosition(), TPoint(100, 400));
  EXPECT_TRUE(showsHeroFacing(device->presented, "front", "", TPoint(100, 400), 100));
  TPngContents room;
  ASSERT_TRUE(readPngFile(DEMO_GAME_DIR "pictures/room.png", room));

  // From here the frames are 40 ms apart.
  gNow = platform::milliseconds();
  platform::setClockSource(testClock);
  hero->walkTo(540, 400, true);
  ASSERT_TRUE(hero->isWalking());
  const TWaySystem& ways = hero->getWaySystem();
  std::vector<TPoint> legs{hero->getPosition()};
  for (const TDataHandle& point : ways.getWay()) {
    if (point.getPoint(kElemPointPosition) != legs.back()) legs.push_back(point.getPoint(kElemPointPosition));
  }
  legs.push_back(ways.getDirectDestination());
  double length = 0;
  for (size_t i = 1; i < legs.size(); ++i) length += std::hypot(legs[i].x - legs[i - 1].x, legs[i].y - legs[i - 1].y);

  // Halfway along the way: on the leg in front of the crate, facing right
  // in the walk frame it has reached, larger than at the start.
  double walked = 0;
  int frames = 0;
  while (walked < length / 2 && frames < 100) {
    const TPoint before = hero->getPosition();
    gNow += 40;
    game.update();
    game.renderFrame();
    ++frames;
    walked += std::hypot(hero->getPosition().x - before.x, hero->getPosition().y - before.y);
  }
  const TPoint half = hero->getPosition();
  EXPECT_EQ(half.y, 460);
  EXPECT_GT(half.x, 150);
  EXPECT_LT(half.x, 490);
  EXPECT_EQ(hero->getDirection(), 0);
  ASSERT_GE(hero->getFrameIndex(), 0);
  ASSERT_LT(hero->getFrameIndex(), 2);
  const int scale = hero->getScale();
  EXPECT_EQ(scale, ways.getScaleAt(half));
  EXPECT_GT(scale, 110);
  const std::string frame = "_walk" + std::to_string(hero->getFrameIndex() + 1);
  // The room is wider than the window: the camera may follow the hero.
  TPoint scroll = game.getScreen().getScrollPosition();
  const TPoint halfOnScreen(half.x - scroll.x, half.y - scroll.y);
  EXPECT_TRUE(showsHeroFacing(device->presented, "right", frame, halfOnScreen, scale));
  EXPECT_FALSE(showsHero(device->presented, heroPicture("right", frame), halfOnScreen, 100));
  EXPECT_FALSE(showsHero(device->presented, heroPicture("right", ""), halfOnScreen, scale));
  // The start shows the room again.
  EXPECT_TRUE(nearColor(device->presented.at(100 - scroll.x, 360) & 0xFFFFFF, room.pixel(100, 360) & 0xFFFFFF));

  // At the end: standing at the destination, facing away up the last leg,
  // at full size again.
  while (hero->isWalking() && frames < 100) {
    gNow += 40;
    game.update();
    game.renderFrame();
    ++frames;
  }
  EXPECT_FALSE(hero->isWalking());
  EXPECT_EQ(hero->getPosition(), TPoint(540, 400));
  EXPECT_EQ(hero->getScale(), 100);
  scroll = game.getScreen().getScrollPosition();
  EXPECT_TRUE(showsHeroFacing(device->presented, "back", "", TPoint(540 - scroll.x, 400 - scroll.y), 100));
  EXPECT_TRUE(nearColor(device->presented.at(320 - scroll.x, 440) & 0xFFFFFF, room.pixel(320, 440) & 0xFFFFFF));
}

TEST_F(SceneFrameTest, TheHeroInAStandingAnimationIsHitWhereItsFrameIsShown) {
  startDemo(false);
  TGameController& game = *gGameController;
  TPerson* hero = game.getCurrentPerson();
  ASSERT_NE(hero, nullptr);
  ASSERT_EQ(hero->getPosition(), TPoint(100, 400));
  ASSERT_EQ(hero->getScale(), 100);
  // An outfit whose standing animation has one frame of one colour, lying
  // at (6, 4) in the animation, the foot at (20, 75).
  TempFolder folder;
  const std::string file = folder.file("standing.png");
  ASSERT_TRUE(writeGradientPicture(file, 40, 80, 0xE020E0, 0xE020E0, false));
  TQuillardenAdventure& adventure = game.getAdventure();
  const TDataHandle clothes = adventure.createObject(table::kOutfits, hero->getRecord(), kElemPersonOutfits);
  const TDataHandle stand = adventure.createObject(table::kAnimations, clothes, kElemOutfitStandingAnimations);
  stand.setInt(kElemAnimationDirection, -1);
  stand.setInt(kElemAnimationPause, 100);
  stand.setPoint(kElemAnimationCenter, TPoint(20, 75));
  stand.setNamedSpriteList(kElemAnimationSprites, {wholePicture(file, 40, 80, TPoint(6, 4))});
  hero->setOutfit(clothes);
  ASSERT_EQ(hero->getCurrentAnimationRecord(), stand);
  game.update();
  game.renderFrame();

  // Shown from (86, 329) to (125, 408), and hit there and only there.
  const TRect shown(86, 329, 125, 408);
  const TFrame& frame = device->presented;
  for (const TPoint& inside : {TPoint(shown.left, shown.top), TPoint(shown.right, shown.bottom), TPoint(105, 370)}) {
    EXPECT_TRUE(nearColor(frame.at(inside.x, inside.y) & 0xFFFFFF, 0xE020E0)) << inside.x << "," << inside.y;
    EXPECT_TRUE(hero->containsPoint(inside)) << inside.x << "," << inside.y;
  }
  for (const TPoint& outside : {TPoint(shown.left - 1, shown.top), TPoint(shown.right + 1, shown.bottom)}) {
    EXPECT_FALSE(nearColor(frame.at(outside.x, outside.y) & 0xFFFFFF, 0xE020E0)) << outside.x << "," << outside.y;
    EXPECT_FALSE(hero->containsPoint(outside)) << outside.x << "," << outside.y;
  }
  EXPECT_EQ(hero->getSpriteRect(), shown);
  // A command another person may use on the hero finds it there.
  const TUseMode byAnother;
  EXPECT_TRUE(hero->hitTestForCommand(TPoint(105, 370), byAnother));
  // Not where the frame lies in the animation, near the window's corner.
  EXPECT_FALSE(hero->containsPoint(TPoint(20, 20)));
  EXPECT_FALSE(hero->hitTestForCommand(TPoint(20, 20), byAnother));
}

}  // namespace
