/*
 * Runs the sound manager without a device, so that sound advances only when a test renders its
 * mixer. Rendering makes voices end, their events arrive in the message queue, and the helpers
 * here take them off it. Because the queue is shared by the process, it is emptied around each
 * test. Two measuring functions then judge the rendered frames by level and frequency.
 */
#include "tests/media/media_fixture.h"

#include <cmath>
#include <cstdio>

#include "player/files/composed_directory.h"
#include "player/media/direct_show_player.h"
#include "player/media/sound_manager.h"
#include "player/platform/audio_stream.h"
#include "player/platform/audio_mixer.h"
#include "player/platform/message_queue.h"

void SoundFixture::SetUp() {
  FilesFixture::SetUp();
  platform::resetMessageQueueForTests();
  manager = std::make_unique<TSoundManager>([] { return std::make_unique<ManualAudioOutput>(); });
  ASSERT_TRUE(manager->initialize(nullptr));
}

void SoundFixture::TearDown() {
  // The manager goes before the queue is emptied, so nothing it posts while closing reaches the
  // next test.
  manager.reset();
  platform::resetMessageQueueForTests();
  FilesFixture::TearDown();
}

std::vector<float> SoundFixture::render(size_t frames) {
  std::vector<float> out(frames * 2);
  for (size_t done = 0; done < frames; done += 1024) {
    // The last block is cut to fit: 2500 frames render as 1024, 1024 and 452.
    manager->getMixer()->render(out.data() + done * 2, std::min<size_t>(1024, frames - done));
  }
  return out;
}

std::vector<long> SoundFixture::takeSoundEvents() {
  std::vector<long> events;
  platform::Message message;
  // Messages of other kinds are taken off the queue too and dropped.
  while (platform::peekMessage(message, true)) {
    if (message.message == platform::kMessageSoundEvent) events.push_back(static_cast<long>(message.lParam));
  }
  return events;
}

bool SoundFixture::renderUntilSoundEvent(int id, double seconds) {
  // The added block covers the fraction lost in rounding: one second at 44100 is 43.07 blocks, so
  // 44 are rendered.
  const size_t blocks = static_cast<size_t>(seconds * manager->getMixer()->rate() / 1024) + 1;
  std::vector<float> out(1024 * 2);
  TDirectShowSound* sound = manager->getStreamingPlayer()->findId(id);
  for (size_t i = 0; i < blocks; ++i) {
    // The test renders far faster than a device: it waits for the decoder.
    if (sound && sound->stream) sound->stream->waitForFrames(1024, 2000);
    manager->getMixer()->render(out.data(), 1024);
    platform::Message message;
    while (platform::peekMessage(message, true)) {
      // Messages ahead of the match are lost, while those behind it stay queued.
      if (message.message == platform::kMessageSoundEvent && message.lParam == id) return true;
    }
  }
  return false;
}

void SoundFixture::packAndMount(const std::string& archive, const std::vector<std::string>& names) {
  TComposedDirectory writer;
  for (const std::string& name : names) ASSERT_TRUE(writer.addFile(TFilePath(folder.file(name), kPathPlain))) << name;
  ASSERT_TRUE(writer.write(TFilePath(folder.file(archive), kPathPlain), ""));
  ASSERT_TRUE(mountComposedFile(TFilePath(folder.file(archive), kPathPlain), ""));
  // With the plain files gone, a later read can only be served by the archive.
  for (const std::string& name : names) std::remove(folder.file(name).c_str());
}

double channelLevel(const std::vector<float>& frames, int channel, size_t first, size_t count) {
  const size_t total = frames.size() / 2;
  // The default count is handled apart because adding first to it would overflow.
  const size_t end = count == SIZE_MAX ? total : std::min(total, first + count);
  double sum = 0;
  for (size_t i = first; i < end; ++i) sum += static_cast<double>(frames[2 * i + channel]) * frames[2 * i + channel];
  // A range that starts at or beyond the end counts as silence.
  return end > first ? std::sqrt(sum / static_cast<double>(end - first)) : 0.0;
}

double channelFrequency(const std::vector<float>& frames, int channel, int rate) {
  size_t first = 0;
  size_t last = 0;
  int crossings = 0;
  for (size_t i = 1; i < frames.size() / 2; ++i) {
    if (frames[2 * (i - 1) + channel] < 0 && frames[2 * i + channel] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  // The crossings enclose one period fewer than their number: 11 crossings spread over 1000 frames
  // at 44100 give 10 * 44100 / 1000 = 441 Hz.
  return static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
}
