// Real decoding: files made by the project's own encoders and writers.
#include "player/platform/media_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <thread>

#include "player/media/sound_file_reader.h"
#include "player/platform/audio_mixer.h"
#include "player/platform/audio_stream.h"
#include "tests/media/encoded_tone.h"
#include "tests/media/media_fixture.h"
#include "tools/gamebuilder/demo_sounds.h"

namespace {

// Reads until the decoder gives 0 frames. That happens at the end and after an error alike, so
// callers check failed() separately.
std::vector<float> decodeAll(platform::MediaDecoder& decoder) {
  std::vector<float> out;
  std::vector<float> block(1000 * 2);
  // A bound far beyond any test file, so a decoder that never ends fails.
  for (int i = 0; i < 2000; ++i) {
    const size_t got = decoder.read(block.data(), 1000);
    if (got == 0) break;
    // Only the frames delivered are kept; the rest of the block is left over from an earlier read.
    out.insert(out.end(), block.begin(), block.begin() + static_cast<long>(got * 2));
  }
  return out;
}

class MediaDecoderTest : public FilesFixture {
 protected:
  // A function that returns a value cannot use ASSERT, so a refusal is only recorded here and the
  // caller must check the pointer before using it.
  std::unique_ptr<platform::MediaDecoder> open(const std::string& name, int rate) {
    std::string error;
    auto decoder = platform::openMediaDecoder(openSoundFileReader(folder.file(name)), rate, error);
    EXPECT_TRUE(decoder) << name << ": " << error;
    return decoder;
  }
};

TEST_F(MediaDecoderTest, EncodedTonesDecodeToTheirLengthAndFrequencyAtTheMixerRate) {
  struct Case {
    const char* container;
    int rate;  // the mixer's
    size_t slack;  // frames of encoder padding allowed
  };
  // The tone is always encoded at 44100, so the 48000 cases also go through a change of rate: one
  // second must come out as about 48000 frames. The slack applies in both directions.
  const Case cases[] = {{"ogg", 44100, 600}, {"ogg", 48000, 700}, {"mp3", 44100, 1200}, {"mp3", 48000, 1300}};
  for (const Case& c : cases) {
    const std::string name = std::string("tone.") + c.container;
    ASSERT_TRUE(writeEncodedTone(folder.file(name), c.container, 440, 1000, 44100)) << name;
    auto decoder = open(name, c.rate);
    ASSERT_TRUE(decoder);
    const std::vector<float> frames = decodeAll(*decoder);
    EXPECT_FALSE(decoder->failed());
    EXPECT_NEAR(static_cast<double>(frames.size() / 2), c.rate, c.slack) << name << " at " << c.rate;
    // A sine with a peak of 0.5 has a root mean square of 0.5 / sqrt(2), about 0.354. The file is
    // mono, so finding this level on both channels shows that it was spread to stereo at full
    // strength.
    EXPECT_NEAR(channelLevel(frames, 0), 0.5 / std::sqrt(2.0), 0.03) << name;
    EXPECT_NEAR(channelLevel(frames, 1), 0.5 / std::sqrt(2.0), 0.03) << name;
    EXPECT_NEAR(channelFrequency(frames, 0, c.rate), 440, 3) << name;
    // Rewound, it decodes the same again, sample for sample.
    ASSERT_TRUE(decoder->rewind());
    // Exact equality holds only if rewinding also drops what the decoder had buffered from the
    // first pass.
    EXPECT_EQ(decodeAll(*decoder), frames) << name;
  }
}

TEST_F(MediaDecoderTest, AMidiFileWrittenByteByByteIsSynthesised) {
  if (platform::findSoundFont().empty()) GTEST_SKIP() << "no General MIDI sound font installed";
  // One second of the A at 440 Hz on an ocarina (nearly a sine), then half
  // a second of rest.
  folder.write("tune.mid", makeMidiTune({{69, 1000}, {0, 500}}, 79));
  auto decoder = open("tune.mid", 44100);
  ASSERT_TRUE(decoder);
  const std::vector<float> frames = decodeAll(*decoder);
  EXPECT_FALSE(decoder->failed());
  // The tune, and the synthesiser's release tail after it.
  EXPECT_GE(frames.size() / 2, 1.5 * 44100);
  // An upper bound catches a synthesiser whose tail does not die away.
  EXPECT_LE(frames.size() / 2, 4.0 * 44100);
  // Measures from 0.1 to 0.6 seconds, clear of the note's attack and its end.
  const double note = channelLevel(frames, 0, 4410, 22050);
  EXPECT_GT(note, 0.03);
  // Frame 66150 is 1.5 seconds in, where the written tune is over and only the tail remains.
  EXPECT_LT(channelLevel(frames, 0, 66150), note / 10);
  // The note's pitch, from the steady part of it.
  const std::vector<float> steady(frames.begin() + 2 * 11025, frames.begin() + 2 * 33075);
  EXPECT_NEAR(channelFrequency(steady, 0, 44100), 440, 15);
  // Rewound, the tune plays again as long and as loud.
  ASSERT_TRUE(decoder->rewind());
  const std::vector<float> again = decodeAll(*decoder);
  // The sizes count samples, two for each frame, so this allows a difference of 1024 frames.
  EXPECT_NEAR(static_cast<double>(again.size()), static_cast<double>(frames.size()), 2 * 1024);
  EXPECT_NEAR(channelLevel(again, 0, 4410, 22050), note, note / 10);
}

TEST_F(MediaDecoderTest, WhatNoDecoderReadsIsRefused) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The header's length is given because it contains zero bytes, at which a plain literal would be
  // cut off.
  const Case cases[] = {
      {"text", "no sound in here at all, only words"},
      {"empty", ""},
      {"MIDI header only", std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14)},
  };
  for (const Case& c : cases) {
    folder.write("bad.snd", c.bytes);
    // A fresh string for each case, so that a message from the case before cannot satisfy the
    // check.
    std::string error;
    EXPECT_EQ(platform::openMediaDecoder(openSoundFileReader(folder.file("bad.snd")), 44100, error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  EXPECT_EQ(platform::openMediaDecoder(openSoundFileReader(folder.file("missing.ogg")), 44100, error), nullptr);
}

TEST_F(MediaDecoderTest, AStreamCutShortEndsWhereItsDataEnds) {
  ASSERT_TRUE(writeEncodedTone(folder.file("tone.mp3"), "mp3", 440, 1000, 44100));
  const std::string whole = folder.read("tone.mp3");
  // The encoder is given a bit rate and no quality setting, so half the bytes hold roughly half
  // the sound. The bounds below accept from a quarter to three quarters of a second.
  folder.write("cut.mp3", whole.substr(0, whole.size() / 2));
  auto decoder = open("cut.mp3", 44100);
  ASSERT_TRUE(decoder);
  const size_t frames = decodeAll(*decoder).size() / 2;
  EXPECT_GT(frames, 44100u / 4);
  EXPECT_LT(frames, 44100u * 3 / 4);
}

// A decoder the test drives: so many frames of a constant, then its end, a
// failure, or a stall until released.
class ScriptedDecoder : public platform::MediaDecoder {
 public:
  enum class Finish { End, Failure, Stall };
  ScriptedDecoder(size_t frames, Finish finish, std::atomic<bool>& release)
      : mFrames(frames), mFinish(finish), mRelease(release) {}
  size_t read(float* out, size_t frames) override {
    // The scripted finish takes effect on the first read after the last frame, so the frames
    // before it are delivered in every case.
    if (mGiven >= mFrames) {
      if (mFinish == Finish::Stall) {
        while (!mRelease.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      mFailed = mFinish == Finish::Failure;
      return 0;
    }
    const size_t count = std::min(frames, mFrames - mGiven);
    // At full gain 0.25 passes the mixer unchanged, so the test can count these samples and tell
    // them from the silence of an underrun.
    std::fill(out, out + count * 2, 0.25f);
    mGiven += count;
    return count;
  }
  bool rewind() override {
    mGiven = 0;
    return true;
  }
  bool failed() const override { return mFailed; }

 private:
  size_t mFrames;
  Finish mFinish;
  // The flag belongs to the test and is read on the decoder's thread. It must outlive the decoder.
  std::atomic<bool>& mRelease;
  size_t mGiven = 0;
  bool mFailed = false;
};

TEST(AudioStreamTest, TheDecoderEndOrAnErrorEndsTheVoiceOnceAndAStallOnlyUnderruns) {
  struct Case {
    ScriptedDecoder::Finish finish;
    bool ends;
    bool failed;
  };
  const Case cases[] = {
      {ScriptedDecoder::Finish::End, true, false},
      {ScriptedDecoder::Finish::Failure, true, true},
      {ScriptedDecoder::Finish::Stall, false, false},
  };
  for (const Case& c : cases) {
    // Declared before the stream and so destroyed after it, because the decoder keeps a reference
    // to it.
    std::atomic<bool> release{false};
    platform::AudioMixer mixer(44100);
    std::vector<int64_t> ended;
    mixer.setEndListener([&](int64_t cookie) { ended.push_back(cookie); });
    auto stream = std::make_shared<platform::AudioStream>(
        std::make_unique<ScriptedDecoder>(5000, c.finish, release), 4096);
    const auto voice = mixer.add(stream, 7);
    mixer.play(voice, false, false);
    std::vector<float> out(512 * 2);
    size_t sound = 0;
    // 5000 frames take ten blocks of 512. The limit of 30 ends the stall case, whose voice goes on
    // playing.
    for (int block = 0; block < 30 && mixer.isPlaying(voice); ++block) {
      // Asks for no more than is still to come: after 4608 frames it waits for 392. When all 5000
      // have been heard it asks for a single frame with a much shorter limit, so the rounds of a
      // stalled decoder pass quickly.
      stream->waitForFrames(std::min<size_t>(512, 5000 - std::min<size_t>(sound, 4999)), sound < 5000 ? 5000 : 20);
      mixer.render(out.data(), 512);
      // Both channels match, so the count is halved to give frames.
      sound += static_cast<size_t>(std::count(out.begin(), out.end(), 0.25f) / 2);
    }
    EXPECT_EQ(sound, 5000u);
    EXPECT_EQ(ended.size(), c.ends ? 1u : 0u);
    EXPECT_EQ(mixer.isPlaying(voice), !c.ends);
    EXPECT_EQ(stream->decodeFailed(), c.failed);
    if (!c.ends) {
      EXPECT_GT(stream->underruns(), 0);
    }
    // Releasing while the decoder thread runs (or stalls) joins it.
    mixer.remove(voice);
    // The local pointer still holds the stream after the removal, so it is destroyed at the end of
    // this round. The flag must be set by then, or joining a stalled decoder thread would wait
    // forever.
    release = true;
  }
}

}  // namespace
