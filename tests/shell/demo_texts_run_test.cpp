// The demo game's texts on the OpenGL device in a real window: the hero's
// lines above its head in the demo's font, the second part of the first
// line after its pause, and the portrait's conversation in its panel with
// the choice under the mouse lit and the cursor over it.  Letters are
// counted pixel by pixel against the font's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/data/game_element_ids.h"
#include "player/game/dialog_box.h"
#include "player/game/game_controller.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"
#include "player/shell/window_state.h"
#include "tests/graphics/image_files.h"
#include "tests/shell/demo_gl_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0xFFE040;
// The side of the demo's cursor pictures.
constexpr int kCursorSide = 32;

bool inside(const TRect& rect, int x, int y) {
  return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

// The pixels of that colour the font's letters of the text hold in the
// font's picture: what drawing the text adds to a frame without it.  With
// the line's top-left corner given, only the pixels that land outside the
// covered rectangle count.
int letterPixels(const std::string& text, const std::string& fontName, const std::string& picture, uint32_t colour,
                 const TPoint& at = TPoint(0, 0), const TRect& covered = TRect(-1, -1, -2, -2)) {
  const TDataHandle font = DemoGlTest::named(table::kFonts, fontName);
  std::vector<TRect> glyphs;
  font.getRectList(kElemFontLetters, glyphs);
  const std::string alphabet = font.getString(kElemFontAlphabet);
  const int spacing = font.getInt(kElemFontLetterSpacing);
  TPngContents letters;
  if (!readPngFile(kDemo + picture, letters)) return -1;
  const auto width = [&](char c) {
    const size_t index = alphabet.find(c == ' ' ? 'a' : c);
    return index == std::string::npos ? 0 : glyphs.at(index).right - glyphs.at(index).left + 1;
  };
  int count = 0;
  int pen = at.x;
  for (char c : text) {
    const size_t index = alphabet.find(c);
    if (c != ' ' && index != std::string::npos) {
      const TRect& glyph = glyphs.at(index);
      for (int y = glyph.top; y <= glyph.bottom; ++y) {
        for (int x = glyph.left; x <= glyph.right; ++x) {
          if ((letters.pixel(x, y) & 0xFFFFFF) != colour) continue;
          if (!inside(covered, pen + x - glyph.left, at.y + y - glyph.top)) ++count;
        }
      }
    }
    pen += width(c) + spacing;
  }
  return count;
}

// The pixels of that colour in the rectangle of the frame, and the
// rectangle they span.
struct TInk {
  int count = 0;
  TRect span{10000, 10000, -1, -1};
};
TInk inkIn(const TFrame& frame, const TRect& area, uint32_t colour, const TRect& covered = TRect(-1, -1, -2, -2)) {
  TInk ink;
  for (int y = std::max(area.top, 0); y <= std::min(area.bottom, frame.height - 1); ++y) {
    for (int x = std::max(area.left, 0); x <= std::min(area.right, frame.width - 1); ++x) {
      if (inside(covered, x, y) || !nearColor(frame.at(x, y) & 0xFFFFFF, colour)) continue;
      ++ink.count;
      ink.span = TRect(std::min(ink.span.left, x), std::min(ink.span.top, y), std::max(ink.span.right, x),
                       std::max(ink.span.bottom, y));
    }
  }
  return ink;
}

// Whether the frame shows the cursor's picture with its top-left corner at
// the point: each of its pixels but those of its key colour, as far as the
// frame reaches.
bool showsCursor(const TFrame& frame, const std::string& picture, const TPoint& corner) {
  TPngContents cursor;
  if (!readPngFile(kDemo + picture, cursor)) return false;
  const uint32_t key = cursor.pixel(0, 0) & 0xFFFFFF;
  int compared = 0;
  for (int y = 0; y < cursor.height; ++y) {
    for (int x = 0; x < cursor.width; ++x) {
      const uint32_t colour = cursor.pixel(x, y) & 0xFFFFFF;
      const int fx = corner.x + x;
      const int fy = corner.y + y;
      if (colour == key || fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height) continue;
      ++compared;
      if (!nearColor(frame.at(fx, fy) & 0xFFFFFF, colour)) return false;
    }
  }
  return compared > 0;
}

class DemoTextsRunTest : public DemoGlTest {
 protected:
  // Frames until the hero's speech shows the words; false after 20 s.
  bool untilSaid(const std::string& words) {
    for (int frame = 0; frame < 500; ++frame) {
      const TDisplayText& said = gGameController->getSpeechText();
      if (said.isRunning() && said.getCurrent() == words) return true;
      nextFrame();
    }
    return false;
  }
  // The start action is cut short, the cursor shown as at its end, the
  // hero goes through to the hall at once, as the room's door takes it, and
  // the portrait's conversation opens.
  void talkToThePortrait() {
    ASSERT_NO_FATAL_FAILURE(startDemo());
    for (const auto& running : gRunningActions) running->setFinished(true);
    purgeFinishedActions();
    gGameController->stopAllTexts();
    gGameController->showCursor();
    gGameController->getScreen().changeToObjectScreen(named(table::kPersons, "Hero"),
                                                      named(table::kObjects, "HallDoor"), false);
    nextFrame();
    gGameController->startDialog(named(table::kDialogs, "PortraitTalk"));
  }
};

TEST_F(DemoTextsRunTest, TheHeroSaysItsLinesAboveItsHeadTheSecondPartAfterThePause) {
  ASSERT_NO_FATAL_FAILURE(startDemo());
  TPerson* hero = gGameController->getCurrentPerson();
  ASSERT_NE(hero, nullptr);
  const TRect aboveTheHead(0, 0, 639, hero->getPosition().y - 96);

  ASSERT_TRUE(untilSaid("Welcome to Quillarden."));
  nextFrame();
  const TInk welcome = inkIn(device->presented, aboveTheHead, kWhite);
  EXPECT_EQ(welcome.count, letterPixels("Welcome to Quillarden.", "Letters", "pictures/font.png", kWhite));
  // Too wide to stand centred over the hero at the room's left, the line
  // keeps inside the window.
  EXPECT_GE(welcome.span.left, 0);
  EXPECT_LE(welcome.span.left, 12);
  EXPECT_GT(welcome.span.right, hero->getPosition().x);

  // One and a half seconds on, the second part.
  int frames = 0;
  while (gGameController->getSpeechText().getCurrent() == "Welcome to Quillarden." && frames < 100) {
    nextFrame();
    ++frames;
  }
  // The frame that drew the first part counts too.
  EXPECT_GE((frames + 1) * 40, 1500);
  EXPECT_LE((frames + 1) * 40, 1500 + 80);
  EXPECT_EQ(gGameController->getSpeechText().getCurrent(), "Have a look around.");
  nextFrame();
  EXPECT_EQ(inkIn(device->presented, aboveTheHead, kWhite).count,
            letterPixels("Have a look around.", "Letters", "pictures/font.png", kWhite));

  ASSERT_TRUE(untilSaid("This is the demo game."));
  nextFrame();
  EXPECT_EQ(inkIn(device->presented, aboveTheHead, kWhite).count,
            letterPixels("This is the demo game.", "Letters", "pictures/font.png", kWhite));
  // Said, the text goes and the walk begins.
  frames = 0;
  while (!hero->isWalking() && frames < 200) {
    nextFrame();
    ++frames;
  }
  EXPECT_TRUE(hero->isWalking());
  EXPECT_EQ(inkIn(device->presented, aboveTheHead, kWhite).count, 0);
}

TEST_F(DemoTextsRunTest, ALineSaidAgainstTheWindowsRightEdgeShowsItsLastLetterWhole) {
  ASSERT_NO_FATAL_FAILURE(startDemo());
  for (const auto& running : gRunningActions) running->setFinished(true);
  purgeFinishedActions();
  gGameController->stopAllTexts();
  gGameController->getScreen().changeToObjectScreen(named(table::kPersons, "Hero"),
                                                    named(table::kObjects, "HallDoor"), false);
  nextFrame();
  // The hero at the window's right edge says the portrait's first answer.
  TPerson* hero = gGameController->getCurrentPerson();
  ASSERT_NE(hero, nullptr);
  hero->placeOnScreen(gGameController->getScreen().getRecord(), TPoint(scroll().x + 630, 440), 270);
  gGameController->startText(named(table::kTexts, "WhoAreYouAnswerText"), hero, TDataHandle(), TPoint());
  nextFrame();
  const TDisplayText& said = gGameController->getSpeechText();
  ASSERT_TRUE(said.isRunning());
  ASSERT_EQ(said.getLines(), (std::vector<std::string>{"I painted this house,", "long ago."}));

  const TDataHandle font = named(table::kFonts, "Letters");
  std::vector<TRect> glyphs;
  font.getRectList(kElemFontLetters, glyphs);
  ASSERT_FALSE(glyphs.empty());
  const int lineStep = glyphs[0].bottom - glyphs[0].top + 1 + font.getInt(kElemVerticalLetterSpacing);
  const TPoint centre(said.getPosition().x - scroll().x, said.getPosition().y - scroll().y);
  const TPoint first(centre.x - said.getLineOffsets().at(0), centre.y);
  const TInk ink = inkIn(device->presented, TRect(first.x, first.y, 639, first.y + lineStep - 1), kWhite);
  EXPECT_EQ(ink.count, letterPixels("I painted this house,", "Letters", "pictures/font.png", kWhite));
  EXPECT_LE(ink.span.right, 639);
  EXPECT_GE(ink.span.right, 639 - 8) << "the line ends at the edge";
}

TEST_F(DemoTextsRunTest, TheConversationShowsItsThreeChoicesInThePanelTheOneUnderTheMouseLit) {
  ASSERT_NO_FATAL_FAILURE(talkToThePortrait());
  TDialogBox& box = gGameController->getDialogBox();
  ASSERT_TRUE(box.isOpen());
  EXPECT_EQ(box.getChoiceTexts(),
            (std::vector<std::string>{"Who are you?", "Tell me about the house.", "Goodbye."}));
  // The cursor stays with the choices, unlit while no choice is under it.
  const TPoint hotspot = named(table::kCursors, "LookCursor").getPoint(kElemCursorHotspot);
  const auto cursorCorner = [&hotspot] {
    return TPoint(gWindowState.mouseX - hotspot.x, gWindowState.mouseY - hotspot.y);
  };
  nextFrame();
  EXPECT_TRUE(showsCursor(device->presented, "pictures/cursor_look.png", cursorCorner()));

  // The mouse over the second choice.
  const TRect second = box.getLineRects().at(1);
  gWindowState.mouseX = (second.left + second.right) / 2;
  gWindowState.mouseY = (second.top + second.bottom) / 2;
  gGameController->onMouseMove(gWindowState.mouseX, gWindowState.mouseY);
  nextFrame();
  EXPECT_EQ(box.getHighlighted(), 1);

  const TFrame& frame = device->presented;
  const TRect& first = box.getLineRects().at(0);
  const TRect& third = box.getLineRects().at(2);
  EXPECT_EQ(inkIn(frame, first, kWhite).count, letterPixels("Who are you?", "Letters", "pictures/font.png", kWhite));
  EXPECT_EQ(inkIn(frame, third, kWhite).count, letterPixels("Goodbye.", "Letters", "pictures/font.png", kWhite));
  // The lit cursor covers the middle of the lit choice: its letters count
  // round it.
  EXPECT_TRUE(showsCursor(frame, "pictures/cursor_look_active.png", cursorCorner()));
  const TRect cursorSquare(cursorCorner().x, cursorCorner().y, cursorCorner().x + kCursorSide - 1,
                           cursorCorner().y + kCursorSide - 1);
  EXPECT_EQ(inkIn(frame, second, kYellow, cursorSquare).count,
            letterPixels("Tell me about the house.", "LitLetters", "pictures/font_lit.png", kYellow,
                         TPoint(second.left, second.top), cursorSquare));
  EXPECT_EQ(inkIn(frame, second, kWhite, cursorSquare).count, 0);
  // The lines stand on the panel.
  TPngContents panel;
  ASSERT_TRUE(readPngFile(kDemo + "pictures/dialogpanel.png", panel));
  EXPECT_TRUE(nearColor(frame.at(600, 460) & 0xFFFFFF, panel.pixel(580, 88) & 0xFFFFFF));

  // A click on it opens the second level once the hero has said it.
  gGameController->onMouseClick(gWindowState.mouseX, gWindowState.mouseY, 0);
  EXPECT_FALSE(box.isOpen());
  for (int wait = 0; wait < 200 && !box.isOpen(); ++wait) nextFrame();
  ASSERT_TRUE(box.isOpen());
  EXPECT_EQ(box.getChoiceTexts(),
            (std::vector<std::string>{"What lies beyond the hall?", "Let us talk of something else."}));
}


TEST_F(DemoTextsRunTest, ThePortraitsAnswerShowsEveryLetterInsideTheWindow) {
  ASSERT_NO_FATAL_FAILURE(talkToThePortrait());
  TDialogBox& box = gGameController->getDialogBox();
  ASSERT_TRUE(box.isOpen());
  nextFrame();
  // "Who are you?": the hero asks, then the portrait answers beside itself.
  const TRect first = box.getLineRects().at(0);
  gWindowState.mouseX = (first.left + first.right) / 2;
  gWindowState.mouseY = (first.top + first.bottom) / 2;
  gGameController->onMouseMove(gWindowState.mouseX, gWindowState.mouseY);
  nextFrame();
  gGameController->onMouseClick(gWindowState.mouseX, gWindowState.mouseY, 0);
  const std::vector<std::string> answer{"I painted this house,", "long ago."};
  const TDisplayText& shown = gGameController->getSpeechText();
  for (int wait = 0; wait < 400 && !(shown.isRunning() && shown.getLines() == answer); ++wait) nextFrame();
  ASSERT_TRUE(shown.isRunning());
  ASSERT_EQ(shown.getLines(), answer);
  nextFrame();
  // Every letter of both lines lands in the window, the comma at the end
  // of the first among them; the mouse stands far below the lines.
  const TInk ink = inkIn(device->presented, TRect(0, 0, 639, 300), kWhite);
  EXPECT_EQ(ink.count, letterPixels(answer[0], "Letters", "pictures/font.png", kWhite) +
                           letterPixels(answer[1], "Letters", "pictures/font.png", kWhite));
  EXPECT_LE(ink.span.right, 639 - 2) << "the first line ends inside the window";
}

}  // namespace
