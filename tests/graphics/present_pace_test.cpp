// Both devices' presents in a real window under an X server that gives no
// vertical sync (Xvfb): a still scene is shown at the display's refresh,
// and the waiting costs no processor time.  Drivers of the test's own
// (SDL_GL_SwapWindow below) stand in for one with vertical sync and for
// software ones that draw in the swap.  Each case runs alone and beside
// another thread of the process that keeps a core busy, as a decoder or a
// synthesiser does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

#include "player/graphics/current_view.h"
#include "player/graphics/graphics_d3d.h"
#include "player/graphics/graphics_opengl.h"
#include "player/platform/display.h"
#include "player/platform/present_pacer.h"
#include "player/platform/window.h"
#include "tests/graphics/device_window.h"

struct SDL_Window;

namespace {
// What the driver does after each real swap; nothing unless a test says.
std::function<void()> gDriverAfterSwap;
}  // namespace

// Both devices swap through SDL's entry point, which this program's own
// definition takes the place of; it calls SDL's.
extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
  static const auto sdlSwap = reinterpret_cast<void (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  sdlSwap(window);
  if (gDriverAfterSwap) gDriverAfterSwap();
}

namespace {

using Seconds = std::chrono::duration<double>;
using Clock = std::chrono::steady_clock;

// The processor time of the thread that presents (the test's own).
Seconds processorTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return Seconds(static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9);
}

constexpr int kFrames = 30;

struct Timed {
  Seconds wall;
  Seconds processor;
};

// The device (Direct3D or OpenGL) and whether another thread is busy.
class PresentPaceTest : public ::testing::TestWithParam<std::tuple<bool, bool>> {
 protected:
  void SetUp() override {
    if (!platform::startVideo()) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    if (std::get<1>(GetParam())) {
      busy = std::thread([this] {
        while (!stopBusy.load(std::memory_order_relaxed)) {
        }
      });
    }
    makeDevice();
  }
  void makeDevice() {
    if (std::get<0>(GetParam()))
      device = std::make_unique<TGraphicsD3D>();
    else
      device = std::make_unique<TGraphicsOpenGL>();
    gGraphicsDevice = device.get();
    gCurrentView = wholeWindowView(64, 48);
  }
  void TearDown() override {
    gDriverAfterSwap = nullptr;
    closeDeviceWindow(device, window);
    platform::stopVideo();
    stopBusy = true;
    if (busy.joinable()) busy.join();
  }

  // The refresh the device paces to, for the display's rate as SDL gives it.
  Seconds openWindow() {
    if (!openDeviceWindow(*device, 64, 48, 64, 48, window)) return Seconds::zero();
    return platform::refreshPeriod(platform::refreshRate(window));
  }

  // kFrames frames of a still scene after `before` others.
  Timed stillFrames(int before = 1) {
    for (int i = 0; i < before; ++i) {
      EXPECT_TRUE(device->beginScene());
      EXPECT_TRUE(device->endScene());
    }
    const auto start = Clock::now();
    const Seconds startProcessor = processorTime();
    for (int i = 0; i < kFrames; ++i) {
      EXPECT_TRUE(device->beginScene());
      EXPECT_TRUE(device->endScene());
    }
    return {Clock::now() - start, processorTime() - startProcessor};
  }

  std::unique_ptr<TGraphics> device;
  platform::WindowHandle window = nullptr;
  std::thread busy;
  std::atomic<bool> stopBusy{false};
};

// The drivers a device may meet, by what its swap does.
enum class Driver {
  // Xvfb's own: back at once, no vertical sync.
  Unsynced,
  // Vertical sync on a 144 Hz display: each swap is back at its next
  // refresh.  Xvfb gives no rate, and the device assumes one of 60 Hz.
  SyncedToAFasterDisplay,
  // A software driver drawing a large frame in the swap on the presenting
  // thread: busy for a quarter of a refresh, and no vertical sync.
  DrawsOnThePresentingThread,
  // One that draws on threads of its own (Mesa's llvmpipe) and joins them
  // in the swap: the presenting thread waits a quarter of a refresh on a
  // worker, and there is no vertical sync.
  DrawsOnThreadsOfItsOwn,
};

// Spins the calling thread until it has had `time` of the processor.
void spinFor(Seconds time) {
  const Seconds until = processorTime() + time;
  while (processorTime() < until) {
  }
}

// What the driver does after the real swap, with the refresh the device
// paces to.
std::function<void()> driverAfterSwap(Driver driver, Seconds period) {
  switch (driver) {
    case Driver::Unsynced:
      return nullptr;
    case Driver::SyncedToAFasterDisplay: {
      const auto refresh = std::chrono::duration_cast<Clock::duration>(Seconds(1.0 / 144));
      const Clock::time_point epoch = Clock::now();
      return [=] { std::this_thread::sleep_until(epoch + ((Clock::now() - epoch) / refresh + 1) * refresh); };
    }
    case Driver::DrawsOnThePresentingThread:
      return [=] { spinFor(period / 4); };
    case Driver::DrawsOnThreadsOfItsOwn:
      return [=] { std::thread([=] { spinFor(period / 4); }).join(); };
  }
  return nullptr;
}

const char* driverName(Driver driver) {
  switch (driver) {
    case Driver::Unsynced:
      return "unsynced";
    case Driver::SyncedToAFasterDisplay:
      return "synced to a faster display";
    case Driver::DrawsOnThePresentingThread:
      return "drawing on the presenting thread";
    case Driver::DrawsOnThreadsOfItsOwn:
      return "drawing on threads of its own";
  }
  return "";
}

TEST_P(PresentPaceTest, EachDriverKeepsTheDisplaysPaceOrHasItKept) {
  for (const Driver driver : {Driver::Unsynced, Driver::SyncedToAFasterDisplay, Driver::DrawsOnThePresentingThread,
                              Driver::DrawsOnThreadsOfItsOwn}) {
    SCOPED_TRACE(driverName(driver));
    // A device and window of their own for each driver: the pacer learns
    // its driver anew.
    if (!device) makeDevice();
    const Seconds period = openWindow();
    ASSERT_GT(period.count(), 0);
    gDriverAfterSwap = driverAfterSwap(driver, period);
    // The device learns from the first frames how its driver paces.
    const Timed t = stillFrames(60);
    gDriverAfterSwap = nullptr;
    const double fps = kFrames / t.wall.count();
    if (driver == Driver::SyncedToAFasterDisplay) {
      // 30 refreshes of 144 Hz are 0.21 s; held to 60 Hz they would take at
      // least 0.5 s.  The bound is 75 frames a second: a machine too busy to
      // draw at 144 Hz misses refreshes, and a pacer holding frames never
      // shows more than 60.
      EXPECT_LE(t.wall.count(), kFrames * period.count() * 0.8)
          << "held to " << 1.0 / period.count() << " Hz, at " << fps << " frames a second";
    } else {
      // A frame that came back sooner than a refresh has waited for the
      // refresh after the one before it, so the frames take at least their
      // periods (less the few the pacer lets through to learn the pace of
      // a driver whose swaps wait); and no more than about that, with room
      // for a busy machine.
      const double least = driver == Driver::Unsynced ? 0.99 : 0.85;
      EXPECT_GE(t.wall.count(), kFrames * period.count() * least) << "at " << fps << " frames a second";
      EXPECT_LE(t.wall.count(), kFrames * period.count() * 1.5) << "at " << fps << " frames a second";
    }
    if (driver == Driver::Unsynced) {
      EXPECT_LT(t.processor.count(), t.wall.count() / 2) << "the frames waited by spinning";
    }
    closeDeviceWindow(device, window);
  }
}

INSTANTIATE_TEST_SUITE_P(BothDevices, PresentPaceTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                           return std::string(std::get<0>(info.param) ? "Direct3D" : "OpenGl") +
                                  (std::get<1>(info.param) ? "BesideABusyThread" : "");
                         });

}  // namespace
