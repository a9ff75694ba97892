// Both ways of playing a video keep its time: the filter graph and the
// low-level way, on the Direct3D device's memory backend (and the low-level
// way on the OpenGL device in a real window), with the program's thread held
// up in its messages, with a sound shorter than the picture, none, or an
// output that stalls, and after the whole player stood still (a suspend,
// Ctrl-Z, a debugger), which the test makes by stopping a child process
// that plays the video with SIGSTOP and SIGCONT.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "player/graphics/graphics_d3d.h"
#include "player/graphics/graphics_opengl.h"
#include "player/graphics/renderer_kind.h"
#include "player/platform/audio_mixer.h"
#include "player/platform/d3d9like/d3d9like.h"
#include "player/platform/display.h"
#include "player/platform/filter_graph.h"
#include "player/platform/message_queue.h"
#include "player/platform/null_window.h"
#include "player/platform/video_source.h"
#include "tests/graphics/device_window.h"
#include "tests/media/movie_fixture.h"
#include "tests/platform/video_fixtures.h"
#include "tools/videogen/video_writer.h"

namespace {

constexpr int kFramesPerSecond = 25;
constexpr int kBlockFrames = 1024;

enum class Way { Graph, LowLevel };

const char* nameOf(Way way) { return way == Way::Graph ? "the filter graph" : "the low-level way"; }

// Plays the mixer as a sound device does: a block at a time at the mixer's
// rate; time the process stood still is not played afterwards, the output
// goes on from where it was.  Counts what it played of the sound since its
// first sample that was not silent.  An output that stalls stops for
// stallFor once it has played stallAt seconds of the sound.
class DeviceLikeRenderer {
 public:
  explicit DeviceLikeRenderer(platform::AudioMixer& mixer, double stallAt = -1,
                              std::chrono::milliseconds stallFor = std::chrono::milliseconds(0))
      : mThread([this, &mixer, stallAt, stallFor] {
          using Clock = std::chrono::steady_clock;
          const auto block = std::chrono::microseconds(int64_t{kBlockFrames} * 1'000'000 / mixer.rate());
          std::vector<float> out(kBlockFrames * 2);
          auto next = Clock::now();
          bool stalled = false;
          while (!mStop) {
            if (stallAt >= 0 && !stalled && mHeard >= stallAt * mixer.rate()) {
              stalled = true;
              std::this_thread::sleep_for(stallFor);
            }
            mixer.render(out.data(), kBlockFrames);
            mPlayed.insert(mPlayed.end(), out.begin(), out.end());
            if (mHeard < 0) {
              for (size_t i = 0; i < out.size(); ++i) {
                if (out[i] != 0.0f) {
                  mHeard = kBlockFrames - static_cast<int64_t>(i / 2);
                  break;
                }
              }
            } else {
              mHeard += kBlockFrames;
            }
            next += block;
            if (Clock::now() > next + std::chrono::milliseconds(100)) next = Clock::now();
            std::this_thread::sleep_until(next);
          }
        }) {}
  ~DeviceLikeRenderer() { stop(); }
  void stop() {
    mStop = true;
    if (mThread.joinable()) mThread.join();
  }
  // Frames of the sound played so far (0 before it starts).
  int64_t heard() const { return std::max<int64_t>(mHeard.load(), 0); }
  // Everything the output played, once stopped: interleaved stereo.
  const std::vector<float>& played() const { return mPlayed; }

 private:
  std::atomic<bool> mStop{false};
  std::atomic<int64_t> mHeard{-1};
  std::vector<float> mPlayed;  // the rendering thread's until stopped
  std::thread mThread;
};

// The movie on a null window with the Direct3D device on its memory
// backend; the graph's source filter opens the real file, and a play whose
// source filter is made to fail goes the low-level way.
class MovieWaysTest : public MovieFixture {
 protected:
  void SetUp() override {
    MovieFixture::SetUp();
    platform::Direct3DProvider provider;
    provider.recording = true;
    platform::setDirect3DProvider(provider);
    gRendererKind = kRendererDirect3D;
    graph = std::make_shared<platform::FilterGraphScript>();
    platform::setFilterGraphProvider({graph, {}});
    d3d = std::make_unique<TGraphicsD3D>();
    gGraphicsDevice = d3d.get();
    ASSERT_TRUE(d3d->initialize(64, 48, false, window, window, nullptr));
  }
  void TearDown() override {
    d3d->cleanup();
    d3d.reset();
    platform::resetFilterGraphProvider();
    platform::resetDirect3DProvider();
    gRendererKind = kRendererOpenGL;
    MovieFixture::TearDown();
  }

  // Plays the file the given way; arrived is told each numbered frame the
  // window shows, once.
  bool play(Way way, const std::string& path, std::function<void(int frame)> arrived) {
    int last = -1;
    const auto present = [&](int sample) {
      // The OpenGL device has no front buffer to read back; the movie
      // tells which sample it presented.
      const int frame = gGraphicsDevice == d3d.get() ? frontFrame() : sample;
      if (frame < 0 || frame == last) return;
      last = frame;
      arrived(frame);
    };
    movie.onPresent = nullptr;
    graph->afterPresent = nullptr;
    if (way == Way::Graph) {
      graph->afterPresent = present;
    } else {
      // On the OpenGL device the graph is refused before it is built.
      if (gRendererKind == kRendererDirect3D) graph->results["AddSourceFilter"].push_back(platform::E_FAIL);
      movie.onPresent = present;
    }
    const bool played = movie.PlayCutScene(path, 1, true);
    movie.onPresent = nullptr;
    graph->afterPresent = nullptr;
    EXPECT_EQ(log.contains("Successfully built graph"), way == Way::Graph);
    return played;
  }

  // The numbered frame the front buffer shows at its middle, or -1.
  int frontFrame() {
    platform::Direct3DDevice* device = d3d->getDirect3DDevice();
    const auto width = static_cast<uint32_t>(device->backBufferWidth());
    const auto height = static_cast<uint32_t>(device->backBufferHeight());
    platform::Direct3DSurface* surface = nullptr;
    if (platform::failed(device->CreateOffscreenPlainSurface(width, height, platform::D3DFMT_A8R8G8B8,
                                                             platform::D3DPOOL_SYSTEMMEM, &surface)))
      return -1;
    uint32_t pixel = 0;
    if (!platform::failed(device->GetFrontBufferData(0, surface)))
      std::memcpy(&pixel, surface->pixels() + (static_cast<size_t>(height / 2) * width + width / 2) * 4, 4);
    surface->Release();
    return videogen::nearestNumberedColour(pixel & 0xFFFFFF, 26, 40);
  }

  std::shared_ptr<platform::FilterGraphScript> graph;
  std::unique_ptr<TGraphicsD3D> d3d;
};

TEST_F(MovieWaysTest, AProgramThreadHeldUpInItsMessagesLosesFramesButTheVideoKeepsItsLength) {
  // The program's thread spends its time in a message it handles after a
  // frame reached the window: frames due meanwhile are lost, in order, and
  // the picture still ends with its sound.  The filter graph used to wait
  // for each frame to be taken: 20 frames with 80 ms after each took 1.6 s.
  const std::string path = video_fixtures::silent(folder.path());
  constexpr uint32_t kSlowMessage = platform::kMessageApp + 7;
  const struct {
    const char* name;
    int frame;  // whose arrival the message follows; -1 every frame's
    int milliseconds;
  } holds[] = {
      {"for five frames once", 3, 200},
      {"for two frames after each frame", -1, 80},
  };
  for (const Way way : {Way::Graph, Way::LowLevel}) {
    for (const auto& hold : holds) {
      SCOPED_TRACE(std::string(nameOf(way)) + ", " + hold.name);
      log.clear();
      std::vector<int> shown;
      movie.onMessage = [&](uint32_t message) {
        if (message == kSlowMessage) std::this_thread::sleep_for(std::chrono::milliseconds(hold.milliseconds));
      };
      const auto start = std::chrono::steady_clock::now();
      EXPECT_TRUE(play(way, path, [&](int frame) {
        shown.push_back(frame);
        if (hold.frame < 0 || frame == hold.frame) window->inject(kSlowMessage, 0, 0);
      }));
      expectVideosLength(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start),
          video_fixtures::kFrames, kFramesPerSecond);
      expectFramesFromFirstToLast(shown, video_fixtures::kFrames);
      EXPECT_EQ(gMoviePlaying, 0);
      platform::resetMessageQueueForTests();
    }
  }
}

// A video file whose sound header gives another length than its data holds.
class SoundLengthSource : public platform::VideoSource {
 public:
  SoundLengthSource(std::unique_ptr<platform::VideoSource> file, int64_t length)
      : mFile(std::move(file)), mAudio(mFile->audio()) {
    mAudio.length = length;
  }
  const platform::VideoStreamInfo& video() const override { return mFile->video(); }
  bool hasAudio() const override { return mFile->hasAudio(); }
  const platform::AudioStreamInfo& audio() const override { return mAudio; }
  const uint8_t* frame(int32_t sample) override { return mFile->frame(sample); }
  int32_t nextKeyFrame(int32_t sample) override { return mFile->nextKeyFrame(sample); }
  int32_t readAudio(int64_t position, int32_t samples, int16_t* out) override {
    return mFile->readAudio(position, samples, out);
  }

 private:
  std::unique_ptr<platform::VideoSource> mFile;
  platform::AudioStreamInfo mAudio;
};

TEST_F(MovieWaysTest, ASoundWhoseDataEndsOnABufferBoundaryPlaysToItsEnd) {
  // A second of sound is two of the low-level way's half-second buffers.
  // Where the file gives its length as unknown or too long, the end is
  // found by a read that gives nothing after the last full buffer went out
  // as not the last, and what the converter held back of it (about 40 ms,
  // 166 ms at 8000 Hz) never played; the filter graph read nothing at all
  // of a sound of unknown length.
  constexpr int kSoundFrames = 25;
  constexpr int kSeconds = kSoundFrames / kFramesPerSecond;
  const struct {
    const char* name;
    int64_t length;  // in seconds of the sound; -1: as written
  } headers[] = {{"its length as written", -1}, {"its length unknown", 0}, {"its length twice too long", 2}};
  for (const Way way : {Way::Graph, Way::LowLevel}) {
    for (const int rate : {8000, 22050}) {
      for (const auto& header : headers) {
        SCOPED_TRACE(std::string(nameOf(way)) + ", " + std::to_string(rate) + " Hz, " + header.name);
        videogen::VideoSpec spec;
        spec.audioRate = rate;
        const std::string path = video_fixtures::write(folder.file("whole" + std::to_string(rate) + ".avi"), spec,
                                                       kSoundFrames);
        platform::setVideoSourceOpenerForTests(
            [&](const std::string& file, std::string& error) -> std::unique_ptr<platform::VideoSource> {
              auto source = platform::VideoSource::openFile(file, error);
              if (!source || header.length < 0) return source;
              EXPECT_EQ(source->audio().length, int64_t{rate} * kSeconds);
              return std::make_unique<SoundLengthSource>(std::move(source), header.length * rate * kSeconds);
            });
        log.clear();
        platform::AudioMixer mixer(44100);
        movie.setMixer(&mixer);
        DeviceLikeRenderer renderer(mixer);
        EXPECT_TRUE(play(way, path, [](int) {}));
        movie.setMixer(nullptr);
        renderer.stop();
        platform::setVideoSourceOpenerForTests(nullptr);
        // The tone's length as played, from its first sample that is heard
        // to its last.
        const std::vector<float>& played = renderer.played();
        size_t first = played.size() / 2;
        size_t last = 0;
        for (size_t i = 0; i < played.size() / 2; ++i) {
          if (std::fabs(played[2 * i]) < 0.05f) continue;
          first = std::min(first, i);
          last = i + 1;
        }
        const double heard = last > first ? static_cast<double>(last - first) / mixer.rate() : 0.0;
        EXPECT_NEAR(heard, kSeconds, 0.005);
        platform::resetMessageQueueForTests();
      }
    }
  }
}

// One frame as it reached the window, with how much of the sound had been
// played then, and when, in seconds from the start of the play.
struct Shown {
  int frame;
  double sound;
  double seconds;
};

// What happens to a video's sound while it plays.
enum class SoundCase { AsLongAsThePicture, Shorter, None, OutputStalls, PlayerStopped };

class MovieSoundSyncTest : public MovieWaysTest {
 protected:
  static constexpr int kFrames = 26;
  static constexpr int kStopAtFrame = 5;
  // The shorter sound covers the first frames only; the stalling output
  // stops for kStall once it has played a third of a second.
  static constexpr int kSoundFrames = 8;
  static constexpr double kStallAt = 0.3;
  static constexpr std::chrono::milliseconds kStall{400};

  void TearDown() override {
    useDirect3D();
    MovieWaysTest::TearDown();
  }

  // The numbered video of kFrames frames with the case's sound.
  std::string videoFor(SoundCase sound) {
    videogen::VideoSpec spec;
    if (sound == SoundCase::None) spec.audio = videogen::AudioCodec::None;
    if (sound == SoundCase::Shorter) spec.soundFrames = kSoundFrames;
    return video_fixtures::write(folder.file("sound" + std::to_string(static_cast<int>(sound)) + ".avi"), spec,
                                 kFrames);
  }

  // The OpenGL device in a real window of the test's X server, in place of
  // the Direct3D one; false when there is no display.
  bool useOpenGl() {
    if (!platform::startVideo()) return false;
    videoStarted = true;
    gl = std::make_unique<TGraphicsOpenGL>();
    gRendererKind = kRendererOpenGL;
    if (!openDeviceWindow(*gl, 64, 48, 64, 48, glWindow)) return false;
    gGraphicsDevice = gl.get();
    movie.setWindow(glWindow);
    return true;
  }
  void useDirect3D() {
    if (gl || glWindow) {
      // The software device belongs to the fixture's devices, not to the
      // OpenGL one.
      auto* software = gSoftwareDevice;
      closeDeviceWindow(gl, glWindow);
      gSoftwareDevice = software;
    }
    if (videoStarted) platform::stopVideo();
    videoStarted = false;
    gRendererKind = kRendererDirect3D;
    gGraphicsDevice = d3d.get();
    movie.setWindow(window);
  }

  // Plays the case's video with a device-like output, in this process, or
  // for the stopped player in a child process that is stopped for a second
  // once it showed frame kStopAtFrame (or a later one).
  std::vector<Shown> playCase(Way way, SoundCase sound) {
    const std::string path = videoFor(sound);
    if (sound != SoundCase::PlayerStopped) {
      std::vector<Shown> shown;
      EXPECT_TRUE(playRecorded(way, path, sound, -1, shown));
      return shown;
    }
    const std::string recordFile = folder.file("shown.txt");
    int ready[2];
    if (pipe(ready) != 0) {
      ADD_FAILURE() << "no pipe";
      return {};
    }
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      _exit(playInChild(way, path, ready[1], recordFile));
    }
    close(ready[1]);
    char reached = 0;
    const bool stopped = read(ready[0], &reached, 1) == 1;
    if (stopped) {
      kill(child, SIGSTOP);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      kill(child, SIGCONT);
    }
    close(ready[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(stopped) << "the child never showed frame " << kStopAtFrame;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's status " << status;
    std::vector<Shown> shown;
    std::ifstream in(recordFile);
    Shown one{};
    while (in >> one.frame >> one.sound >> one.seconds) shown.push_back(one);
    return shown;
  }

 private:
  // Plays path the given way with a mixer played by a device-like output
  // (stalling in that case); ready, when not -1, is told once frame
  // kStopAtFrame was shown.
  bool playRecorded(Way way, const std::string& path, SoundCase sound, int ready, std::vector<Shown>& shown) {
    platform::AudioMixer mixer(44100);
    movie.setMixer(&mixer);
    bool played = false;
    {
      DeviceLikeRenderer renderer(mixer, sound == SoundCase::OutputStalls ? kStallAt : -1, kStall);
      const auto start = std::chrono::steady_clock::now();
      played = play(way, path, [&](int frame) {
        shown.push_back({frame, static_cast<double>(renderer.heard()) / mixer.rate(),
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()});
        if (frame >= kStopAtFrame && ready >= 0) {
          const char byte = 1;
          if (write(ready, &byte, 1) != 1) _exit(3);
          close(ready);
          ready = -1;
        }
      });
    }
    movie.setMixer(nullptr);
    return played;
  }

  // The child's side: 0 when the video played and what it showed was written.
  int playInChild(Way way, const std::string& path, int ready, const std::string& recordFile) {
    std::vector<Shown> shown;
    if (!playRecorded(way, path, SoundCase::PlayerStopped, ready, shown)) return 4;
    std::ofstream out(recordFile);
    for (const Shown& s : shown) out << s.frame << ' ' << s.sound << ' ' << s.seconds << '\n';
    return out ? 0 : 5;
  }

  std::unique_ptr<TGraphics> gl;
  platform::WindowHandle glWindow = nullptr;
  bool videoStarted = false;
};

// After the whole player stood still the picture goes on with its sound:
// never further ahead than a frame and a block of the sound, nor a quarter
// of a second behind.  Stopped for a second at frame 5, a timer that ran
// every missed tick at once showed the last frame with a fifth of a second
// of the sound played.
void expectPictureWithItsSound(const std::vector<Shown>& shown, int stopAtFrame, int framesPerSecond) {
  const auto stop = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.frame >= stopAtFrame; });
  ASSERT_NE(stop, shown.end());
  ASSERT_NE(stop + 1, shown.end()) << "no frame came after the stop";
  // How far the picture is ahead of the sound when a frame arrives; before
  // the stop that is the way's own latency.
  std::vector<double> before;
  for (auto s = shown.begin(); s != stop + 1; ++s) {
    if (s->sound > 0.0) before.push_back(static_cast<double>(s->frame) / framesPerSecond - s->sound);
  }
  ASSERT_FALSE(before.empty());
  std::nth_element(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(before.size() / 2), before.end());
  const double usual = before[before.size() / 2];
  // A frame may reach the window later on a busy machine, whose program
  // thread presents it late.
  const double bound = 1.0 / framesPerSecond + static_cast<double>(kBlockFrames) / 44100;
  for (auto s = stop + 1; s != shown.end(); ++s) {
    const double ahead = static_cast<double>(s->frame) / framesPerSecond - s->sound;
    EXPECT_LE(ahead - usual, bound) << "frame " << s->frame << " came with " << s->sound << " s of the sound played";
    EXPECT_GE(ahead - usual, -0.25) << "frame " << s->frame << " came with " << s->sound << " s of the sound played";
  }
}

TEST_F(MovieSoundSyncTest, ThePictureKeepsItsPeriodWhateverItsSoundDoes) {
  // A picture waits for its sound only while the sound is there to wait
  // for: a sound that ended before the picture held an on-time frame once
  // it was a quarter of a second ahead until the sound had stood still for
  // half a second (26 frames with sound for the first 8 stood still 0.28 s
  // after frame 14 and ended that much late); an output that stalls holds
  // it no longer than the stall.
  const struct {
    Way way;
    bool openGl;
  } ways[] = {{Way::LowLevel, true}, {Way::Graph, false}, {Way::LowLevel, false}};
  const struct {
    SoundCase sound;
    const char* name;
    double held;  // the longest the picture may stand still, beyond its lateness on a busy machine
  } cases[] = {
      {SoundCase::AsLongAsThePicture, "sound as long as the picture", 0},
      {SoundCase::Shorter, "sound for the first frames only", 0},
      {SoundCase::None, "no sound", 0},
      {SoundCase::OutputStalls, "an output that stalls mid-video", std::chrono::duration<double>(kStall).count()},
      {SoundCase::PlayerStopped, "the whole player stopped mid-video", -1},
  };
  // A frame or two lost on a busy machine, and its last frame presented
  // late, are no freeze.
  constexpr double kLateness = 0.15;
  for (const auto& w : ways) {
    for (const auto& c : cases) {
      // The stopped player's child would share the parent's X connection;
      // the window is used before any child is made and no more after.
      if (w.openGl && c.sound == SoundCase::PlayerStopped) continue;
      SCOPED_TRACE(std::string(nameOf(w.way)) + (w.openGl ? " on OpenGL, " : " on Direct3D, ") + c.name);
      if (w.openGl && !useOpenGl()) {
        if (std::getenv("QUELP_REQUIRE_DISPLAY")) ADD_FAILURE() << "no display although QUELP_REQUIRE_DISPLAY is set";
        useDirect3D();
        continue;
      }
      log.clear();
      const std::vector<Shown> shown = playCase(w.way, c.sound);
      useDirect3D();
      std::vector<int> frames;
      for (const Shown& s : shown) frames.push_back(s.frame);
      expectFramesFromFirstToLast(frames, kFrames);
      if (shown.size() < 2) continue;
      if (c.sound == SoundCase::PlayerStopped) {
        expectPictureWithItsSound(shown, kStopAtFrame, kFramesPerSecond);
        continue;
      }
      double longest = 0;
      int after = 0;
      for (size_t i = 1; i < shown.size(); ++i) {
        if (shown[i].seconds - shown[i - 1].seconds > longest) {
          longest = shown[i].seconds - shown[i - 1].seconds;
          after = shown[i - 1].frame;
        }
      }
      const double period = 1.0 / kFramesPerSecond;
      EXPECT_LE(longest, c.held + period + kLateness) << "the picture stood still after frame " << after;
      const double length = shown.back().seconds - shown.front().seconds;
      EXPECT_LE(length, (kFrames - 1) * period + c.held + kLateness) << "from the first frame to the last";
    }
  }
}

}  // namespace
