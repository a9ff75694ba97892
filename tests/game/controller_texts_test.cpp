// The controller's speech and background texts: one text per speaker, the
// cursor hidden while someone speaks, and stopping them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/table_ids.h"
#include "tests/game/controller_fixture.h"

namespace {

class TextsTest : public ControllerTest {
 protected:
  // Each text says its name and waits for a click.
  TDataHandle text(const std::string& name) { return saying(name, name); }
  // The background texts, each as its Text's name.
  std::vector<std::string> background() {
    std::vector<std::string> names;
    for (const TDisplayText* shown : controller->getBackgroundTexts()) names.push_back(shown->getText().getName());
    return names;
  }
  void speak(const std::string& name, TPerson* speaker) {
    controller->TGameController::startText(text(name), speaker, TDataHandle(), TPoint(-1, -1));
  }
  void mutter(const std::string& name, TPerson* speaker) {
    controller->startBackgroundText(text(name), speaker, TDataHandle(), TPoint(10, 10));
  }
};

TEST_F(TextsTest, ASpeakerSaysOneThingAtATimeWhileTextsAtAPlaceAllShow) {
  mutter("hum", hero);
  mutter("whistle", buddy);
  mutter("sign", nullptr);
  mutter("poster", nullptr);
  mutter("second hum", hero);  // the hero already mutters
  EXPECT_EQ(background(), (std::vector<std::string>{"hum", "whistle", "sign", "poster"}));

  // Speaking ends the speaker's own background text and hides the cursor.
  speak("hello", hero);
  EXPECT_EQ(background(), (std::vector<std::string>{"whistle", "sign", "poster"}));
  EXPECT_EQ(controller->getSpeechText().getSpeaker(), hero);
  EXPECT_FALSE(controller->getCursorLayer()->isVisible());
  mutter("aside", hero);  // the hero is speaking
  EXPECT_EQ(background(), (std::vector<std::string>{"whistle", "sign", "poster"}));

  // A text at a place ends no background text.
  speak("notice", nullptr);
  EXPECT_EQ(background().size(), 3u);

  controller->stopAllTexts();
  EXPECT_TRUE(background().empty());
  EXPECT_EQ(controller->getSpeechText().getSpeaker(), nullptr);
}

TEST_F(TextsTest, TheCursorComesBackWhenNoOneSpeaksUnlessTheScriptHidIt) {
  speak("hello", hero);
  controller->stopAllTexts();
  EXPECT_FALSE(controller->getCursorLayer()->isVisible());
  EXPECT_FALSE(controller->drawTexts());
  EXPECT_TRUE(controller->getCursorLayer()->isVisible());
  controller->hideCursor();
  EXPECT_FALSE(controller->drawTexts());
  EXPECT_FALSE(controller->getCursorLayer()->isVisible());
}

}  // namespace
