#pragma once
// Running animations on a controller with an empty game: the test makes
// Animations record by record in the controller's document, moves the
// clock by hand and draws on the recording device.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/game/game_controller.h"
#include "player/media/sound_manager.h"
#include "tests/game/game_test_support.h"
#include "tests/support/temp_folder.h"

class TRunningAnimation;

// Notes every sound played as "name pan volume loop kind".
class TNotedSounds : public TSoundManager {
 public:
  bool play(const std::string& name, int pan, int volume, bool loop, int kind) override;
  std::vector<std::string> played;
};

class TAnimationTestController : public TGameController {
 public:
  void useSoundManager(std::unique_ptr<TSoundManager> manager) { mSoundManager = std::move(manager); }
};

class AnimationTest : public testing::Test {
 protected:
  AnimationTest();
  ~AnimationTest() override;

  TQuillardenAdventure& document() { return game->getAdventure(); }
  const TDataHandle& root() { return document().getRoot(); }
  TDataHandle create(int tableId, const TDataHandle& holder, int field, const std::string& name);
  // A frame whose picture file need not exist, at its picture position.
  static TNamedSprite frame(const TPoint& position = TPoint(0, 0), int pause = -1);
  // A frame showing a real picture of the folder.
  TNamedSprite pictureFrame(const std::string& name, int width, int height, const TPoint& position);
  // An Animation of the Game with the frames, AnimationPause and
  // AnimationNumberOfLoops.
  TDataHandle animation(const std::string& name, const std::vector<TNamedSprite>& frames, int pause = 100,
                        int loops = 1, const TDataHandle& holder = TDataHandle(), int field = -1);
  // A screen with one object owning the animation it shows.
  TDataHandle screenObject(const std::string& name, TDataHandle& room);
  // The action of that name started and not yet purged.
  static bool actionRuns(const TDataHandle& action);
  // Ticks the animation every step milliseconds; each tick notes the
  // frame shown ("-" for none), "end" once it finished.
  static std::string play(TRunningAnimation& running, int ticks, int step);

  static void advance(uint32_t milliseconds) { GameTestEnvironment::advance(milliseconds); }

  GameTestEnvironment env;
  TempFolder folder;
  std::unique_ptr<TAnimationTestController> game;
};
