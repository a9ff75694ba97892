#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "player/platform/audio_source.h"
#include "player/platform/media_decoder.h"

// A mixer source fed by a decoder on a thread of its own: the thread keeps
// a ring of decoded frames filled ahead, so neither the program's thread nor
// the audio callback ever decodes.  A rewind drops what the ring holds and
// has the thread seek; frames decoded before it are thrown away.  The end
// of the decoder (or a decoding error) ends the source once the ring runs
// dry.
namespace platform {

class AudioStream : public AudioSource {
 public:
  // ringFrames: how far ahead the thread decodes.
  AudioStream(std::unique_ptr<MediaDecoder> decoder, size_t ringFrames);
  ~AudioStream() override;
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  size_t read(float* out, size_t frames, bool& ended) override;
  void rewind() override;
  // Looping is the owner's business (it restarts the stream on its end).
  void setLooping(bool) override {}

  // Blocks in which the ring ran dry before the decoder's end.
  int64_t underruns() const { return mUnderruns.load(); }
  // Whether the decoder stopped on an error.
  bool decodeFailed() const { return mDecodeFailed.load(); }
  // Waits until the ring holds frames frames or the decoder has ended; false
  // when the time ran out.
  bool waitForFrames(size_t frames, int timeoutMilliseconds);

 private:
  void decodeLoop();
  size_t freeFrames() const { return mCapacity - mFill; }

  std::unique_ptr<MediaDecoder> mDecoder;
  const size_t mCapacity;  // frames
  std::vector<float> mRing;
  size_t mReadFrame = 0;
  size_t mFill = 0;
  uint64_t mEpoch = 0;
  bool mRewindPending = false;
  bool mDecoderEnded = false;
  bool mQuit = false;
  std::mutex mLock;
  std::condition_variable mWake;
  std::condition_variable mFilled;
  std::atomic<int64_t> mUnderruns{0};
  std::atomic<bool> mDecodeFailed{false};
  std::thread mThread;
};

}  // namespace platform
