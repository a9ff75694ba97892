// The launcher as a user meets it: the program `start` in a folder with the
// demo game, the player, the artwork and the licence text, its window on
// the test's X server, the mouse and keys driven through the server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/jpeg_picture.h"
#include "tests/launcher/picture_colours.h"
#include "tests/launcher/x11_window_facts.h"
#include "tests/shell/player_process.h"
#include "tests/shell/x11_input.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/demo_launcher.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Quelp Start";
constexpr const char* kLicenceTitle = "Quelp Licenza";
constexpr const char* kPlayerTitle = "Quillarden Game Player";
// Generous: sanitizer builds start slowly, the player under software
// OpenGL more so.
constexpr int kStartMilliseconds = 60000;
constexpr int kStepMilliseconds = 20000;

// The screen of the test's X server, and where the launcher is put for the
// tests that drive it: the bottom right, clear of the windows that tests
// running beside these open at the top.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kPlaceX = 1610;
constexpr int kPlaceY = 620;

// Points on the buttons and on the artwork clear of them.
constexpr int kPlayX = 152, kPlayY = 296;
constexpr int kLicenceX = 152, kLicenceY = 376;
constexpr int kArtworkX = 150, kArtworkY = 100;
constexpr int kOkX = 349, kOkY = 324;

bool waitUntil(const std::function<bool()>& condition, int milliseconds) {
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The processes whose parent is pid.
std::vector<int> childrenOf(int pid) {
  std::vector<int> children;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    // After the command in parentheses: the state, then the parent.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string state;
    int parent = 0;
    if (fields >> state >> parent && parent == pid) children.push_back(std::stoi(name));
  }
  return children;
}

int darkPixels(const X11PlayerWindow& window, const std::vector<uint32_t>& image, int top, int bottom) {
  int dark = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < window.width(); ++x) {
      const uint32_t p = window.pixel(image, x, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200) ++dark;
    }
  }
  return dark;
}

class StartProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    // Programs the launcher started and left behind come to this process.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    fs::copy_file(START_PROGRAM, folder.file("start"));
    for (const char* name : {kLauncherArtwork, kLauncherLicence, "demo.qar"}) {
      fs::copy_file(std::string(DEMO_GAME_DIR) + name, folder.file(name));
    }
    fs::create_symlink(QUELP_PROGRAM, folder.file("quelp"));
    folder.write("config.ini", "Renderer = ogl\r\nFullscreen = no\r\nFile = demo.qar\r\n");
  }
  void TearDown() override {
    if (launcher) {
      for (int child : childrenOf(launcher->pid())) kill(child, SIGKILL);
    }
    launcher.reset();
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }

  // The launcher started, its window shown and put at the bottom right.
  X11PlayerWindow& startLauncher(bool place = true) {
    launcher = std::make_unique<PlayerProcess>(folder.file("start"), std::vector<std::string>{}, folder.path(),
                                               std::vector<std::string>{});
    window = std::make_unique<X11PlayerWindow>(launcher->pid(), kTitle);
    EXPECT_TRUE(window->waitShown(kStartMilliseconds));
    if (place) {
      EXPECT_TRUE(window->placeAt(kPlaceX, kPlaceY));
    }
    return *window;
  }

  bool originIs(int x, int y) {
    const X11WindowFacts facts = windowFacts(launcher->pid(), kTitle);
    return facts.found && facts.x == x && facts.y == y;
  }

  TempFolder folder;
  std::unique_ptr<PlayerProcess> launcher;
  std::unique_ptr<X11PlayerWindow> window;
};

TEST_F(StartProgramTest, TheWindowAppearsBorderlessAboveTheOthersAt300By450AtTheCentreWithItsArtwork) {
  X11PlayerWindow& shown = startLauncher(false);
  ASSERT_EQ(shown.width(), 300);
  ASSERT_EQ(shown.height(), 450);
  const X11WindowFacts facts = windowFacts(launcher->pid(), kTitle);
  EXPECT_EQ(facts.x, (kScreenWidth - 300) / 2);
  EXPECT_EQ(facts.y, (kScreenHeight - 450) / 2);
  EXPECT_TRUE(facts.undecorated);
  EXPECT_NE(std::find(facts.states.begin(), facts.states.end(), "_NET_WM_STATE_ABOVE"), facts.states.end());

  TRgbPicture artwork;
  ASSERT_TRUE(readJpegPicture(folder.file(kLauncherArtwork), artwork));
  const auto artworkPixel = [&](int x, int y) { return pixelOf(artwork, x, y); };
  // The window is mapped before it is drawn.
  std::vector<uint32_t> image;
  const auto drawn = [&] {
    image = shown.capture();
    return nearColour(shown.pixel(image, kArtworkMoon.x, kArtworkMoon.y), artworkPixel(kArtworkMoon.x, kArtworkMoon.y),
                      2);
  };
  EXPECT_TRUE(waitUntil(drawn, kStepMilliseconds));
  for (const TArtworkArea& area : {kArtworkMoon, kArtworkDoor, kArtworkFloor}) {
    EXPECT_TRUE(nearColour(shown.pixel(image, area.x, area.y), artworkPixel(area.x, area.y), 2))
        << std::hex << shown.pixel(image, area.x, area.y) << " at " << std::dec << area.x << "," << area.y;
  }
  // The buttons stand over the artwork's floor.
  EXPECT_FALSE(nearColour(shown.pixel(image, kPlayX, kPlayY), kArtworkFloor.colour, 12));
}

TEST_F(StartProgramTest, TheFirstButtonStartsThePlayerOfTheFolderOnItsGameAndTheLauncherStays) {
  X11PlayerWindow& shown = startLauncher();
  ASSERT_TRUE(shown.moveTo(kPlayX, kPlayY));
  ASSERT_TRUE(shown.click(1));
  std::vector<int> players;
  ASSERT_TRUE(waitUntil([&] { return !(players = childrenOf(launcher->pid())).empty(); }, kStepMilliseconds));
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(players[0]) + "/exe"), fs::canonical(QUELP_PROGRAM));
  X11PlayerWindow player(players[0], kPlayerTitle);
  EXPECT_TRUE(player.waitShown(kStartMilliseconds));
  EXPECT_TRUE(windowTitledExists(launcher->pid(), kTitle));
}

TEST_F(StartProgramTest, TheLicenceButtonShowsTheLicenceTextAndOkClosesIt) {
  X11PlayerWindow& shown = startLauncher();
  ASSERT_TRUE(shown.moveTo(kLicenceX, kLicenceY));
  ASSERT_TRUE(shown.click(1));
  X11PlayerWindow licence(launcher->pid(), kLicenceTitle);
  ASSERT_TRUE(licence.waitShown(kStepMilliseconds));
  EXPECT_EQ(licence.width(), 390);
  EXPECT_EQ(licence.height(), 339);
  // The licence's lines are drawn, well below where the first line ends.
  const std::vector<uint32_t> image = licence.capture();
  EXPECT_GT(darkPixels(licence, image, 0, 30), 100);
  EXPECT_GT(darkPixels(licence, image, 60, 160), 100);
  ASSERT_TRUE(licence.moveTo(kOkX, kOkY));
  ASSERT_TRUE(licence.click(1));
  EXPECT_TRUE(waitUntil([&] { return !windowTitledExists(launcher->pid(), kLicenceTitle); }, kStepMilliseconds));
  EXPECT_TRUE(windowTitledExists(launcher->pid(), kTitle));
}

TEST_F(StartProgramTest, EscapeClosesTheLauncher) {
  X11PlayerWindow& shown = startLauncher();
  ASSERT_TRUE(shown.moveTo(kArtworkX, kArtworkY));
  ASSERT_TRUE(focusWindow(launcher->pid(), kTitle));
  ASSERT_TRUE(shown.tapKey("Escape"));
  EXPECT_EQ(launcher->waitForExit(kStepMilliseconds), 0);
}

TEST_F(StartProgramTest, TheLeftButtonDragsTheWindowByItsArtworkTheRightButtonDoesNot) {
  X11PlayerWindow& shown = startLauncher();
  // Dragged with the right button first: were it moved, the left drag
  // after it would end elsewhere.
  ASSERT_TRUE(shown.moveTo(kArtworkX, kArtworkY));
  ASSERT_TRUE(shown.press(3));
  ASSERT_TRUE(shown.moveTo(kArtworkX - 60, kArtworkY - 50));
  ASSERT_TRUE(shown.release(3));
  ASSERT_TRUE(shown.moveTo(kArtworkX, kArtworkY));
  ASSERT_TRUE(shown.press(1));
  ASSERT_TRUE(shown.moveTo(kArtworkX - 40, kArtworkY - 30));
  EXPECT_TRUE(waitUntil([&] { return originIs(kPlaceX - 40, kPlaceY - 30); }, kStepMilliseconds));
  ASSERT_TRUE(shown.release(1));
  // Released, the pointer moves alone.
  ASSERT_TRUE(shown.moveTo(kArtworkX - 20, kArtworkY - 20));
  ASSERT_TRUE(shown.press(1));
  ASSERT_TRUE(shown.moveTo(kArtworkX - 10, kArtworkY - 20));
  EXPECT_TRUE(waitUntil([&] { return originIs(kPlaceX - 30, kPlaceY - 30); }, kStepMilliseconds));
  ASSERT_TRUE(shown.release(1));
}

}  // namespace
