/*
 * Exercises how a TMovie plays a video on its timer, mostly by playing small generated files on a
 * null window and comparing the numbered frames that were presented. The first three tests call
 * the fitting, the timer period and the window procedure directly, without playing anything. The
 * others go through PlayCutScene, some with hooks that inject input or hold up the program's
 * thread while the video runs. Sound is checked by rendering an AudioMixer on a second thread and
 * measuring the samples gathered. The log shows which way was taken and why a file was refused.
 */
#include <gtest/gtest.h>


#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/media/movie.h"
#include "player/platform/audio_mixer.h"
#include "player/platform/message_queue.h"
#include "player/platform/null_window.h"
#include "tests/media/movie_fixture.h"
#include "tests/platform/video_fixtures.h"

namespace {

using platform::FrameRect;

TEST(MovieFitTest, FitVideoGdiCentresOrFitsKeepingTheAspectRatio) {
  struct Case {
    int videoWidth, videoHeight;
    bool scale;
    int clientWidth, clientHeight;
    FrameRect expected;
  };
  // Scaled, the tighter side sets the size and the rest is halved into bars: 640 x 360 into 800 x
  // 600 gives 800 * 360 / 640 = 450 rows and (600 - 450) / 2 = 75 above. Unscaled, only the
  // position changes, and it turns negative for a video larger than the client area: (640 - 800) /
  // 2 = -80.
  const Case cases[] = {
      {640, 480, true, 800, 600, {0, 0, 800, 600}},
      {640, 360, true, 800, 600, {0, 75, 800, 450}},
      // Whole quotients (1 and 1) took the full width, 1440 rows high.
      {640, 480, true, 1920, 1080, {240, 0, 1440, 1080}},
      {320, 240, true, 1920, 1080, {240, 0, 1440, 1080}},
      {1920, 800, true, 800, 600, {0, 133, 800, 333}},
      {100, 300, true, 800, 600, {300, 0, 200, 600}},
      {320, 240, false, 800, 600, {240, 180, 320, 240}},
      {800, 600, false, 640, 480, {-80, -60, 800, 600}},
  };
  for (const Case& c : cases) {
    const FrameRect r = TMovie::fitVideoGdi(c.videoWidth, c.videoHeight, c.scale, c.clientWidth, c.clientHeight);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}),
              (std::vector<int>{c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
        << c.videoWidth << "x" << c.videoHeight << (c.scale ? " scaled" : "") << " into " << c.clientWidth << "x"
        << c.clientHeight;
  }
}

TEST(MovieTimerTest, PeriodComesFromWholeFramesPerSecondAndOddRatesAreRefused) {
  struct Case {
    uint32_t rate, scale;
    int period;
  };
  // The rate is cut to whole frames per second before the period is, so 2997/100 becomes 29 and
  // 1000 / 29 gives 34 ms. A zero scale must yield 0 as well, not a division by zero.
  const Case cases[] = {
      {25, 1, 40}, {2997, 100, 34}, {30000, 1001, 34}, {15, 1, 66}, {1, 1, 1000}, {1000, 1, 1},
      // Below one or above a thousand frames per second: no timer.
      {0, 1, 0},   {1, 2, 0},       {5000, 1, 0},      {25, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TMovie::videoTimerPeriod(c.rate, c.scale), c.period) << c.rate << "/" << c.scale;
}

TEST(MovieInputTest, EscapeSpaceAndAClickCancelOtherInputIsLeftAlone) {
  struct Case {
    uint32_t message;
    platform::WParam key;
    platform::MessageResult result;
  };
  // The messages that must be ignored come first, since the loop expects an empty log after each
  // of them. Keys count on release, so Escape going down does nothing while Escape coming up
  // cancels.
  const Case cases[] = {
      {platform::kMessageKeyDown, 0x1B, 0},        {platform::kMessageKeyUp, 'A', 0},
      {platform::kMessageKeyUp, 0x0D, 0},          {platform::kMessageLeftButtonDown, 0, 0},
      {platform::kMessageRightButtonUp, 0, 0},     {platform::kMessageKeyUp, 0x1B, 1},
      {platform::kMessageKeyUp, 0x20, 1},          {platform::kMessageLeftButtonUp, 0, 1},
  };
  LogCapture log;
  TMovie movie;
  for (const Case& c : cases) {
    EXPECT_EQ(movie.MovieWndProc(nullptr, c.message, c.key, 0), c.result) << std::hex << c.message << " " << c.key;
    // Nothing before the first cancelling message is logged.
    if (c.result == 0) {
      EXPECT_TRUE(log.messages().empty());
    }
  }
  // Three messages cancelled, yet the whole log is one line: only the first cancellation is
  // logged.
  EXPECT_EQ(log.all(), "TMovie::MovieWndProc() Playback interrupted by key-event\n");
}

TEST_F(MovieFixture, EveryFrameIsShownInOrderAlsoWhenOnlyTheFirstIsAKeyFrame) {
  // The silent video has to stay last: the log is cleared on each pass, so the check after the
  // loop sees only the last file's messages.
  for (const auto& make : {video_fixtures::numbered, video_fixtures::interFrames, video_fixtures::silent}) {
    movie.shown.clear();
    const std::string path = make(folder.path());
    SCOPED_TRACE(path);
    log.clear();
    ASSERT_TRUE(movie.PlayCutScene(path, 1, true));
    expectFramesInOrder(movie.shown, video_fixtures::kFrames);
    EXPECT_TRUE(log.contains("TMovie::PlayLowLevel('" + path + "',1,1)\n"));
    EXPECT_FALSE(log.contains("All rendering methods failed"));
    EXPECT_EQ(gMoviePlaying, 0);
  }
  // Only the file without sound said so.
  EXPECT_TRUE(log.contains("  Unable to open audio-stream from '" + folder.file("silent.avi") + "'\n"));
}

TEST_F(MovieFixture, AProgramThreadHeldUpInItsMessagesLosesFramesButTheVideoKeepsItsLength) {
  // The program's thread spends its time in a message it handles, as on a
  // machine busy with other work: the timer goes on drawing every period,
  // so frames drawn meanwhile are lost, in order, and the picture still
  // ends with its sound.
  const std::string path = video_fixtures::silent(folder.path());
  // A message number from the application range, so that it is not mistaken for input.
  constexpr uint32_t kSlowMessage = platform::kMessageApp + 7;
  // At 25 frames per second a period is 40 ms, so 200 ms covers five frames and 80 ms two.
  const struct {
    const char* name;
    int frame;  // whose first present the message follows; -1 every frame's
    int milliseconds;
  } cases[] = {
      {"for five frames once", 3, 200},
      {"for two frames after each frame", -1, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    movie.shown.clear();
    int last = -1;
    // The same frame may be presented more than once; remembering the last one keeps it to one
    // slow message per frame. The hooks refer to this pass's last and c, so they are set anew on
    // each pass.
    movie.onPresent = [&](int sample) {
      if (sample < 0 || sample == last) return;
      last = sample;
      if (c.frame < 0 || sample == c.frame) window->inject(kSlowMessage, 0, 0);
    };
    movie.onMessage = [&](uint32_t message) {
      if (message == kSlowMessage) std::this_thread::sleep_for(std::chrono::milliseconds(c.milliseconds));
    };
    expectVideosLength(timedPlay(movie, path), video_fixtures::kFrames, 25);
    expectFramesFromFirstToLast(movie.shown, video_fixtures::kFrames);
    EXPECT_EQ(gMoviePlaying, 0);
    // Slow messages injected near the end may still be queued and would otherwise hold up the next
    // case.
    platform::resetMessageQueueForTests();
  }
}

TEST_F(MovieFixture, AVideoInsideAMountedArchiveIsCopiedOutAndPlays) {
  const std::string path = video_fixtures::silent(folder.path());
  TComposedDirectory writer;
  ASSERT_TRUE(writer.addFile(TFilePath(path, kPathPlain)));
  ASSERT_TRUE(writer.write(TFilePath(folder.file("videos.qar"), kPathPlain), ""));
  ASSERT_TRUE(mountComposedFile(TFilePath(folder.file("videos.qar"), kPathPlain), ""));
  // With the loose file gone, only the archive can supply the video under this path.
  std::remove(path.c_str());
  ASSERT_TRUE(movie.PlayCutScene(path, 1, true));
  expectFramesInOrder(movie.shown, video_fixtures::kFrames);
  EXPECT_TRUE(log.contains("TFile::ExportFile: " + path + " to ")) << log.all();
}

TEST_F(MovieFixture, EscapeReleasedWhileTheVideoPlaysEndsItAtTheNextTick) {
  const std::string path = video_fixtures::numbered(folder.path());
  movie.onPresent = [&](int sample) {
    if (sample == 3) window->inject(platform::kMessageKeyUp, 0x1B, 0);
  };
  ASSERT_TRUE(movie.PlayCutScene(path, 1, false));
  // Frames 0 to 3 must have been shown for the key to be injected at all; the assertion also keeps
  // back() from being called on an empty vector.
  ASSERT_GE(movie.shown.size(), 4u);
  // The key is seen at the present after frame 4 is drawn; the tick after
  // that draws one more frame and ends.
  EXPECT_LE(movie.shown.back(), 6);
  EXPECT_TRUE(log.contains("TMovie::MovieWndProc() Playback interrupted by key-event\n"));
  EXPECT_EQ(gMoviePlaying, 0);
}

TEST_F(MovieFixture, FilesThatCannotBePlayedAreLoggedAndNothingIsShown) {
  videogen::VideoSpec slow;
  slow.rate = 1;
  slow.scale = 2;
  slow.audio = videogen::AudioCodec::None;
  const std::string fast = video_fixtures::write(folder.file("fast.avi"), slow, 3);
  // The file is written with the slow rate and then patched, so both refused rates come from
  // otherwise playable files: 1/2 is zero whole frames per second, 5000/1 is above a thousand.
  video_fixtures::patchFrameRate(fast, 5000, 1);
  const struct {
    std::string path;
    std::string why;
  } cases[] = {
      {video_fixtures::truncated(folder.path()), "  Unable to open video-stream from '" + folder.file("truncated.avi") + "'\n"},
      {video_fixtures::notVideo(folder.path()), "  Unable to open video-stream from '" + folder.file("text.avi") + "'\n"},
      {video_fixtures::write(folder.file("slow.avi"), slow, 3), "  Unsupported frame rate 1/2\n"},
      {fast, "  Unsupported frame rate 5000/1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    log.clear();
    EXPECT_FALSE(movie.PlayCutScene(c.path, 1, true));
    EXPECT_TRUE(log.contains(c.why)) << log.all();
    EXPECT_TRUE(log.contains("TMovie::PlayCutScene() All rendering methods failed\n"));
    // The count is not reset between cases, so one present in any of them fails here.
    EXPECT_EQ(movie.presents, 0);
  }
  // The movie plays the next good video as ever.
  EXPECT_TRUE(movie.PlayCutScene(video_fixtures::silent(folder.path()), 1, true));
  expectFramesInOrder(movie.shown, video_fixtures::kFrames);
}

// Renders the mixer as a device would, at its own pace, until stopped.
class MixerRenderer {
 public:
  explicit MixerRenderer(platform::AudioMixer& mixer)
      : mThread([this, &mixer] {
          const auto start = std::chrono::steady_clock::now();
          // 1024 stereo frames, two floats each.
          std::vector<float> block(1024 * 2);
          size_t rendered = 0;
          while (!mStop) {
            mixer.render(block.data(), 1024);
            frames.insert(frames.end(), block.begin(), block.end());
            rendered += 1024;
            // Each deadline is counted from the start, so delays do not add up: at 44100 Hz the
            // first block is due after 23219 microseconds, the tenth after 232199.
            std::this_thread::sleep_until(start + std::chrono::microseconds(rendered * 1'000'000 / mixer.rate()));
          }
        }) {}
  ~MixerRenderer() { stop(); }
  // Joining makes frames readable by the caller. The destructor calls this again, which is
  // harmless as the thread is then no longer joinable.
  void stop() {
    mStop = true;
    if (mThread.joinable()) mThread.join();
  }
  // Left and right samples in turn, written by the thread; read it only after stop().
  std::vector<float> frames;

 private:
  std::atomic<bool> mStop{false};
  // Must stay the last member: the thread runs as soon as it is built and uses frames and mStop,
  // which have to exist by then.
  std::thread mThread;
};

TEST_F(MovieFixture, TheVideosSoundPlaysThroughTheMixerAlongWithIt) {
  const std::string path = video_fixtures::numbered(folder.path());
  platform::AudioMixer mixer(44100);
  movie.setMixer(&mixer);
  // Declared after the mixer, so it is destroyed first and its thread never renders a mixer that
  // is gone.
  MixerRenderer renderer(mixer);
  ASSERT_TRUE(movie.PlayCutScene(path, 1, true));
  renderer.stop();
  expectFramesInOrder(movie.shown, video_fixtures::kFrames);
  // The 0.8 s of tone, resampled from 22050 Hz, and silence around it.
  std::vector<float> tone;
  // Steps through stereo pairs and keeps those whose left sample is loud enough. Quiet pairs near
  // the tone's own zero crossings are dropped too, one reason for the 5 % tolerance below: 35280
  // pairs, give or take 2205.
  for (size_t i = 0; i + 1 < renderer.frames.size(); i += 2) {
    if (std::fabs(renderer.frames[i]) > 0.01f) tone.insert(tone.end(), {renderer.frames[i], renderer.frames[i + 1]});
  }
  EXPECT_NEAR(static_cast<double>(tone.size() / 2), 0.8 * 44100, 0.05 * 44100);
  int crossings = 0;
  // Counts the left channel's rises through zero, one per period, so dividing by 0.8 s gives the
  // frequency in hertz.
  for (size_t i = 2; i < tone.size(); i += 2) crossings += tone[i - 2] < 0 && tone[i] >= 0;
  EXPECT_NEAR(crossings / 0.8, video_fixtures::kToneFrequency, 30);
  EXPECT_EQ(mixer.playingCount(), 0);
  EXPECT_TRUE(log.contains("waveOutWrite(0)\n"));
  EXPECT_TRUE(log.contains("waveOutWrite(1)\n"));
  EXPECT_TRUE(log.contains("  Waiting for audio to complete...\n"));
  EXPECT_TRUE(log.contains("ok\n"));
}

TEST_F(MovieFixture, AnOutputThatNeverPlaysDoesNotHoldTheVideoForever) {
  const std::string path = video_fixtures::numbered(folder.path());
  // Nothing takes samples from this mixer, so the sound can never finish; the wait for it has to
  // end by itself and the play still count as a success.
  platform::AudioMixer mixer(44100);  // never rendered
  movie.setMixer(&mixer);
  ASSERT_TRUE(movie.PlayCutScene(path, 1, true));
  expectFramesInOrder(movie.shown, video_fixtures::kFrames);
  EXPECT_TRUE(log.contains("  Waiting for audio to complete...\n"));
  EXPECT_TRUE(log.contains("ok\n"));
}

}  // namespace
