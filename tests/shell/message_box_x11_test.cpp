// The player's message and question boxes as a person meets them on the
// test's X server, which has no core fonts but the built-in "fixed": each
// box shows, drawn with its text, and its key ends it with the answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <set>
#include <string>

#include "player/platform/message_box.h"
#include "player/platform/question_box.h"
#include "tests/shell/player_process.h"
#include "tests/shell/x11_input.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
// Generous: a sanitizer build starts slowly.
constexpr int kStartMilliseconds = 60000;
constexpr int kStepMilliseconds = 20000;

// The box is on the screen and drawn: its text gives it more colours than
// a bare window's background and frame.
bool waitDrawn(X11PlayerWindow& box, int milliseconds) {
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    const std::vector<uint32_t> pixels = box.capture();
    if (std::set<uint32_t>(pixels.begin(), pixels.end()).size() > 8) return true;
  } while (Clock::now() < end);
  return false;
}

class MessageBoxX11Test : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
  }
};

TEST_F(MessageBoxX11Test, EachBoxShowsItsTextAndItsKeyEndsItWithTheAnswer) {
  using platform::QuestionAnswer;
  const struct {
    const char* title;
    bool question;
    const char* key;
    int answer;  // the message box's shown flag, or the question's answer
  } cases[] = {
      {"Quelp test message", false, "Return", 1},
      {"Quelp test question yes", true, "Return", static_cast<int>(QuestionAnswer::Yes)},
      {"Quelp test question no", true, "Escape", static_cast<int>(QuestionAnswer::No)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string title = c.title;
    testing::internal::CaptureStderr();
    // The box waits for its answer; the test answers it as a person does.
    std::future<int> shown = std::async(std::launch::async, [&]() -> int {
      if (c.question) return static_cast<int>(platform::askQuestion(title, "Switch to 640 x 480?"));
      return platform::showMessageBox(title, "Error loading game c:/games/b\xE4r.qdt", platform::MessageBoxIcon::Error);
    });
    X11PlayerWindow box(static_cast<int>(::getpid()), title);
    const bool appeared = box.waitShown(kStepMilliseconds);
    EXPECT_TRUE(appeared) << "no box on the screen";
    if (appeared) {
      EXPECT_TRUE(waitDrawn(box, kStepMilliseconds)) << "the box shows no text";
      EXPECT_TRUE(box.tapKey(c.key));
    }
    if (shown.wait_for(std::chrono::milliseconds(kStepMilliseconds)) != std::future_status::ready) {
      // The future would wait for the box for ever as it goes.
      ADD_FAILURE() << "the key did not end the box";
      std::_Exit(1);
    }
    EXPECT_EQ(shown.get(), c.answer);
    // Its text is on the terminal too, whatever the box shows.
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_NE(terminal.find(title + ": " + (c.question ? "Switch to 640 x 480?" : "Error loading game c:/games/b\xC3\xA4r.qdt")),
              std::string::npos)
        << terminal;
  }
}

// A game that fails to load tells the user so in a box, and the player
// ends once it is closed.
TEST_F(MessageBoxX11Test, TheLoadErrorOfADamagedGameIsSeenAndReturnEndsThePlayer) {
  TempFolder folder;
  folder.write("bad.qdt", "<?xml version=\"1.0\"?>\n<Game><Screens");
  PlayerProcess player(QUELP_PROGRAM, {"-gl", "-w", "bad.qdt"}, folder.path(), {});
  ASSERT_TRUE(player.started());
  X11PlayerWindow box(player.pid(), "error");
  ASSERT_TRUE(box.waitShown(kStartMilliseconds)) << "no box on the screen";
  EXPECT_TRUE(waitDrawn(box, kStepMilliseconds)) << "the box shows no text";
  EXPECT_TRUE(box.tapKey("Return"));
  EXPECT_EQ(player.waitForExit(kStepMilliseconds), -1);
}

}  // namespace
