#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "player/platform/audio_output.h"
#include "tests/support/files_fixture.h"

class TSoundManager;

// An output without a device: the test renders the mixer itself.
class ManualAudioOutput : public platform::AudioOutput {
 public:
  explicit ManualAudioOutput(int rate = 44100) : mRate(rate) {}
  int rate() const override { return mRate; }
  void attach(platform::AudioMixer*) override {}

 private:
  int mRate;
};

// A sound manager on a manual output, in a fresh start folder, with an
// empty message queue.
class SoundFixture : public FilesFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Renders frames of the mixer (in device-sized blocks).
  std::vector<float> render(size_t frames);
  // Renders until the sound event of id is queued (at most seconds of
  // sound); true when it came, and it is taken off the queue.
  bool renderUntilSoundEvent(int id, double seconds);
  // Sound events waiting in the queue, taken off it.
  std::vector<long> takeSoundEvents();
  // Packs the folder's files into an archive there, mounts it and removes
  // the plain files.
  void packAndMount(const std::string& archive, const std::vector<std::string>& names);

  std::unique_ptr<TSoundManager> manager;
};

// Root mean square of one channel (0 left, 1 right) of stereo frames.
double channelLevel(const std::vector<float>& frames, int channel, size_t first = 0, size_t count = SIZE_MAX);
// Frequency of one channel from its upward zero crossings.
double channelFrequency(const std::vector<float>& frames, int channel, int rate);
