/*
 * Sets up and tears down the global state that animation tests share: the controller, the running
 * animations and actions, the pause clock and the current view. Helpers then make records in the
 * controller's document through create, with frames that either just name a picture or have one
 * written to disk. A running animation can be stepped by hand, with what it showed returned as
 * text.
 */
#include "tests/game/animation_fixture.h"

#include "player/data/game_element_ids.h"
#include "player/game/adventure_table_definitions.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "player/graphics/current_view.h"
#include "tools/gamebuilder/gradient_picture.h"

bool TNotedSounds::play(const std::string& name, int pan, int volume, bool loop, int kind) {
  // For example "bell 0 100 once 2", so a test can compare a whole call as one string.
  played.push_back(name + " " + std::to_string(pan) + " " + std::to_string(volume) + " " +
                   (loop ? "loop" : "once") + " " + std::to_string(kind));
  return true;
}

AnimationTest::AnimationTest() {
  registerAdventureTableDefinitions();
  game = std::make_unique<TAnimationTestController>();
  gGameController = game.get();
  game->setWindowState(&env.state);
  resetRunningAnimationsForTests();
  resetRunningActionsForTests();
  resetPauseClockForTests();
  setAnimationGame(game.get());
  setActionGame(game.get());
  gCurrentView = wholeWindowView(640, 480);
}

AnimationTest::~AnimationTest() {
  // The running lists are reset while the controller they were given still exists; the global
  // pointer is cleared last so it does not dangle.
  resetRunningAnimationsForTests();
  resetRunningActionsForTests();
  game.reset();
  gGameController = nullptr;
}

TDataHandle AnimationTest::create(int tableId, const TDataHandle& holder, int field, const std::string& name) {
  TDataHandle made = document().createObject(tableId, holder, field);
  if (!name.empty()) document().setName(made, name);
  return made;
}

TNamedSprite AnimationTest::frame(const TPoint& position, int pause) {
  TNamedSprite sprite = wholePicture("/nowhere/frame.png", 10, 10, position);
  sprite.setPause(pause);
  return sprite;
}

TNamedSprite AnimationTest::pictureFrame(const std::string& name, int width, int height, const TPoint& position) {
  const std::string path = folder.file(name);
  // A failed write marks the test as failed, but the sprite is still returned.
  EXPECT_TRUE(writeGradientPicture(path, width, height, 0xFF204080u, 0xFF4080C0u, false));
  return wholePicture(path, width, height, position);
}

TDataHandle AnimationTest::animation(const std::string& name, const std::vector<TNamedSprite>& frames, int pause,
                                     int loops, const TDataHandle& holder, int field) {
  // An empty holder means the game root, and field is then ignored; with a holder, field must be
  // given, as its default is -1.
  const TDataHandle made = holder.isEmpty() ? create(table::kAnimations, root(), kElemAnimations, name)
                                            : create(table::kAnimations, holder, field, name);
  made.setNamedSpriteList(kElemAnimationSprites, frames);
  made.setInt(kElemAnimationPause, pause);
  made.setInt(kElemAnimationNumberOfLoops, loops);
  return made;
}

TDataHandle AnimationTest::screenObject(const std::string& name, TDataHandle& room) {
  room = create(table::kScreens, root(), kElemScreenLinks, "Hall");
  const TDataHandle object = create(table::kObjects, room, kElemScreenObjects, name);
  object.setPoint(kElemObjectPosition, TPoint(10, 10));
  return object;
}

bool AnimationTest::actionRuns(const TDataHandle& action) {
  for (const auto& running : gRunningActions) {
    if (running->getAction() == action) return true;
  }
  return false;
}

// The first sample is taken before the clock moves, so 3 ticks of 100 ms look at 0, 100 and 200
// ms. Finishing at the third gives "0 1 end" and stops early.
std::string AnimationTest::play(TRunningAnimation& running, int ticks, int step) {
  std::string shown;
  for (int i = 0; i < ticks; ++i) {
    if (i > 0) {
      advance(static_cast<uint32_t>(step));
      running.tick();
    }
    if (!shown.empty()) shown += " ";
    if (running.isFinished()) return shown + "end";
    shown += running.hasFrame() ? std::to_string(running.getFrameIndex()) : "-";
  }
  return shown;
}
