/*
 * Runs the demo game frame by frame on a clock that stands still between frames. startDemo comes
 * first: it opens the game, puts gNow in the real clock's place and draws one frame. Each
 * nextFrame then advances gNow, updates and renders, and endScene copies the pixels into
 * presented.
 */
#include "tests/shell/demo_gl_fixture.h"

#include <gtest/gtest.h>

#include "player/data/data_list.h"
#include "player/game/game_controller.h"
#include "player/platform/clock.h"
#include "player/scene/screen.h"
#include "player/shell/window_state.h"
#include "tests/graphics/mesa_driver_pin.h"

const std::string kDemo = DEMO_GAME_DIR;

namespace {

uint32_t gNow = 0;
uint32_t testClock() { return gNow; }

}  // namespace

bool PresentingOpenGL::endScene() {
  presented = readBackFrame(getWidth(), getHeight());
  return TGraphicsOpenGL::endScene();
}

TGraphics* DemoGlTest::makeDevice() {
  device = new PresentingOpenGL();
  return device;
}

void DemoGlTest::TearDown() {
  platform::setClockSource(nullptr);
  GlGameTest::TearDown();
}

// A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
void DemoGlTest::startDemo() {
  ASSERT_TRUE(gGameController->openGame(&gWindowState, kDemo + "demo.qar", false));
  ASSERT_TRUE(gGameController->initialize(nullptr, ""));
  keepMesaDriverLoaded();
  ASSERT_TRUE(gGameController->playIntro(false));
  // Starting from the real clock's reading keeps time from jumping at the switch.
  gNow = platform::milliseconds();
  platform::setClockSource(testClock);
  // The cursor is drawn where the frames are not looked at.
  gWindowState.mouseX = 600;
  gWindowState.mouseY = 470;
  gGameController->enterFirstScreen();
  gGameController->runStartAction();
  gGameController->update();
  gGameController->renderFrame();
}

void DemoGlTest::nextFrame() {
  // Moved before update, so the update sees the new time; 25 calls make one second.
  gNow += 40;
  gGameController->update();
  gGameController->renderFrame();
}

TDataHandle DemoGlTest::named(int tableId, const std::string& name) {
  TDataList objects;
  gGameController->getAdventure().getObjects(tableId, objects, false);
  for (const TDataListEntry& entry : objects.entries()) {
    // The first match wins if names repeat.
    if (entry.handle.getName() == name) return entry.handle;
  }
  return TDataHandle();
}

TPoint DemoGlTest::scroll() { return gGameController->getScreen().getScrollPosition(); }
