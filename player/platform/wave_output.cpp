#include "player/platform/wave_output.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "player/platform/band_limited_resampler.h"

namespace platform {
namespace {

// A written buffer, converted to the mixer's rate.
struct QueuedBuffer {
  int index = 0;
  std::vector<float> frames;  // stereo
};

// The mixer's source: plays the queued buffers in order and moves the
// finished ones to the done list.  Buffers move between the lists by
// splicing, so the mixer's thread never allocates or frees: they are made
// on the writer's thread and freed on the one that hands them back.  It
// never ends by itself: a queue that runs dry plays silence until more is
// written.
class BufferQueueSource : public AudioSource {
 public:
  size_t read(float* out, size_t frames, bool& ended) override {
    ended = false;
    std::lock_guard<std::mutex> lock(mLock);
    size_t given = 0;
    while (given < frames && !mQueue.empty()) {
      const std::vector<float>& buffer = mQueue.front().frames;
      const size_t count = std::min(frames - given, buffer.size() / 2 - mPosition);
      std::memcpy(out + 2 * given, buffer.data() + 2 * mPosition, count * 2 * sizeof(float));
      given += count;
      mPosition += count;
      mPlayed += count;
      if (mPosition == buffer.size() / 2) {
        mPosition = 0;
        mDone.splice(mDone.end(), mQueue, mQueue.begin());
        mFinished.notify_all();
      }
    }
    return given;
  }
  void rewind() override {}
  void setLooping(bool) override {}
  int64_t played() const { return mPlayed; }

  bool write(std::list<QueuedBuffer>& buffer) {
    std::lock_guard<std::mutex> lock(mLock);
    if (mClosing) return false;
    mQueue.splice(mQueue.end(), buffer);
    return true;
  }

  void dropQueued() {
    std::lock_guard<std::mutex> lock(mLock);
    mDone.splice(mDone.end(), mQueue);
    mPosition = 0;
    mFinished.notify_all();
  }

  // Hands back finished buffers on the calling thread until close.
  void deliverDone(const WaveOutput::DoneCallback& done) {
    std::unique_lock<std::mutex> lock(mLock);
    while (true) {
      mFinished.wait(lock, [this] { return mClosing || !mDone.empty(); });
      if (mClosing) return;
      std::list<QueuedBuffer> finished;
      finished.splice(finished.end(), mDone, mDone.begin());
      // The callback writes the next buffer, which takes the lock; the
      // finished one is freed here, outside it.
      lock.unlock();
      done(finished.front().index);
      finished.clear();
      lock.lock();
    }
  }

  void close() {
    std::lock_guard<std::mutex> lock(mLock);
    mClosing = true;
    mFinished.notify_all();
  }

 private:
  std::mutex mLock;
  std::condition_variable mFinished;
  std::list<QueuedBuffer> mQueue;
  std::list<QueuedBuffer> mDone;
  size_t mPosition = 0;  // frames into the front buffer
  std::atomic<int64_t> mPlayed{0};
  bool mClosing = false;
};

class MixerWaveOutput : public WaveOutput {
 public:
  MixerWaveOutput(AudioMixer* mixer, const WaveFormat& format, DoneCallback done)
      : mMixer(mixer),
        mChannels(format.channels),
        mResampler(static_cast<int>(format.samplesPerSecond), mixer->rate()),
        mSource(std::make_shared<BufferQueueSource>()) {
    mVoice = mMixer->add(mSource, 0);
    mMixer->play(mVoice, false, false);
    mThread = std::thread([this, done = std::move(done)] { mSource->deliverDone(done); });
  }
  ~MixerWaveOutput() override { close(); }

  void close() override {
    if (!mThread.joinable()) return;
    mMixer->stop(mVoice);
    mSource->close();
    mThread.join();
    mMixer->remove(mVoice);
  }

  bool write(int buffer, const int16_t* data, uint32_t bytes, bool last) override {
    const size_t frames = data ? bytes / (2u * mChannels) : 0;
    if (frames == 0 && !last) return false;
    // Converted here, on the writer's thread, so that mixing only copies.
    std::list<QueuedBuffer> queued(1);
    queued.front().index = buffer;
    std::vector<float> stereo(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
      stereo[2 * i] = static_cast<float>(data[i * mChannels]) / 32768.0f;
      stereo[2 * i + 1] = static_cast<float>(data[i * mChannels + mChannels - 1]) / 32768.0f;
    }
    std::lock_guard<std::mutex> lock(mConvertLock);
    if (frames > 0) mResampler.push(stereo.data(), frames, queued.front().frames);
    if (last) {
      mResampler.flush(queued.front().frames);
      // Whatever is written after the end starts a sound of its own.
      mResampler.reset();
    }
    // An empty last buffer is queued only when the converter held something.
    if (frames == 0 && queued.front().frames.empty()) return false;
    return mSource->write(queued);
  }
  int64_t playedFrames() const override { return mSource->played(); }
  void pause() override { mMixer->stop(mVoice); }
  void restart() override { mMixer->play(mVoice, false, false); }
  void reset() override {
    mMixer->stop(mVoice);
    std::lock_guard<std::mutex> lock(mConvertLock);
    mSource->dropQueued();
    // What is written next does not follow on from the dropped sound.
    mResampler.reset();
  }

 private:
  AudioMixer* mMixer;
  const int mChannels;
  // Keeps the writes in order through the resampler, whose state runs on
  // from one buffer to the next.
  std::mutex mConvertLock;
  StreamResampler mResampler;
  std::shared_ptr<BufferQueueSource> mSource;
  VoiceHandle mVoice = 0;
  std::thread mThread;
};

}  // namespace

std::unique_ptr<WaveOutput> WaveOutput::open(AudioMixer* mixer, const WaveFormat& format, DoneCallback done,
                                             std::string& error) {
  if (!mixer) {
    error = "no sound output";
    return nullptr;
  }
  if (format.bitsPerSample != 16 || format.channels < 1 || format.channels > 2 || format.samplesPerSecond == 0) {
    error = "unsupported sound format";
    return nullptr;
  }
  return std::make_unique<MixerWaveOutput>(mixer, format, std::move(done));
}

}  // namespace platform
