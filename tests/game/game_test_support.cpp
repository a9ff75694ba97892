/*
 * Lets game tests run without a display by replacing what the player takes from the machine. The
 * constructor installs a clock that moves when told to, a hook that records message boxes, a
 * recording graphics device and a window creator that makes null windows; the destructor destroys
 * those windows and takes the hooks out again. The hooks are plain functions, so what they record
 * is kept in globals here. One environment at a time can therefore be in use: a second would clear
 * the records of the first.
 */
#include "tests/game/game_test_support.h"

#include <algorithm>

#include "player/files/random.h"
#include "player/game/game_controller.h"
#include "player/game/table_ids.h"
#include "player/graphics/current_view.h"
#include "player/graphics/graphics.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/clock.h"
#include "player/platform/message_box.h"
#include "player/platform/message_queue.h"
#include "player/platform/null_window.h"
#include "player/platform/window.h"

namespace {

uint32_t gNow = 100000;
uint32_t fakeClock() { return gNow; }
int64_t fixedSeconds() { return 1; }

std::vector<std::string> gBoxes;
bool recordBox(const std::string& title, const std::string& text, platform::MessageBoxIcon icon) {
  gBoxes.push_back(title + "|" + text + "|" + std::to_string(static_cast<int>(icon)));
  return true;
}

std::vector<platform::WindowHandle> gWindows;
std::vector<int> gScreensAtCreation;
bool gFailNextWindow = false;

platform::MessageResult quietProcedure(platform::WindowHandle, uint32_t, platform::WParam, platform::LParam) {
  return 0;
}

bool makeNullWindow(TWindowState& state, void*) {
  // The switch is cleared as it is used, and a refused window is recorded in neither list.
  if (gFailNextWindow) {
    gFailNextWindow = false;
    return false;
  }
  platform::WindowSpec spec;
  spec.title = "Quillarden Game Player";
  spec.clientWidth = state.width;
  spec.clientHeight = state.height;
  state.window = platform::NullWindow::create({quietProcedure, false}, spec);
  // Taken at the moment of creation, this tells whether the window came before or after the game
  // data; -1 stands for no controller.
  gScreensAtCreation.push_back(gGameController ? gGameController->getAdventure().getObjectCount(table::kScreens) : -1);
  gWindows.push_back(state.window);
  return true;
}

}  // namespace

GameTestEnvironment::GameTestEnvironment() : mDevice(std::make_unique<TRecordingGraphics>()) {
  gNow = 100000;
  platform::setClockSource(fakeClock);
  gBoxes.clear();
  platform::setMessageBoxHook(recordBox);
  gGraphicsDevice = mDevice.get();
  gWindows.clear();
  gScreensAtCreation.clear();
  gFailNextWindow = false;
  setGameWindowCreator(makeNullWindow);
  resetRandomForTests();
  // Games made here seed the shared generator from a clock that stands
  // still, so that what they draw is the same in every run.
  setRandomSeedClockForTests(fixedSeconds);
  state.width = 640;
  state.height = 480;
}

GameTestEnvironment::~GameTestEnvironment() {
  setGameWindowCreator(nullptr);
  for (platform::WindowHandle window : gWindows) platform::destroyWindow(window);
  gWindows.clear();
  platform::resetMessageQueueForTests();
  mDevice.reset();
  resetGraphicsDevicesForTests();
  resetTexturePagesForTests();
  resetCurrentViewForTests();
  platform::setMessageBoxHook(nullptr);
  platform::setClockSource(nullptr);
  setRandomSeedClockForTests(nullptr);
}

void GameTestEnvironment::advance(uint32_t milliseconds) { gNow += milliseconds; }
void GameTestEnvironment::setNow(uint32_t milliseconds) { gNow = milliseconds; }
std::vector<std::string>& GameTestEnvironment::boxes() { return gBoxes; }
int GameTestEnvironment::windowsMade() { return static_cast<int>(gWindows.size()); }
std::vector<int>& GameTestEnvironment::screensAtWindowCreation() { return gScreensAtCreation; }
void GameTestEnvironment::failNextWindow() { gFailNextWindow = true; }

TNamedSprite wholePicture(const std::string& file, int width, int height, const TPoint& position) {
  TNamedSprite sprite(file);
  // Corners are inclusive: a 320 x 120 picture gives (0, 0, 319, 119).
  sprite.setRect(TRect(0, 0, width - 1, height - 1));
  sprite.setPosition(position, -1);
  sprite.setTransparent(TPoint(-1, -1));
  return sprite;
}

TRect boundingRect(const std::vector<TPoint>& points) {
  if (points.empty()) return TRect(-1, -1, -1, -1);
  // Starting at a real point, not at zero, keeps the origin out of the result: (5, 5) and (9, 7)
  // give (5, 5, 9, 7).
  TRect bounds(points[0].x, points[0].y, points[0].x, points[0].y);
  for (const TPoint& p : points) {
    bounds.left = std::min(bounds.left, p.x);
    bounds.top = std::min(bounds.top, p.y);
    bounds.right = std::max(bounds.right, p.x);
    bounds.bottom = std::max(bounds.bottom, p.y);
  }
  return bounds;
}
