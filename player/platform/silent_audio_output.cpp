#include "player/platform/silent_audio_output.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "player/platform/audio_mixer.h"

namespace platform {
namespace {

// The block a sound card of SDL's output would pull at a time.
constexpr size_t kBlockFrames = 1024;
// Behind by more than this many blocks (the machine stalled), the pace
// starts anew instead of catching up in a burst.
constexpr int kMostBlocksBehind = 4;

class SilentAudioOutput : public AudioOutput {
 public:
  explicit SilentAudioOutput(int rate) : mRate(rate), mBlock(2 * kBlockFrames) {
    mThread = std::thread(&SilentAudioOutput::run, this);
  }

  ~SilentAudioOutput() override {
    {
      std::lock_guard<std::mutex> lock(mLock);
      mStopping = true;
    }
    mWake.notify_all();
    mThread.join();
  }

  int rate() const override { return mRate; }

  // Takes the lock that rendering holds: once this returns, the old mixer
  // is no longer in use.
  void attach(AudioMixer* mixer) override {
    std::lock_guard<std::mutex> lock(mLock);
    mMixer = mixer;
  }

 private:
  void run() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
        static_cast<double>(kBlockFrames) / static_cast<double>(mRate)));
    auto next = Clock::now();
    std::unique_lock<std::mutex> lock(mLock);
    while (!mStopping) {
      if (mMixer) mMixer->render(mBlock.data(), kBlockFrames);
      next += period;
      const auto now = Clock::now();
      if (now - next > kMostBlocksBehind * period) next = now;
      // Ends early only when the output closes.
      mWake.wait_until(lock, next, [this] { return mStopping; });
    }
  }

  const int mRate;
  std::vector<float> mBlock;  // the rendering thread's alone
  std::mutex mLock;
  std::condition_variable mWake;
  bool mStopping = false;         // under mLock
  AudioMixer* mMixer = nullptr;   // under mLock
  std::thread mThread;
};

}  // namespace

std::unique_ptr<AudioOutput> openSilentAudioOutput(int rate) {
  if (rate <= 0) return nullptr;
  return std::make_unique<SilentAudioOutput>(rate);
}

}  // namespace platform
