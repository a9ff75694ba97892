// A game written with data version 22, upgraded when it loads and played
// on the OpenGL device in a real window: its objects show their pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "player/game/game_controller.h"
#include "player/graphics/graphics_opengl.h"
#include "player/shell/player_main.h"
#include "player/shell/window_state.h"
#include "tests/graphics/image_files.h"
#include "tests/graphics/mesa_driver_pin.h"
#include "tests/shell/gl_game_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// Renders a frame of an upgraded game through a real OpenGL device and checks its pixels.
// makeDevice hands the game a device whose endScene copies the frame into presented before the
// scene ends, and the fixture keeps a pointer to that device for the reading. The test writes two
// pictures, points the game text at them, opens the game, enters the first room and renders. Then
// it compares pixels of presented inside the box and beside it.
class WatchedOpenGL : public TGraphicsOpenGL {
 public:
  bool endScene() override {
    // Read before the base class ends the scene: a buffer swap leaves the back buffer's contents
    // undefined.
    presented = readBackFrame(getWidth(), getHeight());
    return TGraphicsOpenGL::endScene();
  }
  TFrame presented;
};

void writeFilledPng(const std::string& path, int width, int height, uint32_t rgb) {
  TPngPicture picture;
  picture.width = width;
  picture.height = height;
  for (int i = 0; i < width * height; ++i) {
    picture.samples.push_back(rgb >> 16 & 0xFF);
    picture.samples.push_back(rgb >> 8 & 0xFF);
    picture.samples.push_back(rgb & 0xFF);
  }
  writePngFile(path, picture);
}

class UpgradedGameFrameTest : public GlGameTest {
 protected:
  TGraphics* makeDevice() override {
    device = new WatchedOpenGL();
    return device;
  }
  WatchedOpenGL* device = nullptr;
  TempFolder folder;
};

TEST_F(UpgradedGameFrameTest, AVersion22GameShowsItsObjects) {
  constexpr uint32_t kBoxColour = 0xD02010;
  writeFilledPng(folder.file("box.png"), 40, 30, kBoxColour);
  writeFilledPng(folder.file("lamp.png"), 10, 10, 0x20D010);
  std::string text = readWholeFile(UPGRADE_FIXTURE_DIR "version22.qdt");
  for (const char* name : {"box.png", "lamp.png"}) {
    const std::string from = std::string("path = \"") + name + "\"";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << name;
    // With the full path in the text, the picture loads whatever the working folder is.
    text.replace(at, from.size(), "path = \"" + folder.file(name) + "\"");
  }
  folder.write("game.qdt", text);

  ASSERT_TRUE(gGameController->openGame(&gWindowState, folder.file("game.qdt"), false));
  ASSERT_TRUE(gGameController->initialize(nullptr, ""));
  keepMesaDriverLoaded();
  ASSERT_TRUE(gGameController->playIntro(false));
  gGameController->enterFirstScreen();
  gGameController->update();
  gGameController->renderFrame();

  const TFrame& frame = device->presented;
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  // The box's picture stands at (200, 150), 40 x 30, on a room without one.
  for (int y = 150; y < 180; y += 5) {
    for (int x = 200; x < 240; x += 5) {
      // The mask drops the top byte, which kBoxColour leaves at 0, so just the three colour bytes
      // are compared.
      EXPECT_TRUE(nearColor(frame.at(x, y) & 0xFFFFFF, kBoxColour)) << x << "," << y << ": " << std::hex
                                                                    << frame.at(x, y);
    }
  }
  // The box covers x 200 to 239. These two points lie 10 pixels right and 5 pixels left of it, so
  // a frame filled with the box's colour would fail here.
  EXPECT_FALSE(nearColor(frame.at(250, 165) & 0xFFFFFF, kBoxColour));
  EXPECT_FALSE(nearColor(frame.at(195, 165) & 0xFFFFFF, kBoxColour));
}

}  // namespace
