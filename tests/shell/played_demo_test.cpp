// The demo game played as a person plays it: the player program in a
// window of the test's X server, the mouse and keys driven through the
// server, the window's pixels read back after each step.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/shell/player_process.h"
#include "tests/shell/x11_input.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char* kTitle = "Quillarden Game Player";
// Generous: a sanitizer build under software OpenGL starts slowly.
constexpr int kStartMilliseconds = 60000;
constexpr int kStepMilliseconds = 20000;

// The colour of the crate's front face in the room's background.
constexpr uint32_t kCrateFront = 0x8A5A2A;

bool near(uint32_t a, uint32_t b, int tolerance = 6) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int da = static_cast<int>((a >> shift) & 0xFF);
    const int db = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(da - db) > tolerance) return false;
  }
  return true;
}

class PlayedDemoTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    std::filesystem::copy(DEMO_GAME_DIR, folder.file("demo"), std::filesystem::copy_options::recursive);
  }

  // Waits until the window's pixels pass the test.
  bool waitForFrame(X11PlayerWindow& window, const std::function<bool(const std::vector<uint32_t>&)>& test,
                    int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      if (test(window.capture())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  TempFolder folder;
};

TEST_F(PlayedDemoTest, TheWindowShowsTheRoom) {
  PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "demo.qdt"}, folder.file("demo"), {});
  ASSERT_TRUE(player.started());
  X11PlayerWindow window(player.pid(), kTitle);
  ASSERT_TRUE(window.waitShown(kStartMilliseconds));
  EXPECT_EQ(window.width(), 640);
  EXPECT_TRUE(waitForFrame(
      window, [&](const std::vector<uint32_t>& frame) { return near(window.pixel(frame, 320, 340), kCrateFront); },
      kStepMilliseconds))
      << "the crate is not drawn";
  closeWindowTitled(player.pid(), kTitle, kStepMilliseconds);
  EXPECT_EQ(player.waitForExit(kStepMilliseconds), 0);
}

}  // namespace
