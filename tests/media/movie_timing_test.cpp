// Both ways of playing a video keep its time: the filter graph and the
// low-level way, on the Direct3D device's memory backend, with the
// program's thread held up in its messages, and after the whole player
// stood still (a suspend, Ctrl-Z, a debugger), which the test makes by
// stopping a child process that plays the video with SIGSTOP and SIGCONT.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "player/graphics/graphics_d3d.h"
#include "player/graphics/renderer_kind.h"
#include "player/platform/audio_mixer.h"
#include "player/platform/d3d9like/d3d9like.h"
#include "player/platform/filter_graph.h"
#include "player/platform/message_queue.h"
#include "player/platform/null_window.h"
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
// first sample that was not silent.
class DeviceLikeRenderer {
 public:
  explicit DeviceLikeRenderer(platform::AudioMixer& mixer)
      : mThread([this, &mixer] {
          using Clock = std::chrono::steady_clock;
          const auto block = std::chrono::microseconds(int64_t{kBlockFrames} * 1'000'000 / mixer.rate());
          std::vector<float> out(kBlockFrames * 2);
          auto next = Clock::now();
          while (!mStop) {
            mixer.render(out.data(), kBlockFrames);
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
  ~DeviceLikeRenderer() {
    mStop = true;
    mThread.join();
  }
  // Frames of the sound played so far (0 before it starts).
  int64_t heard() const { return std::max<int64_t>(mHeard.load(), 0); }

 private:
  std::atomic<bool> mStop{false};
  std::atomic<int64_t> mHeard{-1};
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
    const auto present = [&](int) {
      const int frame = frontFrame();
      if (frame < 0 || frame == last) return;
      last = frame;
      arrived(frame);
    };
    movie.onPresent = nullptr;
    graph->afterPresent = nullptr;
    if (way == Way::Graph) {
      graph->afterPresent = present;
    } else {
      graph->results["AddSourceFilter"].push_back(platform::E_FAIL);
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

// One frame as it reached the window, with how much of the sound had been
// played then, in seconds.
struct Shown {
  int frame;
  double sound;
};

class MovieStallTest : public MovieWaysTest {
 protected:
  static constexpr int kStopAtFrame = 5;

  // Plays the numbered video in a child process, stops the child for a
  // second once it showed frame kStopAtFrame (or a later one), and gives
  // back what it showed.
  std::vector<Shown> playStoppedOnce(Way way) {
    const std::string path = video_fixtures::numbered(folder.path());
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
    while (in >> one.frame >> one.sound) shown.push_back(one);
    return shown;
  }

 private:
  // The child's side: 0 when the video played and what it showed was written.
  int playInChild(Way way, const std::string& path, int ready, const std::string& recordFile) {
    platform::AudioMixer mixer(44100);
    movie.setMixer(&mixer);
    std::vector<Shown> shown;
    bool played = false;
    {
      DeviceLikeRenderer renderer(mixer);
      played = play(way, path, [&](int frame) {
        shown.push_back({frame, static_cast<double>(renderer.heard()) / mixer.rate()});
        if (frame >= kStopAtFrame && ready >= 0) {
          const char byte = 1;
          if (write(ready, &byte, 1) != 1) _exit(3);
          close(ready);
          ready = -1;
        }
      });
    }
    movie.setMixer(nullptr);
    if (!played) return 4;
    std::ofstream out(recordFile);
    for (const Shown& s : shown) out << s.frame << ' ' << s.sound << '\n';
    return out ? 0 : 5;
  }
};

TEST_F(MovieStallTest, AfterTheWholePlayerStoodStillPictureAndSoundGoOnTogether) {
  // Stopped for a second at frame 5 of a 0.8 s video: a timer that ran
  // every missed tick at once showed the last frame with a fifth of a
  // second of the sound played.
  for (const Way way : {Way::Graph, Way::LowLevel}) {
    SCOPED_TRACE(nameOf(way));
    const std::vector<Shown> shown = playStoppedOnce(way);
    const auto stop = std::find_if(shown.begin(), shown.end(), [](const Shown& s) { return s.frame >= kStopAtFrame; });
    ASSERT_NE(stop, shown.end());
    ASSERT_NE(stop + 1, shown.end()) << "no frame came after the stop";
    EXPECT_EQ(shown.back().frame, video_fixtures::kFrames - 1);
    // How far the picture is ahead of the sound when a frame arrives;
    // before the stop that is the way's own latency.
    std::vector<double> before;
    for (auto s = shown.begin(); s != stop + 1; ++s) {
      if (s->sound > 0.0) before.push_back(static_cast<double>(s->frame) / kFramesPerSecond - s->sound);
    }
    ASSERT_FALSE(before.empty());
    std::nth_element(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(before.size() / 2), before.end());
    const double usual = before[before.size() / 2];
    // Never further ahead than a frame and a block of the sound; a frame
    // may reach the window later on a busy machine, whose program thread
    // presents it late.
    const double bound = 1.0 / kFramesPerSecond + static_cast<double>(kBlockFrames) / 44100;
    for (auto s = stop + 1; s != shown.end(); ++s) {
      const double ahead = static_cast<double>(s->frame) / kFramesPerSecond - s->sound;
      EXPECT_LE(ahead - usual, bound) << "frame " << s->frame << " came with " << s->sound << " s of the sound played";
      EXPECT_GE(ahead - usual, -0.25) << "frame " << s->frame << " came with " << s->sound << " s of the sound played";
    }
  }
}

}  // namespace
