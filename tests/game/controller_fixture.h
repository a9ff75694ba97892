#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/scene/person.h"
#include "tests/scene/scene_fixture.h"

// A controller showing the room: a view of 600 x 400 onto a world of
// 1200 x 800, the hero (current and followed) and a friend standing in it,
// the clock at a frame start and the mouse in the middle of the window.
class ControllerTest : public SceneTest {
 protected:
  ControllerTest();
  ~ControllerTest() override;

  // The room's view and world sizes; the camera at (0, 0).
  void showRoom(int viewWidth, int viewHeight, int worldWidth, int worldHeight);
  // A Bag whose picture of that size is all it shows.
  TDataHandle pictureBag(const std::string& name, int width, int height);
  // The names of the running actions, in start order.
  static std::vector<std::string> runningActions();
  // The running actions end (each has no parts left).
  static void finishActions();
  // A Text of the hero saying content in the game's first language, which
  // becomes current; sound is the full path of its speech file, or empty.
  TDataHandle saying(const std::string& name, const std::string& content, const std::string& sound = "");

  TDataHandle room, hall, start, heroRecord, friendRecord;
  TPerson* hero = nullptr;
  TPerson* buddy = nullptr;
};
