#include "player/platform/wave_output.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {
namespace {

struct QueuedBuffer {
  int index = 0;
  const int16_t* data = nullptr;
  size_t frames = 0;
};

// The mixer's source: plays the queued buffers in order at the mixer's
// rate (the nearest earlier sample; cut-scene sound needs no better) and
// moves the finished ones to the done list.  It never ends by itself: a
// queue that runs dry plays silence until more is written.
class BufferQueueSource : public AudioSource {
 public:
  BufferQueueSource(const WaveFormat& format, int mixerRate)
      : mChannels(format.channels), mStep(static_cast<double>(format.samplesPerSecond) / mixerRate) {}

  size_t read(float* out, size_t frames, bool& ended) override {
    ended = false;
    std::lock_guard<std::mutex> lock(mLock);
    size_t given = 0;
    while (given < frames && !mQueue.empty()) {
      const QueuedBuffer& buffer = mQueue.front();
      const size_t at = static_cast<size_t>(mPosition);
      if (at >= buffer.frames) {
        mPosition -= static_cast<double>(buffer.frames);
        mDone.push_back(buffer.index);
        mQueue.pop_front();
        mFinished.notify_all();
        continue;
      }
      const int16_t* sample = buffer.data + at * mChannels;
      out[2 * given] = static_cast<float>(sample[0]) / 32768.0f;
      out[2 * given + 1] = static_cast<float>(sample[mChannels - 1]) / 32768.0f;
      ++given;
      mPosition += mStep;
    }
    return given;
  }
  void rewind() override {}
  void setLooping(bool) override {}

  bool write(const QueuedBuffer& buffer) {
    std::lock_guard<std::mutex> lock(mLock);
    if (mClosing) return false;
    mQueue.push_back(buffer);
    return true;
  }

  void dropQueued() {
    std::lock_guard<std::mutex> lock(mLock);
    for (const QueuedBuffer& buffer : mQueue) mDone.push_back(buffer.index);
    mQueue.clear();
    mPosition = 0;
    mFinished.notify_all();
  }

  // Hands back finished buffers on the calling thread until close.
  void deliverDone(const WaveOutput::DoneCallback& done) {
    std::unique_lock<std::mutex> lock(mLock);
    while (true) {
      mFinished.wait(lock, [this] { return mClosing || !mDone.empty(); });
      if (mClosing) return;
      const int index = mDone.front();
      mDone.pop_front();
      // The callback writes the next buffer, which takes the lock.
      lock.unlock();
      done(index);
      lock.lock();
    }
  }

  void close() {
    std::lock_guard<std::mutex> lock(mLock);
    mClosing = true;
    mFinished.notify_all();
  }

 private:
  const int mChannels;
  const double mStep;
  std::mutex mLock;
  std::condition_variable mFinished;
  std::deque<QueuedBuffer> mQueue;
  std::deque<int> mDone;
  double mPosition = 0;  // sample frames into the front buffer
  bool mClosing = false;
};

class MixerWaveOutput : public WaveOutput {
 public:
  MixerWaveOutput(AudioMixer* mixer, const WaveFormat& format, DoneCallback done)
      : mMixer(mixer), mChannels(format.channels), mSource(std::make_shared<BufferQueueSource>(format, mixer->rate())) {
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

  bool write(int buffer, const int16_t* data, uint32_t bytes) override {
    const size_t frames = bytes / (2u * mChannels);
    if (!data || frames == 0) return false;
    return mSource->write({buffer, data, frames});
  }
  void pause() override { mMixer->stop(mVoice); }
  void restart() override { mMixer->play(mVoice, false, false); }
  void reset() override {
    mMixer->stop(mVoice);
    mSource->dropQueued();
  }

 private:
  AudioMixer* mMixer;
  const int mChannels;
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
