#pragma once
#include <list>
#include <memory>
#include <string>

#include "player/platform/audio_mixer.h"
#include "player/platform/window_handle.h"

namespace platform {
class AudioStream;
}

// One streamed sound: its decoder runs ahead on a thread of its own.
struct TDirectShowSound {
  std::string name;  // exact, case-sensitive key
  int id = 0;        // never reused; the sound event carries it
  int volume = 100;  // percent
  int balance = 0;   // -10000 .. 10000
  bool paused = false;
  bool looping = false;
  bool stopped = false;
  // Null when the file could not be rendered: such a sound never plays.
  std::shared_ptr<platform::AudioStream> stream;
  platform::VoiceHandle voice = 0;
};

// Plays every sound that is not a ".wav", and the WAV files the memory
// player cannot take: music (MP3, OGG, MIDI, anything FFmpeg reads) and long
// sounds, each decoded on its own thread into a mixer voice.  The end of a
// sound posts the sound event with its id to the window's queue;
// handleGraphEvent then restarts a looping sound there.  Main thread only.
class TDirectShowPlayer {
 public:
  // Frames decoded ahead: half a second.
  static constexpr int kAheadDivisor = 2;

  explicit TDirectShowPlayer(platform::AudioMixer* mixer) : mMixer(mixer) {}
  virtual ~TDirectShowPlayer();
  TDirectShowPlayer(const TDirectShowPlayer&) = delete;
  TDirectShowPlayer& operator=(const TDirectShowPlayer&) = delete;

  bool initialize(platform::WindowHandle window);
  TDirectShowSound* find(const std::string& name);
  TDirectShowSound* findId(int id);
  bool exists(const std::string& name) { return find(name) != nullptr; }
  // Opens the decoder without playing; null when the file is nowhere or
  // cannot be rendered (the sound then stays, never playing).
  TDirectShowSound* load(const std::string& name);
  bool play(const std::string& name, int pan, int volume, bool loop);
  bool stop(const std::string& name);
  bool isPlaying(const std::string& name);
  bool setVolume(const std::string& name, int volume, int pan);
  bool setPan(const std::string& name, int pan);
  void pauseAll();
  void resumeAll();
  bool handleGraphEvent(int id);
  void releaseAllExcept(const std::string& name);

 private:
  bool isRunning(const TDirectShowSound& sound) const;
  bool setVolumeAndPan(TDirectShowSound& sound, int volume, int pan);
  void rewindAndRun(TDirectShowSound& sound);
  bool stopEntry(TDirectShowSound& sound);

  platform::AudioMixer* mMixer;
  platform::WindowHandle mWindow = nullptr;
  int mIdCounter = 0;
  std::list<std::unique_ptr<TDirectShowSound>> mSounds;
};
