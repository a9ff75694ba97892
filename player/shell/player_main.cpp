#include "player/shell/player_main.h"

#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"
#include "player/files/log.h"
#include "player/files/process_end.h"
#include "player/game/game_controller.h"
#include "player/graphics/graphics.h"
#include "player/graphics/renderer_kind.h"
#include "player/platform/message_box.h"
#include "player/platform/message_queue.h"
#include "player/platform/window.h"
#include "player/platform/x11_connection.h"
#include "player/shell/game_window.h"
#include "player/shell/setup_dialog.h"
#include "player/shell/start_options.h"
#include "player/shell/window_state.h"

int gHoldTime = 0;
uint8_t gQuit = 0;
uint8_t gLeftButtonDown = 0;
TStopwatch gHoldTimer;

namespace {

// The user ended the game (its window closed) or the game quit.
constexpr int kExitEnded = 0;
// The player could not do what it was started for, or the setup dialog
// was left with Exit or Escape.
constexpr int kExitFailed = -1;

bool makeGameWindow(TWindowState& state, void* instance) { return createGameWindow(state, instance); }

// While nothing of the window can be seen, presenting no longer waits for
// the display: the loop waits for window messages instead of drawing, at
// most one refresh of a 60 Hz display, so the game's timers and scripts go
// on at the pace they have while shown.
constexpr int kHiddenWindowWaitMilliseconds = 16;

bool windowOffScreen() {
  const platform::WindowHandle window = gWindowState.window;
  return platform::isWindow(window) && !window->isOnScreen();
}

// Every way out after the options were read leaves no temporary files, no
// empty "tmp" folder of its own making and the desktop as it was.
int endPlayer(int code) {
  shutdownPlayer();
  deleteTempFiles();
  removeUnusedTempFolder();
  return code;
}

}  // namespace

void showSmallGameDoubled() {
  if (gWindowState.fullscreen || gWindowState.width != 320) return;
  // The game keeps its own size; the window procedure halves every mouse
  // position.  The fit's size message resizes the device to the doubled
  // size while the state holds it.
  const int height = gWindowState.height;
  gWindowState.width = 640;
  gWindowState.height = height * 2;
  gWindowState.mouseScale = 0.5f;
  fitWindowToClient();
  gWindowState.width = 320;
  gWindowState.height = height;
}

bool runMainLoopPass() {
  TGameController& game = *gGameController;
  game.dispatchMouseEvent(kMouseMoved);
  if (gLeftButtonDown && gHoldTimer.elapsed() >= gHoldTime) {
    gLeftButtonDown = 0;
    game.dispatchMouseEvent(kMouseHoldReached);
  }
  if (!game.takeDropNextClick() && gWindowState.pendingMouseEvent != kMouseNone) {
    game.dispatchMouseEvent(gWindowState.pendingMouseEvent);
  }
  gWindowState.pendingMouseEvent = kMouseNone;
  game.update();
  if (windowOffScreen())
    platform::waitMessage(kHiddenWindowWaitMilliseconds);
  else
    game.renderFrame();
  platform::Message message;
  while (platform::peekMessage(message, false)) {
    const int got = platform::getMessage(message);
    if (got == -1) {
      logLine("Error: GetMessage failed!");
      return false;
    }
    if (got == 0) break;
    platform::dispatchMessage(message);
  }
  if (game.isQuitRequested()) gQuit = 1;
  return true;
}

namespace {

void logDisplayLine(const std::string& line) { logLine(line); }

int runPlayer(const std::string& commandLine) {
  gWindowState.fullscreen = 1;
  gWindowState.mouseScale = 1.0f;
  rememberStartDirectory();
  TStartOptions options;
  detectEmbeddedGame(options);
  settleOptions(commandLine, options);
  // The dialog is gone, with GTK's windows, before any game window opens.
  if (options.showSetupDialog && !askSetupDialog(options)) return kExitFailed;
  settleTempFolder();

  gGraphicsDevice = createGraphicsDevice();
  setGameWindowCreator(makeGameWindow);

  gGameController = new TGameController();
  if (!gGameController->openGame(&gWindowState, options.gameFile, options.embedded)) {
    platform::showMessageBox("Error", "Error initializing game! (" + options.gameFile + ")",
                             platform::MessageBoxIcon::Error, gGameController->getOpeningReasons());
    return endPlayer(kExitFailed);
  }
  gWindowState.window = nullptr;
  gWindowState.pendingMouseEvent = kMouseNone;

  const bool started = gGameController->initialize(nullptr, options.language);
  if (!started) {
    gQuit = 1;
  } else {
    // Before the clean-up of the libraries that the window, the device and
    // the sound brought.
    raiseProcessEndGuard();
    gHoldTime = gGameController->getAdventure().getRoot().getInt(kElemGameHoldTime);
    showSmallGameDoubled();
    if (!gGameController->playIntro(options.playIntro)) {
      gQuit = 1;
    } else {
      gGameController->enterFirstScreen();
      gGameController->runStartAction();
    }
  }
  while (!gQuit) {
    if (!runMainLoopPass()) {
      platform::restoreDesktop();
      deleteTempFiles();
      removeUnusedTempFolder();
      return kExitFailed;
    }
  }
  // A game that did not initialise has told the user why in its box.
  return endPlayer(started ? kExitEnded : kExitFailed);
}

}  // namespace

int playerMain(const std::string& commandLine) {
  raiseProcessEndGuard();
  platform::setDisplayReporter(logDisplayLine);
  const int code = runPlayer(commandLine);
  lowerProcessEndGuard();
  return code;
}

void shutdownPlayer() {
  if (gGameController) {
    delete gGameController;
    gGameController = nullptr;
  }
  if (gGraphicsDevice) {
    gGraphicsDevice->cleanup();
    delete gGraphicsDevice;
    gGraphicsDevice = nullptr;
  }
  platform::restoreDesktop();
  platform::postQuitMessage(0);
}

void resetPlayerMainForTests() {
  gHoldTime = 0;
  gQuit = 0;
  gLeftButtonDown = 0;
  gHoldTimer.restart();
}
