/*
 * Runs the demo game without a display by replacing the process-wide clock, message box hook,
 * graphics device and window creator while the object lives. The constructor fills the folder and
 * installs these, open() starts a controller, play() steps it and close() drops it. Since all of
 * this is global state, two sessions must not overlap.
 */
#include "fuzz/demo_session.h"

#include <cstdlib>
#include <filesystem>

#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/xml_file.h"
#include "player/game/adventure_table_definitions.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/savegame_files.h"
#include "player/graphics/graphics.h"
#include "player/platform/clock.h"
#include "player/platform/message_box.h"
#include "player/platform/null_window.h"

namespace {

uint32_t gNow = 100000;
uint32_t sessionClock() { return gNow; }

bool keepQuiet(const std::string&, const std::string&, platform::MessageBoxIcon) { return true; }

platform::MessageResult ignoreMessages(platform::WindowHandle, uint32_t, platform::WParam, platform::LParam) {
  return 0;
}

bool makeNullWindow(TWindowState& state, void*) {
  state.window = platform::NullWindow::create(
      {ignoreMessages, false}, {"Quillarden Game Player", 0, 0, state.width, state.height, platform::WindowStyle::Popup});
  return state.window != nullptr;
}

}  // namespace

TDemoSession::TDemoSession(const std::string& demoFolder, const std::string& folder) : mFolder(folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder + "temp", error);
  fs::copy_file(demoFolder + "demo.qdt", folder + "demo.qdt", error);
  for (const char* part : {"pictures", "sounds", "videos"}) {
    // Absolute targets, since a relative link would be resolved from the session's folder.
    fs::create_directory_symlink(fs::absolute(demoFolder + part), folder + part, error);
  }
  // The last argument 0 leaves a driver already set in the environment alone.
  setenv("SDL_AUDIODRIVER", "none", 0);
  registerAdventureTableDefinitions();
  gStartDirectory = folder;
  setTempPath(folder + "temp/");
  platform::setClockSource(sessionClock);
  platform::setMessageBoxHook(keepQuiet);
  gGraphicsDevice = &mDevice;
  setGameWindowCreator(makeNullWindow);
}

TDemoSession::~TDemoSession() {
  // The controller and window go first, while the device and hooks are still in place.
  close();
  setGameWindowCreator(nullptr);
  gGraphicsDevice = nullptr;
  platform::setMessageBoxHook(nullptr);
  platform::setClockSource(nullptr);
  std::error_code error;
  std::filesystem::remove_all(mFolder, error);
}

bool TDemoSession::open() {
  close();
  gComposedDirectory.clear();
  setXMLWriteMode(true, true);
  // Each opened game starts from the same time, whatever was played before.
  gNow = 100000;
  resetPauseClockForTests();
  mState = TWindowState();
  mState.fullscreen = 0;
  mGame = std::make_unique<TGameController>();
  gGameController = mGame.get();
  if (!mGame->openGame(&mState, mFolder + "demo.qdt", false) || !mGame->initialize(nullptr, "") ||
      !mGame->playIntro(false)) {
    close();
    return false;
  }
  mGame->enterFirstScreen();
  return true;
}

// The global pointer is cleared only after the controller's destructor has run, and the window
// outlives the controller. A second call finds neither left to destroy.
void TDemoSession::close() {
  resetRunningActionsForTests();
  resetRunningAnimationsForTests();
  mGame.reset();
  gGameController = nullptr;
  if (mState.window) platform::destroyWindow(mState.window);
  mState.window = nullptr;
}

void TDemoSession::play(int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    // The clock moves before the update, so 25 frames are one second. Needs a successful open(),
    // as mGame is null otherwise.
    gNow += 40;
    mGame->update();
  }
}

std::string TDemoSession::bookmarkFile(int slot) { return savegameFileName(true, slot); }
