#pragma once
// The demo game started as the player starts it, on the OpenGL device in a
// real window, on a clock the test moves 40 ms a frame; the frame last
// presented is kept for the test to read.
#include <cstdint>
#include <string>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"
#include "player/graphics/graphics_opengl.h"
#include "tests/shell/gl_game_fixture.h"

// The OpenGL device, keeping the last frame it presented.
class PresentingOpenGL : public TGraphicsOpenGL {
 public:
  bool endScene() override;
  TFrame presented;
};

class DemoGlTest : public GlGameTest {
 public:
  // The object of the table with that name, or an empty handle.
  static TDataHandle named(int tableId, const std::string& name);
  static TPoint scroll();

 protected:
  TGraphics* makeDevice() override;
  void TearDown() override;

  // The game opened and its first screen entered with the start action
  // running, the mouse resting on the floor's far corner.
  void startDemo();
  void nextFrame();

  PresentingOpenGL* device = nullptr;
};

extern const std::string kDemo;
