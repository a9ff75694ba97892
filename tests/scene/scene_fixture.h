#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/game/game_controller.h"
#include "tests/game/game_test_support.h"
#include "tests/support/temp_folder.h"

class TPerson;
class TSoundManager;

// The game controller of scene tests: its sound manager can be replaced,
// and the texts persons start are noted.
class TSceneTestController : public TGameController {
 public:
  void useSoundManager(std::unique_ptr<TSoundManager> manager);
  void startText(const TDataHandle& text, TPerson* speaker, const TDataHandle& font, const TPoint& position) override;

  struct TSpoken {
    TDataHandle text;
    TPerson* speaker = nullptr;
  };
  std::vector<TSpoken> spoken;
  // The noted texts are shown too.
  bool showsTexts = false;
};

// A game controller on the recording device and the fake clock, 640 x 480,
// whose game the test makes record by record in the controller's own
// document.  The actions elements start are noted by name.
class SceneTest : public testing::Test {
 protected:
  SceneTest();
  ~SceneTest() override;

  const TDataHandle& root() { return controller->getAdventure().getRoot(); }
  TDataHandle create(int tableId, const TDataHandle& holder, int field, const std::string& name);

  // A PNG of the folder: a gradient, one colour when from equals to.
  std::string picture(const std::string& name, int width, int height, uint32_t from, uint32_t to);
  // A Screen whose background is the picture file of that size (a size
  // without a picture when the file is empty, no background when the width
  // is 0).
  TDataHandle screen(const std::string& name, const std::string& file = "", int width = 640, int height = 480);
  // An Object of the screen at depth, standing place position, hit inside
  // the rectangle.
  TDataHandle object(const TDataHandle& screen, const std::string& name, int depth, const TRect& area,
                     const TPoint& position = TPoint(-1, -1));
  TDataHandle action(const TDataHandle& holder, int field, const std::string& name, int executionType);
  // The object's picture: the file at the position, opaque.
  void showPicture(const TDataHandle& object, const std::string& file, int width, int height, const TPoint& position);
  // A Person starting at the object; the first one made is the current
  // person once persons are made.
  TDataHandle person(const std::string& name, const TDataHandle& startObject);
  // A new current outfit of the person with one walk animation per angle,
  // in that order.
  TDataHandle outfit(const TDataHandle& person, const std::vector<int>& angles);
  void makePersons();
  TPerson* personOf(const TDataHandle& record);

  // The names of the actions started since the test began (or since the
  // last clear).
  static std::vector<std::string>& started();

  GameTestEnvironment env;
  TempFolder folder;
  std::unique_ptr<TSceneTestController> controller;
};
