/*
 * Makes the game window and turns its messages into state that the main loop picks up. Mouse
 * buttons leave one pending event in gWindowState, where a later one replaces an earlier one not
 * yet taken, while key releases and size changes go straight to the game controller. A playing
 * movie gets key messages and left clicks in place of the game. Closing the window destroys
 * nothing here: it sets gQuit and asks the controller to quit, and the main loop ends on that
 * flag.
 */
#include "player/shell/game_window.h"

#include <cstdio>

#include "player/files/log.h"
#include "player/files/stopwatch.h"
#include "player/game/game_controller.h"
#include "player/graphics/graphics.h"
#include "player/graphics/renderer_kind.h"
#include "player/media/movie.h"
#include "player/media/sound_manager.h"
#include "player/platform/display.h"
#include "player/platform/gl_context.h"
#include "player/platform/message_box.h"
#include "player/platform/question_box.h"
#include "player/platform/window.h"
#include "player/shell/game_icon.h"
#include "player/shell/player_main.h"
#include "player/shell/window_state.h"

namespace {

// The time since the last short release of the left button, kept between calls of the window
// procedure.
struct TDoubleClickTiming {
  TStopwatch stopwatch;
  bool started = false;
};
TDoubleClickTiming gDoubleClick;

void storeMousePosition(platform::LParam lParam) {
  int x = platform::lowWord(lParam);
  int y = platform::highWord(lParam);
  // Brings window pixels back to game pixels when the picture is shown enlarged: at a scale of
  // 0.5, x = 501 becomes 250, the fraction being cut off.
  if (gWindowState.mouseScale != 1.0f) {
    x = static_cast<int>(static_cast<float>(x) * gWindowState.mouseScale);
    y = static_cast<int>(static_cast<float>(y) * gWindowState.mouseScale);
  }
  gWindowState.mouseX = x;
  gWindowState.mouseY = y;
}

// Sorts a left button message into press, short release, release after a hold or double click.
// gHoldTimer runs from the press and is not stopped when the main loop reports the hold and clears
// gLeftButtonDown, so the later release still counts as one after a hold.
void leftButton(uint32_t message) {
  if (message == platform::kMessageLeftButtonDown) {
    gLeftButtonDown = 1;
    gHoldTimer.restart();
    gWindowState.pendingMouseEvent = kMouseLeftDown;
  } else if (message == platform::kMessageLeftButtonUp) {
    gLeftButtonDown = 0;
    gWindowState.pendingMouseEvent = kMouseLeftUp;
    // A release after a hold neither becomes a double click nor restarts the double-click
    // stopwatch.
    if (gHoldTimer.elapsed() >= gHoldTime) {
      gWindowState.pendingMouseEvent = kMouseLeftUpAfterHold;
    } else {
      if (gDoubleClick.stopwatch.elapsed() < kDoubleClickMilliseconds) {
        gWindowState.pendingMouseEvent = kMouseLeftDoubleClick;
      }
      // Restarted after a double click too: short releases at 0, 300 and 600 ms make both the
      // second and the third a double click, each coming 300 ms after the one before.
      gDoubleClick.stopwatch.restart();
    }
  } else {
    gWindowState.pendingMouseEvent = kMouseLeftDoubleClick;
  }
}

}  // namespace

bool createGameWindow(TWindowState& state, void*) {
  platform::WindowClass windowClass;
  windowClass.procedure = mainWndProc;
  // Double clicks are told by the time between releases in leftButton, so the window class does
  // not ask for them.
  windowClass.doubleClicks = false;
  windowClass.icon = &gameWindowIcon();
  platform::WindowSpec spec;
  spec.title = kGameWindowTitle;
  spec.clientWidth = state.width;
  spec.clientHeight = state.height;
  spec.style = state.fullscreen ? platform::WindowStyle::Popup : platform::WindowStyle::Overlapped;
  // The display asked about is the one the window opens on: the one that
  // holds the window's place.
  platform::DisplayMode mode;
  // Either side being too small is enough: a 1024x600 display asks the question for a 1024x768
  // game. When the display mode cannot be read, the check is skipped and the window is made.
  if (platform::currentDisplayMode(mode, spec.x, spec.y) &&
      (static_cast<unsigned>(mode.width) < static_cast<unsigned>(state.width) ||
       static_cast<unsigned>(mode.height) < static_cast<unsigned>(state.height))) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "Resolution conflict!\nTo play the game you need to increase your resolution from %dx%d to at "
                  "least %dx%d. Do you want to continue anyway?",
                  mode.width, mode.height, state.width, state.height);
    if (platform::askQuestion("Quillarden - Warning", text) == platform::QuestionAnswer::No) {
      logPrintf("The game needs a display of %d x %d; the display has %d x %d, and the player was told not to go on.\n",
                state.width, state.height, mode.width, mode.height);
      return false;
    }
  }
  // The procedure reads gWindowState while the window is made.
  state.window = platform::createWindow(windowClass, spec);
  if (!state.window) {
    // SDL's text says why: no display, or no OpenGL visual on it.
    logPrintf("The game window of %d x %d could not be made: %s\n", state.width, state.height,
              platform::glErrorText().c_str());
    return false;
  }
  if (!state.fullscreen) {
    fitWindowToClient();
    return true;
  }
  // With this renderer the window stays a plain popup of the game's size here; only the others go
  // on to cover the display.
  if (gRendererKind == kRendererDirect3D) return true;
  if (!state.window->enterFullscreen(state.width, state.height)) {
    logPrintf("The game window could not cover the display at %d x %d: %s\n", state.width, state.height,
              platform::glErrorText().c_str());
    char text[128];
    std::snprintf(text, sizeof text, "Could not set display resolution to %dx%d pixels.", state.width, state.height);
    platform::showMessageBox("Error", text, platform::MessageBoxIcon::Error);
    return false;
  }
  return true;
}

// Keeps the frame and changes only the client area. With an outer size of 656x519 around a client
// area of 640x480, a game of 800x600 gets 656 - (640 - 800) = 816 by 519 - (480 - 600) = 639.
void fitWindowToClient() {
  platform::WindowHandle window = gWindowState.window;
  if (!window) return;
  const platform::WindowRect outer = window->windowRect();
  const platform::WindowRect client = window->clientRect();
  const int width = outer.width() - (client.width() - gWindowState.width);
  const int height = outer.height() - (client.height() - gWindowState.height);
  window->setWindowSize(width, height);
}

// True means the movie has had the message, so a caller that would also act on it for the game
// must stop there.
bool forwardToMovie(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                    platform::LParam lParam) {
  if (!gMoviePlaying || !gGameController || !gGameController->getMovie()) return false;
  gGameController->getMovie()->MovieWndProc(window, message, wParam, lParam);
  return true;
}

platform::MessageResult mainWndProc(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                    platform::LParam lParam) {
  // Started by the first message of any kind, so that the first release has a time to be measured
  // from.
  if (!gDoubleClick.started) {
    gDoubleClick.stopwatch.restart();
    gDoubleClick.started = true;
  }
  switch (message) {
    case platform::kMessageCreate: return 1;
    case platform::kMessageClose:
    case platform::kMessageDestroy:
      // Only another program destroys the window; the game ends as if it
      // had been closed.
      if (message == platform::kMessageDestroy && !gQuit) logLine("The game window was destroyed.");
      // Set after the test above, so a destroy message that follows a close is not logged.
      gQuit = 1;
      // A playing video ends now, and the game plays none after it: the
      // player ends as soon as the call that played it returns.
      if (gGameController) gGameController->requestQuit();
      forwardToMovie(window, message, wParam, lParam);
      return 1;
    case platform::kMessageMove:
      if (gGraphicsDevice) gGraphicsDevice->updateWindowRect();
      return 1;
    case platform::kMessageSize: {
      // Once the game is ending, size changes reach neither the controller nor the movie.
      if (gQuit) return 1;
      // While fullscreen the client area is the game's own display, so
      // both modes read the client rectangle.
      const platform::WindowRect rect = window->clientRect();
      if (gGameController) gGameController->resize(rect.right, rect.bottom);
      forwardToMovie(window, message, wParam, lParam);
      return 1;
    }
    case platform::kMessagePaint: return 1;
    // The game itself acts on key releases only; a key press matters just to a playing movie.
    case platform::kMessageKeyDown: forwardToMovie(window, message, wParam, lParam); return 1;
    case platform::kMessageKeyUp:
      if (gMoviePlaying && gGameController && gGameController->getMovie()) {
        gGameController->getMovie()->MovieWndProc(window, message, wParam, lParam);
      } else if (gGameController) {
        gGameController->onKeyUp(static_cast<int>(wParam));
      }
      return 1;
    case platform::kMessageMouseMove: storeMousePosition(lParam); return 1;
    case platform::kMessageLeftButtonDown:
    case platform::kMessageLeftButtonUp:
    case platform::kMessageLeftButtonDoubleClick:
      // A click taken by the movie leaves the pending event, the hold timer and the stored mouse
      // position as they were.
      if (forwardToMovie(window, message, wParam, lParam)) return 1;
      leftButton(message);
      storeMousePosition(lParam);
      return 1;
    // Right button messages are not offered to the movie and do not store a position; the event
    // goes with the last one stored by a move or a left click.
    case platform::kMessageRightButtonDown: gWindowState.pendingMouseEvent = kMouseRightDown; return 1;
    case platform::kMessageRightButtonUp: gWindowState.pendingMouseEvent = kMouseRightUp; return 1;
    case platform::kMessageRightButtonDoubleClick: gWindowState.pendingMouseEvent = kMouseRightDoubleClick; return 1;
    case platform::kMessageSoundEvent:
      if (gGameController && gGameController->getSoundManager()) {
        gGameController->getSoundManager()->handleGraphEvent(static_cast<long>(lParam));
      }
      return 1;
    // Zero marks a message that was not dealt with here; every case above answers 1.
    default: return 0;
  }
}

void resetWindowProcedureForTests() { gDoubleClick = TDoubleClickTiming(); }
