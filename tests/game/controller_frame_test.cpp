// What the controller's frames show over the scene, on the recording
// device: the interface bag's own line naming the interaction as it is on
// that frame (after a click, with the cursor hidden, in a conversation),
// and the cursor while a conversation's choices are shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/font_list.h"
#include "player/game/languages.h"
#include "player/game/table_ids.h"
#include "player/scene/bag.h"
#include "player/scene/screen.h"
#include "tests/game/controller_fixture.h"
#include "tests/game/font_fixture.h"

namespace {

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kLetterWidth = 6;
constexpr int kLetterHeight = 10;
// The bag lies along the window's bottom; its line stands in its middle.
constexpr int kBagTop = 440;
const TRect kLineRect(100, 10, 539, 29);
const TPoint kOverCrate(150, 150);
const TPoint kOverUse(60, kBagTop + 20);

class ControllerFrameTest : public ControllerTest {
 protected:
  ControllerFrameTest() {
    english = create(table::kLanguages, root(), kElemGameLanguages, "English");
    setCurrentLanguage(english);
    letters = create(table::kFonts, root(), kElemFontLinks, "Letters");
    const std::string file = folder.file("letters.png");
    EXPECT_TRUE(writeFontPicture(file, static_cast<int>(kAlphabet.size()), kLetterWidth, kLetterHeight, 0x204080));
    shapeFont(letters, kAlphabet, kLetterWidth, kLetterHeight, 0, 2, file);
    TDataList fonts;
    fonts.add(letters);
    controller->getFontList()->build(fonts);

    commands = pictureBag("Commands", 640, 40);
    commands.setRect(kElemBagTextRect, kLineRect);
    controller->getAdventure().setLink(commands, kElemBagTextFont, letters);
    look = command("Look", TRect(0, 0, 39, 39));
    use = command("Use", TRect(40, 0, 79, 39));
    controller->getAdventure().setLink(commands, kElemBagStandardCommand, look);
    hero->setInterface(commands);
    controller->selectPersonFonts(heroRecord);
    TBag& bag = hero->getInterfaceBag();
    bag.setRect(0, kBagTop, 640, 40);
    controller->setBagLayers(&bag, nullptr);

    name(object(room, "Crate", 0, TRect(100, 100, 199, 199)).getLinkTarget(kElemObjectName), "Crate");
    controller->getScreen().build();
    controller->getScreen().sortDrawOrder();
  }

  // The Text says the words in English.
  void name(const TDataHandle& text, const std::string& words) {
    const TDataHandle entry = create(table::kTextLanguages, text, kElemTextAll, words);
    controller->getAdventure().setLink(entry, kElemTextLanguageLanguage, english);
    entry.setString(kElemTextLanguageText, words);
  }
  // A command button of the bag, hit in the area, named in English.
  TDataHandle command(const std::string& words, const TRect& area) {
    const TDataHandle made = create(table::kButtons, commands, kElemBagButtons, words);
    made.setInt(kElemButtonAction, 3);
    made.setPointList(kElemButtonPolygon, {TPoint(area.left, area.top), TPoint(area.right, area.top),
                                           TPoint(area.right, area.bottom), TPoint(area.left, area.bottom)});
    name(made.getLinkTarget(kElemButtonName), words);
    return made;
  }

  // A Cursor whose one picture, in both sequences, is a square of the colour.
  TDataHandle cursor(const std::string& name, uint32_t colour) {
    const TDataHandle made = create(table::kCursors, root(), kElemGameCursors, name);
    const TNamedSprite shown = wholePicture(picture(name + ".png", 8, 8, colour, colour), 8, 8, TPoint(0, 0));
    made.setNamedSpriteList(kElemCursorSpritesActive, {shown});
    made.setNamedSpriteList(kElemCursorSpritesInActive, {shown});
    made.setPoint(kElemCursorHotspot, TPoint(0, 0));
    controller->getCursorLayer()->addCursor(made);
    return made;
  }

  // One frame as the main loop makes it: the mouse moved (or not), the game
  // updated and drawn.
  void frame() {
    env.device().clearCalls();
    env.advance(40);
    controller->update();
    controller->renderFrame();
  }
  void moveTo(const TPoint& at) {
    env.state.mouseX = at.x;
    env.state.mouseY = at.y;
    controller->onMouseMove(at.x, at.y);
  }

  // The letters the last frame drew on the bag's line, a blank between
  // words.
  std::string bagLine() {
    std::vector<TRecordedCall> drawn;
    for (const TRecordedCall& call : env.device().callsNamed("drawSprite")) {
      if (call.destination.top == kBagTop + kLineRect.top && call.destination.bottom - call.destination.top + 1 ==
                                                                  kLetterHeight) {
        drawn.push_back(call);
      }
    }
    std::sort(drawn.begin(), drawn.end(),
              [](const TRecordedCall& a, const TRecordedCall& b) { return a.destination.left < b.destination.left; });
    std::string line;
    int end = -1;
    for (const TRecordedCall& call : drawn) {
      if (!line.empty() && call.destination.left > end + 1) line += ' ';
      line += kAlphabet.at(static_cast<size_t>(call.source.left / kLetterWidth));
      end = call.destination.right;
    }
    return line;
  }

  // The colours of the 8 x 8 pictures the last frame drew, each with its
  // top-left corner.
  std::vector<std::pair<TPoint, uint32_t>> cursorsDrawn() {
    std::vector<std::pair<TPoint, uint32_t>> found;
    for (const TRecordedCall& call : env.device().callsNamed("drawSprite")) {
      const TRect& d = call.destination;
      if (d.right - d.left != 7 || d.bottom - d.top != 7) continue;
      const TRecordedImage* image = env.device().imageById(call.image);
      if (!image || image->pixels.size() < 3) continue;
      const uint8_t* p = image->pixels.data();
      const uint32_t colour =
          image->layout.redFirst ? uint32_t{p[0]} << 16 | p[1] << 8 | p[2] : uint32_t{p[2]} << 16 | p[1] << 8 | p[0];
      found.emplace_back(TPoint(d.left, d.top), colour);
    }
    return found;
  }

  TDataHandle english, letters, commands, look, use;
};

TEST_F(ControllerFrameTest, TheBagsLineNamesTheInteractionOfTheFrameItIsDrawnIn) {
  moveTo(kOverCrate);
  frame();
  EXPECT_EQ(bagLine(), "Look Crate");

  // The frame of the click on Use already names the new command.
  moveTo(kOverUse);
  frame();
  EXPECT_EQ(bagLine(), "Look");
  controller->onMouseClick(kOverUse.x, kOverUse.y, 0);
  ASSERT_EQ(controller->getActiveCommand(), use);
  frame();
  EXPECT_EQ(bagLine(), "Use") << "on the frame of the click";

  // A script hides the cursor: the line beside the mouse goes, the bag's
  // own line stays.
  moveTo(kOverCrate);
  frame();
  EXPECT_EQ(bagLine(), "Use Crate");
  controller->hideCursor();
  frame();
  EXPECT_EQ(controller->getActionText(), "");
  EXPECT_EQ(bagLine(), "Use Crate") << "with the cursor hidden";
  controller->showCursor();

  // In a conversation the mouse moves over the choices only; the line
  // still follows what a script changes.
  controller->startDialog(create(table::kDialogs, heroRecord, kElemPersonDialogs, "Chat"));
  ASSERT_TRUE(controller->getDialogBox().isOpen());
  frame();
  EXPECT_EQ(bagLine(), "Use Crate");
  hero->getInterfaceBag().selectCommand(look);
  frame();
  EXPECT_EQ(bagLine(), "Look Crate") << "with a conversation open";
}

TEST_F(ControllerFrameTest, WhileAConversationsChoicesShowTheCursorIsDrawnAtTheMouse) {
  const TDataHandle lookCursor = cursor("LookCursor", 0xC08040);
  controller->getAdventure().setLink(look, kElemButtonCursor, lookCursor);
  controller->getCursorLayer()->addCommandKey(lookCursor.getKey().objectId, look.getKey().objectId);
  hero->getInterfaceBag().selectStandardCommand();
  const TDataHandle talkCursor = cursor("TalkCursor", 0x40A060);
  const TDataHandle chat = create(table::kDialogs, heroRecord, kElemPersonDialogs, "Chat");
  const TPoint mouse(300, 250);
  moveTo(mouse);
  frame();
  ASSERT_EQ(cursorsDrawn(), (std::vector<std::pair<TPoint, uint32_t>>{{mouse, 0xC08040}}));

  // A person without a cursor of its own for conversations keeps the one
  // shown over the scene.
  controller->startDialog(chat);
  ASSERT_TRUE(controller->getDialogBox().isOpen());
  frame();
  EXPECT_EQ(cursorsDrawn(), (std::vector<std::pair<TPoint, uint32_t>>{{mouse, 0xC08040}}));
  controller->endDialog();

  // One with such a cursor shows it.
  controller->getAdventure().setLink(heroRecord, kElemPersonDialogCursor, talkCursor);
  controller->startDialog(chat);
  frame();
  EXPECT_EQ(cursorsDrawn(), (std::vector<std::pair<TPoint, uint32_t>>{{mouse, 0x40A060}}));
  controller->endDialog();
  frame();
  EXPECT_EQ(cursorsDrawn(), (std::vector<std::pair<TPoint, uint32_t>>{{mouse, 0xC08040}}));
}

}  // namespace
