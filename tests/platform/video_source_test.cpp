/*
 * Opens freshly written fixture videos and checks what the source reports about them and what it
 * decodes. Pictures are checked by content: frame n was painted in numbered colour n, so reading
 * the colour back tells which frame really arrived. Sound is checked by measuring the pitch of the
 * fixture's sine and by comparing samples read twice. Each test writes its files into a temporary
 * folder of its own, which has to outlive the sources opened from it.
 */
#include "player/platform/video_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/platform/video_fixtures.h"
#include "tests/support/temp_folder.h"

namespace {

// The numbered colour a frame's centre shows, or -1.
int frameNumber(const uint8_t* pixels, int width, int height, int count) {
  // A missing frame becomes -1, which matches no frame number, so the caller's comparison fails
  // instead of reading through null.
  if (!pixels) return -1;
  // Rows follow each other without padding, four bytes a pixel: in a 16x16 frame the centre (8, 8)
  // lies at byte (8 * 16 + 8) * 4 = 544.
  const uint8_t* p = pixels + (static_cast<size_t>(height / 2) * width + width / 2) * 4;
  // The bytes lie in the order blue, green, red; the fourth is ignored.
  const uint32_t rgb = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  return videogen::nearestNumberedColour(rgb, count, 40);
}

struct VideoCase {
  const char* name;
  std::function<std::string(const std::string&)> make;
  uint32_t rate;
  uint32_t scale;
  int frames;
  bool audio;
  std::vector<int32_t> keyFramesAfter;  // nextKeyFrame of 0, 1, 5
};

TEST(VideoSourceTest, StreamsDescribeTheFileAndEveryFrameComesBackInOrder) {
  // The search includes the frame it starts from, so videos made of key frames alone answer 0, 1,
  // 5. With inter frames only frame 0 qualifies, and from 1 or 5 on there is none: -1.
  const std::vector<VideoCase> cases = {
      {"numbered", video_fixtures::numbered, 25, 1, video_fixtures::kFrames, true, {0, 1, 5}},
      {"silent", video_fixtures::silent, 25, 1, video_fixtures::kFrames, false, {0, 1, 5}},
      {"inter frames", video_fixtures::interFrames, 25, 1, video_fixtures::kFrames, false, {0, -1, -1}},
      {"29.97 fps", video_fixtures::ntsc, 2997, 100, 10, false, {0, 1, 5}},
  };
  for (const VideoCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    std::string error;
    // The maker runs here, inside the loop, so its failures are reported under this case's name.
    auto source = platform::VideoSource::open(c.make(folder.path()), error);
    ASSERT_TRUE(source) << error;
    const platform::VideoStreamInfo& info = source->video();
    EXPECT_EQ(info.rate, c.rate);
    EXPECT_EQ(info.scale, c.scale);
    EXPECT_EQ(info.start, 0);
    EXPECT_EQ(info.length, c.frames);
    EXPECT_EQ(info.width, 16);
    EXPECT_EQ(info.height, 16);
    EXPECT_EQ(source->hasAudio(), c.audio);
    EXPECT_EQ(source->nextKeyFrame(0), c.keyFramesAfter[0]);
    EXPECT_EQ(source->nextKeyFrame(1), c.keyFramesAfter[1]);
    EXPECT_EQ(source->nextKeyFrame(5), c.keyFramesAfter[2]);
    for (int n = 0; n < c.frames; ++n) {
      EXPECT_EQ(frameNumber(source->frame(n), 16, 16, c.frames), n) << "frame " << n;
    }
    // One past the last frame gives null, not a repeat of the last picture.
    EXPECT_EQ(source->frame(c.frames), nullptr);
  }
}

TEST(VideoSourceTest, AnEarlierFrameSeeksBackAndALaterOneSkipsAhead) {
  TempFolder folder;
  for (const auto& make : {video_fixtures::numbered, video_fixtures::interFrames}) {
    std::string error;
    auto source = platform::VideoSource::open(make(folder.path()), error);
    ASSERT_TRUE(source) << error;
    // Covers a skip ahead (15), a step back (3), the same frame twice, the first and last frames,
    // and a single step back from the end (18). The inter-frame video is the hard case: its only
    // key frame is 0, so no later frame can be decoded on its own.
    for (int n : {15, 3, 3, 12, 0, 19, 18}) {
      EXPECT_EQ(frameNumber(source->frame(n), 16, 16, video_fixtures::kFrames), n) << "frame " << n;
    }
  }
}

// Frequency of interleaved mono samples from their upward zero crossings.
double frequencyOf(const std::vector<int16_t>& samples, int rate) {
  int crossings = 0;
  size_t first = 0, last = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      // Remembers where the first crossing lies; the start of the sound before it is no whole
      // period and must not count.
      if (crossings++ == 0) first = i;
      last = i;
    }
  }
  // A single crossing spans no period, and the division below would be by zero.
  if (crossings < 2) return 0;
  // Crossings enclose one period fewer than their number: 401 of them over 8820 samples at 22050
  // Hz give 400 * 22050 / 8820 = 1000 Hz.
  return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

TEST(VideoSourceTest, SoundReadsInHalfSecondsToItsEndAndAJumpReadsTheSameSamples) {
  TempFolder folder;
  std::string error;
  auto source = platform::VideoSource::open(video_fixtures::numbered(folder.path()), error);
  ASSERT_TRUE(source) << error;
  const platform::AudioStreamInfo& audio = source->audio();
  // These two must hold before going on, as the buffers below are sized and measured as mono at
  // 22050 Hz.
  ASSERT_EQ(audio.samplesPerSecond, 22050u);
  ASSERT_EQ(audio.channels, 1);
  EXPECT_EQ(audio.bitsPerSample, 16);
  // 20 frames at 25 fps are 0.8 s.
  EXPECT_EQ(audio.length, 17640);

  std::vector<int16_t> all;
  std::vector<int16_t> half(11025);
  int64_t position = 0;
  int32_t got = 0;
  // With 17640 samples in all, full reads give 11025, then 6615, then 0, which ends the loop. Only
  // the got samples are kept, since the rest of the buffer is left from the read before.
  while ((got = source->readAudio(position, 11025, half.data())) > 0) {
    all.insert(all.end(), half.begin(), half.begin() + got);
    position += got;
  }
  EXPECT_EQ(static_cast<int64_t>(all.size()), audio.length);
  EXPECT_NEAR(frequencyOf(all, 22050), video_fixtures::kToneFrequency, 5);

  std::vector<int16_t> again(1000);
  // The loop above ended at the end of the sound, so this read has to jump back. Every 97th sample
  // is compared with the first pass.
  ASSERT_EQ(source->readAudio(5000, 1000, again.data()), 1000);
  for (int i = 0; i < 1000; i += 97) EXPECT_EQ(again[i], all[5000 + i]) << i;
  EXPECT_EQ(source->readAudio(audio.length, 100, again.data()), 0);
}

TEST(VideoSourceTest, VorbisSoundComesOutAs16BitPcmOfTheTone) {
  TempFolder folder;
  videogen::VideoSpec spec;
  spec.audio = videogen::AudioCodec::Vorbis;
  spec.audioChannels = 2;
  spec.audioRate = 44100;
  std::string error;
  auto source = platform::VideoSource::open(video_fixtures::write(folder.file("vorbis.avi"), spec, 25), error);
  ASSERT_TRUE(source) << error;
  ASSERT_TRUE(source->hasAudio());
  EXPECT_EQ(source->audio().samplesPerSecond, 44100u);
  ASSERT_EQ(source->audio().channels, 2);
  // Room for two seconds, twice what 25 frames last, so the sound's end and not the buffer limits
  // the read. Counts are per channel, hence the factor of two here and not in the call.
  std::vector<int16_t> stereo(88200 * 2);
  const int32_t got = source->readAudio(0, 88200, stereo.data());
  // One second of sound, give or take the encoder's padding.
  EXPECT_NEAR(got, 44100, 2205);
  std::vector<int16_t> left;
  // Takes every other sample, as the two channels alternate; measuring them mixed would spoil the
  // crossing count.
  for (int32_t i = 0; i < got; ++i) left.push_back(stereo[2 * static_cast<size_t>(i)]);
  EXPECT_NEAR(frequencyOf(left, 44100), video_fixtures::kToneFrequency, 5);
}

TEST(VideoSourceTest, FilesThatAreNoPlayableVideoGiveNullAndTheReason) {
  TempFolder folder;
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"truncated before the first frame", video_fixtures::truncated(folder.path())},
      {"text", video_fixtures::notVideo(folder.path())},
      {"missing", folder.file("missing.avi")},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    // Fresh for each case, so a reason left by an earlier one cannot pass for this one's.
    std::string error;
    EXPECT_EQ(platform::VideoSource::open(path, error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
