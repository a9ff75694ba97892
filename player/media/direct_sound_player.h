#pragma once
#include <list>
#include <memory>
#include <string>

#include "player/media/wave_file.h"
#include "player/platform/audio_mixer.h"
#include "player/platform/window_handle.h"

// One ".wav" sound held in memory as a mixer voice.
struct TDirectSoundSound {
  std::string name;  // exact, case-sensitive key
  int id = 0;
  int volume = 0;   // attenuation last applied, hundredths of a decibel
  int balance = 0;  // balance last applied
  bool paused = false;
  bool looping = false;
  platform::VoiceHandle voice = 0;
};

// Plays short WAV sounds from memory: each name is read once into a voice
// of the mixer, then started, restarted, looped, stopped and levelled
// without touching the file again.  Loops wrap inside the voice, sample by
// sample.  Main thread only.
class TDirectSoundPlayer {
 public:
  explicit TDirectSoundPlayer(platform::AudioMixer* mixer) : mMixer(mixer) {}
  virtual ~TDirectSoundPlayer();
  TDirectSoundPlayer(const TDirectSoundPlayer&) = delete;
  TDirectSoundPlayer& operator=(const TDirectSoundPlayer&) = delete;

  // True when the mixer (our sound device) is there.
  bool initialize(platform::WindowHandle window);
  TDirectSoundSound* find(const std::string& name);
  TDirectSoundSound* preload(const std::string& name);
  bool play(const std::string& name, int pan, int volume, bool loop);
  bool setVolume(const std::string& name, int volume, int pan);
  bool stop(const std::string& name);
  bool isPlaying(const std::string& name);
  void pauseAll();
  void resumeAll();
  void releaseAllExcept(const std::string& name);

 private:
  bool load(const std::string& name, TDirectSoundSound& sound);
  void setVolumeAndPan(TDirectSoundSound& sound, int volume, int pan);
  void removeVoice(TDirectSoundSound& sound);

  platform::AudioMixer* mMixer;
  platform::WindowHandle mWindow = nullptr;
  int mIdCounter = 0;
  std::list<std::unique_ptr<TDirectSoundSound>> mSounds;
  TWaveFile mReader;
};
