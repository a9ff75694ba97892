#pragma once
#include <string>
#include <vector>

#include "player/platform/window_handle.h"

// Music, sounds and speech of a running game.  Until the audio output is
// built no sound manager starts: initialize fails, the engine deletes it,
// and the game runs silent, as it does on a machine without sound.
class TSoundManager {
 public:
  TSoundManager() = default;
  virtual ~TSoundManager() = default;
  TSoundManager(const TSoundManager&) = delete;
  TSoundManager& operator=(const TSoundManager&) = delete;

  virtual bool initialize(platform::WindowHandle window);
  virtual void release() {}

  virtual void pauseAll() {}
  virtual void resumeAll() {}
  virtual void setBlocked(bool blocked) { mBlocked = blocked; }
  bool isBlocked() const { return mBlocked; }
  virtual bool playMusic(const std::string& name, int balance, int volume, int baseVolume);
  virtual void stopMusic() {}
  virtual void stop(const std::string& name);
  virtual void releaseAllExcept(const std::string& name, bool keepMusic);
  // Loads the sounds (full paths) so that playing them later reads no file.
  virtual void preload(const std::vector<std::string>& files);
  virtual void handleGraphEvent(long eventParameter);

 private:
  bool mBlocked = false;
};
