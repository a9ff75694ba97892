#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "player/platform/audio_mixer.h"

// A waveOut-like sound output: the caller writes buffers of 16-bit PCM,
// they play one after the other through a voice of the mixer, and each
// buffer that has been played (or dropped by reset) is handed back through
// the done callback, on a thread of the output's own, never on the
// caller's or the mixer's thread.  The buffers must live until they are
// handed back or the output is gone.  Another rate than the mixer's is
// converted band-limited as each buffer is written; what the converter holds
// back of a buffer (under 2000 frames of its rate) plays once another
// follows it, or with it when it is written as the sound's last.
namespace platform {

struct WaveFormat {
  uint32_t samplesPerSecond = 0;
  uint16_t channels = 0;  // 1 or 2
  uint16_t bitsPerSample = 16;
};

class WaveOutput {
 public:
  using DoneCallback = std::function<void(int buffer)>;

  virtual ~WaveOutput() = default;

  // Null with the reason when there is no mixer or the format is not
  // 16-bit mono or stereo.  The output starts playing at once.
  static std::unique_ptr<WaveOutput> open(AudioMixer* mixer, const WaveFormat& format, DoneCallback done,
                                          std::string& error);

  // Queues bytes of data as buffer number `buffer`; false when the output
  // is being closed or there is nothing to play.  The last buffer of a sound
  // also takes what the converter holds back, so that it plays to its end;
  // it may be empty, when the sound's end was found only after the buffer
  // before it had gone out, and then holds only that.
  virtual bool write(int buffer, const int16_t* data, uint32_t bytes, bool last) = 0;
  // Frames of the mixer's rate played so far (any thread).
  virtual int64_t playedFrames() const = 0;
  virtual void pause() = 0;
  virtual void restart() = 0;
  // Stops and hands every queued buffer back.
  virtual void reset() = 0;
  // Stops for good: once this returns no callback runs and nothing plays.
  // The destructor closes too.
  virtual void close() = 0;
};

}  // namespace platform
