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
  // kind 2: a person's walking sound.  Pan -100 to 100, volume 0 to 100.
  virtual bool play(const std::string& name, int pan, int volume, bool loop, int kind);
  virtual void stop(const std::string& name);
  virtual bool isPlaying(const std::string& name);
  // A playing sound's volume (0 to 100) and balance (-100 to 100).
  virtual void setVolume(const std::string&, int, int) {}
  // The current music's volume (0 to 100) and balance.
  virtual bool setMusicVolume(int, int) { return false; }
  // The base volume and the balance the current music was started with.
  virtual int getMusicBaseVolume() const { return 0; }
  virtual int getMusicPan() const { return 0; }
  virtual void releaseAllExcept(const std::string& name, bool keepMusic);
  // Loads the sounds (full paths) so that playing them later reads no file.
  virtual void preload(const std::vector<std::string>& files);
  virtual void handleGraphEvent(long eventParameter);

 private:
  bool mBlocked = false;
};
