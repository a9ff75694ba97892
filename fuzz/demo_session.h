#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "player/game/game_controller.h"
#include "player/game/window_state.h"
#include "player/graphics/software_device.h"

// The demo game played by a game controller without a display, in a folder
// of its own: a copy of the game file beside links to the demo's pictures,
// sounds and videos, so that its savegames/ and temporary folders never
// land in the source tree.  The window is a null window, the current device
// draws nothing, the clock moves only when frames are played, message boxes
// are not shown and sound goes to no device.
class TDemoSession {
 public:
  TDemoSession(const std::string& demoFolder, const std::string& folder);
  ~TDemoSession();
  TDemoSession(const TDemoSession&) = delete;
  TDemoSession& operator=(const TDemoSession&) = delete;

  // A controller made afresh on the first screen; false when the demo does
  // not open.
  bool open();
  void close();
  TGameController& game() { return *mGame; }
  // Frames of 40 ms, each updated.
  void play(int frames);
  // The archive of a bookmark slot in the game's savegames/ folder.
  static std::string bookmarkFile(int slot);

 private:
  std::string mFolder;
  TGraphicsSoftware mDevice;
  TWindowState mState;
  std::unique_ptr<TGameController> mGame;
};
