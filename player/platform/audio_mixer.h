#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "player/platform/audio_source.h"

// Mixes every playing voice into one stereo float stream.  render runs on
// the audio device's thread (or a test's); all other calls come from the
// program's thread.  One lock guards the voices; render holds it only while
// mixing one block, never calls out while holding it, and never frees a
// source: sources leave the mixer through remove, on the caller's thread.
namespace platform {

// Linear gain of an attenuation in hundredths of a decibel; -10000 and below
// are silence, 0 and above full level.
float gainOfAttenuation(int hundredthsOfDecibel);

// A voice: slot index and generation, so that a handle kept after remove
// does nothing when its slot is reused.  0 is no voice.
using VoiceHandle = uint64_t;

class AudioMixer {
 public:
  static constexpr int kMinimumAttenuation = -10000;
  static constexpr int kMaximumBalance = 10000;

  explicit AudioMixer(int rate);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  int rate() const { return mRate; }

  // Called on the rendering thread, after the block is mixed and the lock
  // released, with the cookie of each voice that ended in it.
  using EndListener = std::function<void(int64_t cookie)>;
  void setEndListener(EndListener listener);

  // A new voice, stopped, at full level and centred.
  VoiceHandle add(std::shared_ptr<AudioSource> source, int64_t cookie);
  // Takes the voice out; the source is handed back so that it dies on the
  // caller's thread.  Null for an unknown handle.
  std::shared_ptr<AudioSource> remove(VoiceHandle voice);

  // Starts the voice; fromStart rewinds its source first.  Clears the end
  // events of an earlier play.
  bool play(VoiceHandle voice, bool fromStart, bool loop);
  // Stops it where it is.
  bool stop(VoiceHandle voice);
  bool isPlaying(VoiceHandle voice) const;
  // Attenuation in hundredths of a decibel (0 to -10000) and balance
  // (-10000 left to 10000 right): the far side is attenuated by |balance|.
  bool setLevels(VoiceHandle voice, int attenuation, int balance);
  // The voice's ends since the last call (or the last play), and forgets them.
  int takeEndEvents(VoiceHandle voice);
  // Voices now playing.
  int playingCount() const;

  // Mixes frames stereo frames into out (interleaved, overwritten).
  void render(float* out, size_t frames);

 private:
  struct Voice {
    std::shared_ptr<AudioSource> source;
    int64_t cookie = 0;
    uint32_t generation = 0;
    bool playing = false;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    int endEvents = 0;
  };
  static constexpr size_t kBlockFrames = 1024;

  Voice* find(VoiceHandle voice);
  const Voice* find(VoiceHandle voice) const;
  void mixBlock(float* out, size_t frames);

  const int mRate;
  mutable std::mutex mLock;
  std::vector<Voice> mVoices;
  std::vector<float> mScratch;
  // Ends of the block being mixed, under the lock.
  std::vector<int64_t> mEnded;
  // The rendering thread's own copy, walked after the lock is released:
  // nothing else touches it, so add may grow mEnded meanwhile.
  std::vector<int64_t> mEndedOut;
  EndListener mListener;
};

}  // namespace platform
