#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/platform/window_handle.h"

namespace platform {
class AudioMixer;
class AudioOutput;
}  // namespace platform
class TDirectShowPlayer;
class TDirectSoundPlayer;

// The one sound service of the game: music, effects, speech and walking
// sounds are all played by file name.  A name holding ".wav" goes to the
// memory player first; everything else, and every WAV it cannot take, to
// the streaming player.  Both play through one mixer on the audio device,
// or, where no device opens, on a silent output at a device's pace.  When
// initialize fails the engine deletes the manager and the game runs silent.
//
// Volume is 0..100 percent (negative counts as 100), pan -100 (left) .. 100
// (right).  Sound kinds: 0 music, 1 effects and speech, 2 walking sounds.
class TSoundManager {
 public:
  // Opens the audio output; tests hand in one of their own.
  using OutputFactory = std::function<std::unique_ptr<platform::AudioOutput>()>;

  TSoundManager();
  explicit TSoundManager(OutputFactory outputFactory);
  virtual ~TSoundManager();
  TSoundManager(const TSoundManager&) = delete;
  TSoundManager& operator=(const TSoundManager&) = delete;

  virtual bool initialize(platform::WindowHandle window);
  virtual void release();

  virtual void pauseAll();
  virtual void resumeAll();
  // While blocked every play request is refused.
  virtual void setBlocked(bool blocked) { mBlocked = blocked; }
  bool isBlocked() const { return mBlocked; }
  virtual bool playMusic(const std::string& name, int balance, int volume, int baseVolume);
  virtual void stopMusic();
  const std::string& getMusicName() const { return mMusicName; }
  virtual int getMusicBaseVolume() const { return mMusicBaseVolume; }
  virtual int getMusicPan() const { return mMusicPan; }
  virtual bool play(const std::string& name, int pan, int volume, bool loop, int kind);
  virtual void stop(const std::string& name);
  virtual bool isPlaying(const std::string& name);
  // A playing sound's volume and balance (note the order: volume first).
  virtual void setVolume(const std::string& name, int volume, int balance);
  virtual bool setMusicVolume(int volume, int pan);
  // keepMusic spares the current music in place of the name.
  virtual void releaseAllExcept(const std::string& name, bool keepMusic);
  // Loads the sounds (full paths) so that playing them later reads no file.
  virtual void preload(const std::vector<std::string>& files);
  // The sound event of the window's queue, carrying a streamed sound's id.
  virtual void handleGraphEvent(long eventParameter);

  // The name holds ".wav" (case-sensitive, anywhere).
  static bool isWaveName(const std::string& name);
  // The name has a "." at or after its second character.
  static bool hasExtension(const std::string& name);

  // For tests: the mixer both players play through (null before initialize).
  platform::AudioMixer* getMixer() const { return mMixer.get(); }
  TDirectShowPlayer* getStreamingPlayer() const { return mDirectShow.get(); }
  TDirectSoundPlayer* getWavePlayer() const { return mDirectSound.get(); }

 private:
  bool setLevel(const std::string& name, int volume, int pan);

  bool mBlocked = false;
  std::unique_ptr<TDirectShowPlayer> mDirectShow;
  std::unique_ptr<TDirectSoundPlayer> mDirectSound;
  platform::WindowHandle mWindow = nullptr;
  std::string mMusicName;
  int mMusicBaseVolume = 0;
  int mMusicPan = 0;
  OutputFactory mOutputFactory;
  std::unique_ptr<platform::AudioOutput> mOutput;
  std::unique_ptr<platform::AudioMixer> mMixer;
};
