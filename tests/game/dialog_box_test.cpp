// Conversations: which choices a Dialog offers, how they are wrapped, laid
// out, scrolled, hovered and drawn, and the script a choice starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/xml_names.h"
#include "player/game/dialog_box.h"
#include "player/game/dialog_choice.h"
#include "player/game/dialog_text_wrap.h"
#include "player/game/languages.h"
#include "player/game/running_action.h"
#include "player/game/table_ids.h"
#include "tests/game/controller_fixture.h"
#include "tests/game/script_fixture.h"
#include "player/graphics/current_view.h"
#include "player/graphics/graphics_opengl.h"
#include "player/graphics/sprite.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/display.h"
#include "player/platform/window.h"
#include "tests/graphics/device_window.h"
#include "tests/graphics/image_files.h"
#include "tests/support/log_capture.h"

namespace {

// Every character is 10 pixels wide, every line 20 pixels high; what is
// drawn is noted as "font text@x,y".
class TFixedFont : public TDialogFont {
 public:
  static constexpr int kAdvance = 10;
  static constexpr int kLineHeight = 20;

  // The name is kept because drawText gets no font of its own: each noted line is prefixed with
  // whatever was selected last. An empty handle is noted as "none".
  void selectFont(const TDataHandle& font) override { mCurrent = font.isEmpty() ? "none" : font.getName(); }
  // The width is that of the widest line, and the height starts at one line and grows by 20 with
  // each break, so an empty text measures 0 x 20. For "abc\ndefgh" the result is 50 x 40.
  void measureText(const std::string& text, int& width, int& height) const override {
    width = 0;
    height = kLineHeight;
    int line = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\r' || c == '\n') {
        // Two different break characters in a row, as in "\r\n", are one break, so the second is
        // skipped. Two equal ones, as in "\n\n", stay two breaks and leave an empty line between
        // them.
        if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
        height += kLineHeight;
        line = 0;
        continue;
      }
      line += kAdvance;
      width = std::max(width, line);
    }
  }
  void drawText(const std::string& text, int x, int y, float) override {
    drawn.push_back(mCurrent + " " + text + "@" + std::to_string(x) + "," + std::to_string(y));
  }

  std::vector<std::string> drawn;

 private:
  std::string mCurrent = "none";
};

// The wrapping function asks for widths through a callback; giving it the font's own advance keeps
// wrapped widths and measured widths in agreement.
int fixedWidth(unsigned char) { return TFixedFont::kAdvance; }

std::string rectText(const TRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The hero (the current person) talks to his friend.  The hero's dialog
// area is 200 x 100 pixels at (100, 300), with 5 pixels between choices
// and two fonts, "Bright" for the line under the mouse and "Dim".
class DialogBoxTest : public ControllerTest {
 protected:
  // Two boxes take part: `box` is opened and clicked directly, while the controller's own box is
  // the one that opens when a script starts or reopens a Dialog. Both get the recording font, so
  // either can be laid out and drawn. The language is made current here because the wordings
  // created later are entered under it.
  DialogBoxTest() {
    setActionGame(controller.get());
    english = create(table::kLanguages, root(), kElemGameLanguages, "English");
    setCurrentLanguage(english);
    bright = create(table::kFonts, TDataHandle(), -1, "Bright");
    dim = create(table::kFonts, TDataHandle(), -1, "Dim");
    heroRecord.setLink(kElemPersonActiveFont, bright);
    heroRecord.setLink(kElemPersonInActiveDialogFont, dim);
    // Right and bottom are the last pixels inside the area: 100 to 299 is 200 pixels, 300 to 399
    // is 100.
    heroRecord.setRect(kElemPersonDialogArea, TRect(100, 300, 299, 399));
    heroRecord.setInt(kElemPersonDialogVerticalSpace, 5);
    box.setGame(controller.get());
    box.setFont(&font);
    controller->getDialogBox().setFont(&font);
  }
  // Running actions and the current language are global state, so they would outlive the test.
  // This body runs before the base class is destroyed, so the actions go while the controller
  // still exists.
  ~DialogBoxTest() override {
    resetRunningActionsForTests();
    resetCurrentLanguageForTests();
  }

  // A text has no wording itself; it holds one entry for each language. The single entry made here
  // is linked to the current language, which is how the wording is found again. The text's own
  // name stays empty.
  TDataHandle text(const TDataHandle& holder, int field, const std::string& wording) {
    const TDataHandle made = create(table::kTexts, holder, field, "");
    const TDataHandle entry = create(table::kTextLanguages, made, kElemTextAll, "en");
    entry.setLink(kElemTextLanguageLanguage, english);
    entry.setString(kElemTextLanguageText, wording);
    return made;
  }
  // The friend owns the Dialog, and that makes him the partner who speaks the answers. A Dialog
  // created without an owner has nobody to answer.
  TDataHandle dialog(const std::string& name) { return create(table::kDialogs, friendRecord, kElemPersonDialogs, name); }
  // A choice of the Dialog saying the wording; its action has one part
  // (command 16 would end it at once, so a harmless "set value" is used).
  TDataHandle choice(const TDataHandle& holder, const std::string& wording) {
    const TDataHandle part = create(table::kDialogParts, holder, kElemDialogDialogParts, wording);
    text(part, kElemDialogPartText, wording);
    // The action is a child of the part, so a test reaches it through the part's action link to
    // append more script parts.
    const TDataHandle act = create(table::kActions, part, kElemDialogPartAction, wording + " action");
    ownPart(act, 70, TDataHandle());
    return part;
  }
  // Appends to the end of the action's script, so the order of calls is the order in which the
  // parts run. The number is the part's argument, for example 1000 for a wait of one second.
  TDataHandle ownPart(const TDataHandle& act, int command, const TDataHandle& link, int number = 0) {
    return addScriptPart(controller->getAdventure(), act, TScriptPart(command, link, number));
  }
  // The value passed is the one the condition starts with; a choice linked to it is offered when
  // that value equals the one the choice wants.
  TDataHandle variable(const std::string& name, bool value) {
    const TDataHandle made = create(table::kConditions, TDataHandle(), -1, name);
    made.setBool(kElemConditionIsVariable, true);
    made.setBool(kElemConditionInitialValue, value);
    return made;
  }
  // The wording of every shown choice.
  static std::vector<std::string> shownTexts(const TDialogBox& shown) { return shown.getChoiceTexts(); }
  // The parts of a script as "command link-name/alt-link-name".
  static std::vector<std::string> script(const TDataHandle& act) {
    std::vector<std::string> parts;
    TDataList list;
    act.getLinkList(kElemActionActionParts, list);
    for (const TDataListEntry& entry : list.entries()) {
      const TDataHandle& part = entry.handle;
      std::string line = std::to_string(part.getInt(kElemActionPartCommand));
      const TDataHandle link = part.getLink(kElemActionPartLink);
      if (!link.isEmpty()) {
        // Texts are created without a name here, so a link to one is shown by its wording and
        // every other link by its name. A spoken line thus reads "23 Bye/Hero", with the speaker
        // as the alternative link.
        line += " " + (link.getKey().tableId == table::kTexts ? getLanguageText(link) : link.getName());
      }
      const TDataHandle alt = part.getLink(kElemActionPartAltLink);
      if (!alt.isEmpty()) line += "/" + alt.getName();
      parts.push_back(line);
    }
    return parts;
  }
  // Null stands for no running action as well as for more than one, so a non-null result also
  // proves that a click started exactly one script.
  TRunningAction* onlyRunning() { return gRunningActions.size() == 1 ? gRunningActions.front().get() : nullptr; }
  // Moves the mouse onto the middle of the shown line and clicks.
  void clickLine(TDialogBox& shown, int line) {
    const TRect& r = shown.getLineRects().at(line);
    // The hover must come first, since a click acts on whatever the last hover found. For the
    // rectangle 100,300,150,320 the point is (125, 310).
    shown.hover(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // A failed assertion leaves only this helper: the click is then not made, and the calling test
    // carries on with its own checks.
    ASSERT_EQ(shown.getHighlighted(), line);
    shown.click();
  }

  TDataHandle english, bright, dim;
  TFixedFont font;
  TDialogBox box;
};

TEST_F(DialogBoxTest, OffersTheAvailableChoicesWhoseConditionHasItsValue) {
  const TDataHandle yes = variable("Yes", true);
  const TDataHandle no = variable("No", false);
  const TDataHandle talk = dialog("Talk");
  // `value` is the value wanted of the condition, not the one it has. "yes unwanted" wants false
  // from a condition that is true and is left out, while "no unwanted" wants false and gets it.
  // Without a condition the wanted value does not matter, which is why "plain" is offered although
  // it wants false.
  struct TCase {
    const char* wording;
    TDataHandle condition;
    bool value;
    bool available;
  } cases[] = {
      {"plain", {}, false, true},   {"yes wanted", yes, true, true}, {"yes unwanted", yes, false, true},
      {"no unwanted", no, false, true}, {"no wanted", no, true, true}, {"removed", {}, true, false},
  };
  for (const TCase& c : cases) {
    const TDataHandle part = choice(talk, c.wording);
    part.setLink(kElemDialogPartCondition, c.condition);
    part.setBool(kElemDialogPartConditionValue, c.value);
    part.setBool(kElemDialogPartAvailable, c.available);
  }
  box.open(talk);
  EXPECT_EQ(shownTexts(box), (std::vector<std::string>{"plain", "yes wanted", "no unwanted"}));
  // The shown parts run parallel to the shown texts: left-out choices have no gap in either list,
  // so index 2 is the fifth part created.
  ASSERT_EQ(box.getShownParts().size(), 3u);
  EXPECT_EQ(box.getShownParts()[2].getName(), "no unwanted");
  EXPECT_EQ(box.getSpeaker(), heroRecord);
}

TEST_F(DialogBoxTest, AChoiceShowsItsWordsBeforeAPauseWithItsValuesFilledIn) {
  const TDataHandle coins = create(table::kValues, TDataHandle(), -1, "Coins");
  coins.setInt(kElemValueInt, 12);
  const TDataHandle talk = dialog("Talk");
  // The pause tag ends the wording of a choice, so "then leave" is not part of it. The value tag
  // is replaced by the current number, 12.
  choice(talk, "Pay <v=Coins>!<p=500>then leave");
  // No value has this name, so the tag becomes '?' in quotes instead of vanishing or showing the
  // raw tag.
  choice(talk, "Ask <v=Nobody>");
  box.open(talk);
  EXPECT_EQ(shownTexts(box), (std::vector<std::string>{"Pay 12!", "Ask '?'"}));
}

TEST(ChoiceTextWrap, BreaksAtSpacesOnlyWhereALineIsTooWide) {
  // 10 pixels a character: a line of 60 pixels holds six.
  struct TCase {
    const char* text;
    const char* wrapped;
  } cases[] = {
      {"short", "short"},
      {"abc de", "abc de"},
      {"abc def", "abc\ndef"},
      {"ab cd ef", "ab cd\nef"},
      {"abc defgh ij", "abc\ndefgh\nij"},
      {"one two three four", "one\ntwo\nthree\nfour"},
      {"abcdefghij kl", "abcdefghij\nkl"},
      {"ab\r\ncdefg hij", "ab\r\ncdefg\nhij"},
      {"ab\ncd\ref", "ab\ncd\ref"},
      {"abcdefghij", "abcdefghij"},
      {"ab\nabcdefghij", "ab\n\nabcdefghij"},
  };
  // The space at which a line breaks is replaced, not kept: "abc def" needs 70 pixels and becomes
  // "abc" and "def". Breaks already in the text stay as they are and start the count anew. A word
  // wider than the line is never split; after an existing break it gets one more break before it,
  // but at the start of the text it gets none.
  for (const TCase& c : cases) {
    EXPECT_EQ(wrapChoiceText(c.text, 60, fixedWidth), c.wrapped) << c.text;
  }
}

TEST_F(DialogBoxTest, WrappedChoicesAreLaidOutDownTheArea) {
  const TDataHandle talk = dialog("Talk");
  // The area is 200 pixels wide: 20 characters a line.
  choice(talk, "Hello");
  // "What is that strange" has 20 characters and so fills the 200 pixels exactly, which still
  // fits; the next word goes to a second line.
  choice(talk, "What is that strange machine over there?");
  choice(talk, "Bye");
  box.open(talk);
  EXPECT_EQ(shownTexts(box)[1], "What is that strange\nmachine over there?");
  std::vector<std::string> rects;
  for (const TRect& r : box.getLineRects()) rects.push_back(rectText(r));
  // Each line is as wide as its text; the next begins 5 pixels below.
  EXPECT_EQ(rects, (std::vector<std::string>{"100,300,150,320", "100,325,300,365", "100,370,130,390"}));
  // The last line ends at 390 and the area at 399, so everything fits and neither direction can
  // scroll.
  EXPECT_FALSE(box.canScrollUp());
  EXPECT_FALSE(box.canScrollDown());
}

TEST_F(DialogBoxTest, WithoutADialogAreaTheWholeScreenIsTheArea) {
  const TDataHandle talk = dialog("Talk");
  choice(talk, "Hello");
  // An area counts as unset when it is all -1 and also when it has no height, as in the second
  // one, where top and bottom are both 50.
  for (const TRect& unset : {TRect(-1, -1, -1, -1), TRect(10, 50, 100, 50)}) {
    heroRecord.setRect(kElemPersonDialogArea, unset);
    box.open(talk);
    EXPECT_EQ(rectText(box.getArea()), "0,0,640,480");
    EXPECT_EQ(rectText(box.getLineRects()[0]), "0,0,50,20");
  }
}

// Four one-line choices in an area of 60 pixels: two fit (0-20, 25-45).
class DialogScrollTest : public DialogBoxTest {
 protected:
  // With lines of 20 and spaces of 5, the third line would cover 50 to 70 of an area 60 high, so
  // it is left out whole. Area, pictures and choices are all in place before the box opens; tests
  // that change one of them later open it again.
  DialogScrollTest() {
    heroRecord.setRect(kElemPersonDialogArea, TRect(100, 300, 299, 359));
    // The buttons are pictures of 20 x 20 at the area's right edge.
    const std::string up = picture("up.png", 20, 20, 0xFFFFFF, 0xFFFFFF);
    const std::string down = picture("down.png", 20, 20, 0x000000, 0x000000);
    heroRecord.setNamedSprite(kElemPersonDialogActiveScrollUp, wholePicture(up, 20, 20, TPoint(300, 300)));
    // The active and the inactive picture share one place, so hovering a button does not move the
    // spot where it is hit.
    heroRecord.setNamedSprite(kElemPersonDialogInActiveScrollUp, wholePicture(up, 20, 20, TPoint(300, 300)));
    heroRecord.setNamedSprite(kElemPersonDialogActiveScrollDown, wholePicture(down, 20, 20, TPoint(300, 340)));
    heroRecord.setNamedSprite(kElemPersonDialogInActiveScrollDown, wholePicture(down, 20, 20, TPoint(300, 340)));
    talk = dialog("Talk");
    for (const char* wording : {"one", "two", "three", "four"}) choice(talk, wording);
    box.open(talk);
  }
  // Hovering decides what the click will hit, so both are needed. The pointer stays on the button
  // afterwards, which matters to a test that draws next.
  void clickButton(const TPoint& at) {
    box.hover(at);
    box.click();
  }
  std::vector<std::string> drawnLines() {
    // The font collects lines over all draws; clearing first means that only the lines of this one
    // draw are returned.
    font.drawn.clear();
    box.draw();
    return font.drawn;
  }

  // The middles of the two 20 x 20 buttons placed at (300, 300) and (300, 340).
  const TPoint upButton{310, 310};
  const TPoint downButton{310, 350};
  TDataHandle talk;
};

TEST_F(DialogScrollTest, ScrollingMovesTheLinesByOneLineAndItsSpace) {
  EXPECT_FALSE(box.canScrollUp());
  EXPECT_TRUE(box.canScrollDown());
  EXPECT_EQ(drawnLines(), (std::vector<std::string>{"Dim one@100,300", "Dim two@100,325"}));

  clickButton(downButton);
  clickButton(downButton);
  // Each click moves the lines up by 25 pixels. After two clicks the third and fourth choices fill
  // the area, so nothing is left below and only scrolling up remains possible.
  EXPECT_EQ(box.getFirstShownLine(), 2);
  EXPECT_TRUE(box.canScrollUp());
  EXPECT_FALSE(box.canScrollDown());
  clickButton(upButton);
  EXPECT_EQ(box.getFirstShownLine(), 1);
  EXPECT_EQ(rectText(box.getLineRects()[1]), "100,300,130,320");
  // A line scrolled out keeps its rectangle, now above the area: 300 - 25 = 275. Reading a
  // rectangle therefore does not tell whether the line is shown.
  EXPECT_EQ(rectText(box.getLineRects()[0]), "100,275,130,295");
  // Moves the pointer off the up button, so that neither a button nor a line is hovered while the
  // lines are drawn.
  box.hover(TPoint(0, 0));
  EXPECT_EQ(drawnLines(), (std::vector<std::string>{"Dim two@100,300", "Dim three@100,325"}));
  // A scroll click chooses nothing.
  EXPECT_TRUE(gRunningActions.empty());
  EXPECT_TRUE(box.isOpen());
}

TEST_F(DialogScrollTest, AButtonCountsOnlyWhileItCanScroll) {
  // The first line is at the top, so the up button cannot scroll. It is neither hovered nor
  // clickable, though the pointer lies right on it.
  box.hover(upButton);
  EXPECT_FALSE(box.isScrollUpHovered());
  clickButton(upButton);
  EXPECT_EQ(box.getFirstShownLine(), 0);
  box.hover(downButton);
  EXPECT_TRUE(box.isScrollDownHovered());
  // Drops the calls recorded so far, so the count below belongs to this draw alone. The lines do
  // not add to it, because the fixed font only notes them and never reaches the device.
  env.device().clearCalls();
  box.draw();
  // The background has no picture; the active down button is drawn.
  EXPECT_EQ(env.device().countOf("drawSprite"), 1);
}

TEST_F(DialogScrollTest, AButtonCutFromASheetIsHitWhereItIsDrawnNotWhereTheCutLiesInTheSheet) {
  // The down button is the sheet's lower right quarter, shown at its place.
  const std::string sheet = picture("buttons.png", 40, 60, 0x000000, 0xFFFFFF);
  for (const bool mirrored : {false, true}) {
    TNamedSprite down = wholePicture(sheet, 40, 60, TPoint(300, 340));
    // The cut starts at (20, 40) in the sheet, while the button is placed at (300, 340). Both
    // drawing and hitting must use the place alone, mirrored or not.
    down.setRect(TRect(20, 40, 39, 59));
    down.setMirrored(mirrored);
    heroRecord.setNamedSprite(kElemPersonDialogActiveScrollDown, down);
    heroRecord.setNamedSprite(kElemPersonDialogInActiveScrollDown, down);
    // The box is closed and opened again so that it works with the pictures just set for this
    // round.
    box.close();
    box.open(talk);
    env.device().clearCalls();
    box.draw();
    const std::vector<TRecordedCall> draws = env.device().callsNamed("drawSprite");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(rectText(draws[0].destination), "300,340,319,359") << "mirrored " << mirrored;
    // The first and the last pixel of the drawn button, so the hit area includes both corners.
    for (const TPoint& on : {TPoint(300, 340), TPoint(319, 359)}) {
      box.hover(on);
      EXPECT_TRUE(box.isScrollDownHovered()) << on.x << "," << on.y << " mirrored " << mirrored;
    }
    // The first two points lie one pixel right of the button and one pixel below it. The third
    // would be hit if the cut's position in the sheet were added to the place: 300 + 20 and 340 +
    // 40 give 320,380 to 339,399, with (330, 390) inside.
    for (const TPoint& off : {TPoint(320, 350), TPoint(310, 360), TPoint(330, 390)}) {
      box.hover(off);
      EXPECT_FALSE(box.isScrollDownHovered()) << off.x << "," << off.y << " mirrored " << mirrored;
    }
  }
}

TEST_F(DialogBoxTest, TheLineUnderTheMouseIsDrawnInTheActiveFont) {
  heroRecord.setRect(kElemPersonDialogArea, TRect(100, 300, 299, 359));
  const TDataHandle talk = dialog("Talk");
  for (const char* wording : {"one", "two", "three"}) choice(talk, wording);
  box.open(talk);
  // The line "two" has the rectangle 100,325,130,345. Its lower corners (100, 345) and (130, 345)
  // both count, so the edges belong to the line. The third line starts at 350 inside the area but
  // would end at 370, beyond 359; it is not shown and cannot be lit.
  struct TCase {
    TPoint at;
    int line;
  } cases[] = {
      {TPoint(110, 310), 0}, {TPoint(100, 345), 1}, {TPoint(130, 345), 1},
      // Between two lines, beside a line, and on the third line, which
      // reaches below the area.
      {TPoint(110, 322), -1}, {TPoint(140, 310), -1}, {TPoint(110, 352), -1},
      // Outside the area.
      {TPoint(110, 380), -1},
  };
  for (const TCase& c : cases) {
    // Each hover replaces the result of the one before, so a miss takes the highlight away again.
    box.hover(c.at);
    EXPECT_EQ(box.getHighlighted(), c.line) << c.at.x << "," << c.at.y;
    EXPECT_EQ(box.hasHighlight(), c.line != -1);
  }
  box.hover(TPoint(110, 345));
  font.drawn.clear();
  box.draw();
  EXPECT_EQ(font.drawn, (std::vector<std::string>{"Dim one@100,300", "Bright two@100,325"}));
}

TEST_F(DialogScrollTest, AHoveredButtonLeavesEveryLineInactive) {
  // The down button lies over the second line's row, right of the text.
  heroRecord.setNamedSprite(kElemPersonDialogActiveScrollDown,
                            wholePicture(picture("wide.png", 200, 20, 0, 0), 200, 20, TPoint(100, 325)));
  // Only the active picture was moved over the line; the inactive one still lies at (300, 340).
  // The hover below nevertheless finds the button, so the active picture decides where it is hit.
  box.open(talk);
  box.hover(TPoint(110, 330));
  EXPECT_TRUE(box.isScrollDownHovered());
  // The line under the pointer is still reported as highlighted. The button takes precedence only
  // in drawing and clicking, so code that reads the highlight must check the buttons as well.
  EXPECT_EQ(box.getHighlighted(), 1);
  EXPECT_EQ(drawnLines(), (std::vector<std::string>{"Dim one@100,300", "Dim two@100,325"}));
  // The click scrolls; it chooses nothing.
  box.click();
  EXPECT_EQ(box.getFirstShownLine(), 1);
  EXPECT_TRUE(gRunningActions.empty());
}

// The script that runs is a new action: the spoken line and the answer, each with its speaker,
// then the parts of the choice's own action, then the part that leads on. "Bye" is still
// available, so that last part opens the same Dialog again.
TEST_F(DialogBoxTest, AChoiceStartsACopyOfItsActionFramedByWhatIsSaid) {
  const TDataHandle talk = dialog("Talk");
  const TDataHandle part = choice(talk, "Who are you?");
  choice(talk, "Bye");
  text(part, kElemDialogPartAnswerText, "Your friend.");
  part.setBool(kElemDialogPartRemove, true);
  const TDataHandle own = part.getLink(kElemDialogPartAction);
  // Taken before the click and compared afterwards, because the framing parts must be added to the
  // copy and never to the choice's own action, which would otherwise grow each time it is chosen.
  const std::vector<std::string> before = script(own);
  const int actions = controller->getAdventure().getObjectCount(table::kActions);

  box.open(talk);
  clickLine(box, 0);
  EXPECT_FALSE(box.isOpen());
  // A choice marked for removal becomes unavailable at the click itself, before any part of its
  // script has run.
  EXPECT_FALSE(part.getBool(kElemDialogPartAvailable));
  TRunningAction* running = onlyRunning();
  ASSERT_NE(running, nullptr);
  const TDataHandle copy = running->getAction();
  EXPECT_FALSE(copy == own);
  // The copy belongs to no part, so it is not found among the Dialog's own data and has to be
  // freed when it has run.
  EXPECT_TRUE(copy.getParent().isEmpty());
  EXPECT_TRUE(isChoiceCopy(copy));
  EXPECT_EQ(script(copy), (std::vector<std::string>{"23 Who are you?/Hero", "23 Your friend./Friend", "70", "13 Talk"}));
  EXPECT_EQ(script(own), before);
  EXPECT_EQ(controller->getAdventure().getObjectCount(table::kActions), actions + 1);
}

TEST_F(DialogBoxTest, ChoicesWithoutSpeakersOrActions) {
  const TDataHandle talk = dialog("Talk");
  const TDataHandle silent = choice(talk, "Silent");
  // The alternative text is asked for but was never created, so nothing is spoken and the script
  // begins with the action's own part.
  silent.setBool(kElemDialogPartUseAltText, true);
  const TDataHandle idle = choice(talk, "Idle");
  // Deletes the action itself, leaving the part without one. Clicking such a choice closes the box
  // and starts no script at all, not even one that reopens the Dialog.
  idle.getLinkTarget(kElemDialogPartAction).deleteObject();
  // A Dialog of nobody: no partner answers.
  const TDataHandle loose = create(table::kDialogs, TDataHandle(), -1, "Loose");
  const TDataHandle asked = choice(loose, "Hm?");
  text(asked, kElemDialogPartAnswerText, "Hm.");

  // The alternative text is spoken, and there is none.
  box.open(talk);
  clickLine(box, 0);
  ASSERT_NE(onlyRunning(), nullptr);
  EXPECT_EQ(script(onlyRunning()->getAction()), (std::vector<std::string>{"70", "13 Talk"}));
  resetRunningActionsForTests();
  // The constructor's setting is repeated after the reset, so the next click begins from the same
  // state as the first.
  setActionGame(controller.get());

  box.open(talk);
  clickLine(box, 1);
  EXPECT_FALSE(box.isOpen());
  EXPECT_TRUE(gRunningActions.empty());

  box.open(loose);
  clickLine(box, 0);
  ASSERT_NE(onlyRunning(), nullptr);
  // Without a partner the answer has no speaker, and it comes after the action's own parts. With a
  // partner it comes before them.
  EXPECT_EQ(script(onlyRunning()->getAction()), (std::vector<std::string>{"23 Hm?/Hero", "70", "23 Hm.", "13 Loose"}));
}

TEST_F(DialogBoxTest, TheScriptEndsByWhereTheChoiceLeads) {
  // What the chosen Dialog keeps besides the chosen part.
  enum TOthers { kNone, kShown, kHiddenByItsCondition };
  // A next Dialog wins over the return value. Otherwise 0 stays, 1 goes back to the enclosing
  // Dialog, and 2 or an unlisted value such as 7 ends. Staying needs another available choice,
  // even a hidden one; if there is none, the script goes back, and if nothing is available above
  // either, it ends with command 14. An action that opens a Dialog itself gets no end part.
  struct TCase {
    const char* name;
    int goBack;
    bool next;             // a next Dialog with a choice
    TOthers others;        // the chosen Dialog's other choice
    bool enclosingLeft;    // the enclosing Dialog has a choice
    bool ownStartsDialog;  // the action opens a Dialog itself
    std::vector<std::string> end;
  } cases[] = {
      {"next", 2, true, kShown, true, false, {"13 Next"}},
      {"stay", 0, false, kShown, true, false, {"13 Inner"}},
      {"stay, none left", 0, false, kNone, true, false, {"13 Outer"}},
      // The choice's action may reveal the hidden one: whether the Dialog
      // shows a choice is judged when it reopens.
      {"stay, the other one hidden", 0, false, kHiddenByItsCondition, true, false, {"13 Inner"}},
      {"stay, the other one hidden, nothing above", 0, false, kHiddenByItsCondition, false, false, {"13 Inner"}},
      {"stay, nothing anywhere", 0, false, kNone, false, false, {"14 Inner"}},
      {"back", 1, false, kShown, true, false, {"13 Outer"}},
      {"back, nothing above", 1, false, kShown, false, false, {"14 Inner"}},
      {"end", 2, false, kShown, true, false, {"14 Inner"}},
      {"end, own dialog", 2, false, kShown, true, true, {"13 Elsewhere"}},
      {"odd return", 7, false, kShown, true, false, {"14 Inner"}},
  };
  const TDataHandle never = variable("Never", false);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TDataHandle outer = dialog("Outer");
    const TDataHandle opener = choice(outer, "Tell me more");
    if (!c.enclosingLeft) opener.setBool(kElemDialogPartAvailable, false);
    // The inner Dialog hangs below a choice of the outer one. That chain of owners is what makes
    // the outer Dialog the enclosing one when the script goes back.
    const TDataHandle inner = create(table::kDialogs, opener, kElemDialogPartNextDialog, "Inner");
    const TDataHandle part = choice(inner, "Chosen");
    // The chosen part is unavailable once clicked, so with no others the inner Dialog has nothing
    // left to offer.
    part.setBool(kElemDialogPartRemove, true);
    part.setInt(kElemDialogPartReturn, c.goBack);
    if (c.others != kNone) {
      const TDataHandle other = choice(inner, "Other");
      if (c.others == kHiddenByItsCondition) {
        other.setLink(kElemDialogPartCondition, never);
        other.setBool(kElemDialogPartConditionValue, true);
      }
    }
    if (c.next) {
      const TDataHandle next = create(table::kDialogs, part, kElemDialogPartNextDialog, "Next");
      choice(next, "Onwards");
    }
    const TDataHandle own = part.getLink(kElemDialogPartAction);
    if (c.ownStartsDialog) ownPart(own, 13, dialog("Elsewhere"));

    resetRunningActionsForTests();
    setActionGame(controller.get());
    box.open(inner);
    clickLine(box, 0);
    ASSERT_NE(onlyRunning(), nullptr);
    std::vector<std::string> parts = script(onlyRunning()->getAction());
    // Every case starts with the spoken line and the action's own part; only what follows depends
    // on where the choice leads.
    std::vector<std::string> expected = {"23 Chosen/Hero", "70"};
    expected.insert(expected.end(), c.end.begin(), c.end.end());
    EXPECT_EQ(parts, expected);
    outer.deleteObject();
  }
}

// The last shown choice taken, with another one hidden by its condition.
TEST_F(DialogBoxTest, AConversationReopensWithTheChoiceItsLastShownChoiceRevealedOrElseGoesBackOrEnds) {
  // Every script here ends by reopening "Talk", because the hidden choice is still available when
  // the script is made. Only the reopening finds out whether it can be shown. If not, the
  // controller opens the enclosing Dialog when there is one and otherwise ends the conversation.
  struct TCase {
    const char* name;
    bool actionReveals;  // the taken choice's action sets the hidden one's condition
    bool enclosing;      // the conversation lies inside another one
    std::vector<std::string> shown;  // none: the conversation ended
  } cases[] = {
      {"still hidden", false, false, {}},
      {"revealed", true, false, {"The secret?"}},
      {"revealed, inside another", true, true, {"The secret?"}},
      {"still hidden, inside another", false, true, {"Tell me more"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TDataHandle outer = dialog("Outer");
    const TDataHandle opener = choice(outer, "Tell me more");
    const TDataHandle talk =
        c.enclosing ? create(table::kDialogs, opener, kElemDialogPartNextDialog, "Talk") : dialog("Talk");
    const TDataHandle ask = choice(talk, "Who are you?");
    ask.setBool(kElemDialogPartRemove, true);
    const TDataHandle known = variable("Known", false);
    if (c.actionReveals) ownPart(ask.getLink(kElemDialogPartAction), 1, known);
    const TDataHandle secret = choice(talk, "The secret?");
    secret.setLink(kElemDialogPartCondition, known);
    secret.setBool(kElemDialogPartConditionValue, true);

    // The controller's box is used because the script's last part reopens the Dialog there, not in
    // the fixture's separate box.
    TDialogBox& shown = controller->getDialogBox();
    controller->startDialog(talk);
    ASSERT_EQ(shownTexts(shown), (std::vector<std::string>{"Who are you?"}));
    clickLine(shown, 0);
    // Runs the script to its end, including the part that reopens the Dialog, so the checks below
    // see the outcome of that reopening.
    finishActions();
    // The player is never left before an empty box that takes every click.
    EXPECT_EQ(shown.isOpen(), !c.shown.empty());
    EXPECT_EQ(controller->getCurrentDialog().isEmpty(), c.shown.empty());
    if (!c.shown.empty()) {
      EXPECT_EQ(shownTexts(shown), c.shown);
    }
    EXPECT_TRUE(gRunningActions.empty());
    // The conversation is ended before its Dialogs are deleted, so the controller does not keep a
    // deleted one as current for the next case.
    controller->endDialog();
    outer.deleteObject();
    talk.deleteObject();
    known.deleteObject();
  }
}

TEST_F(DialogBoxTest, AConversationRunsThroughTwoLevelsAndItsCopiesGo) {
  const TDataHandle outer = dialog("Outer");
  const TDataHandle opener = choice(outer, "Tell me more");
  const TDataHandle answer = text(opener, kElemDialogPartAnswerText, "Ask away.");
  const TDataHandle inner = create(table::kDialogs, opener, kElemDialogPartNextDialog, "Inner");
  const TDataHandle last = choice(inner, "Enough");
  // The return value 1 leads back to the outer Dialog. There "Tell me more" was not marked for
  // removal, so it is offered a second time.
  last.setInt(kElemDialogPartReturn, 1);
  last.setBool(kElemDialogPartRemove, true);
  const TDataHandle leave = choice(outer, "Goodbye");
  leave.setInt(kElemDialogPartReturn, 2);
  // Counted before any click. The same numbers after each level show that the copies and their
  // parts are freed and do not pile up during a long conversation.
  const int actions = controller->getAdventure().getObjectCount(table::kActions);
  const int parts = controller->getAdventure().getObjectCount(table::kActionParts);

  TDialogBox& shown = controller->getDialogBox();
  controller->startDialog(outer);
  EXPECT_EQ(controller->getCurrentDialog(), outer);
  clickLine(shown, 0);
  // The click closes the box at once; only the last part of the script opens the next level.
  EXPECT_FALSE(shown.isOpen());
  finishActions();
  // The copy ran: the next level is open, and the copy is gone.
  EXPECT_EQ(controller->getCurrentDialog(), inner);
  EXPECT_EQ(shownTexts(shown), (std::vector<std::string>{"Enough"}));
  EXPECT_EQ(liveChoiceCopyCount(), 0);
  EXPECT_EQ(controller->getAdventure().getObjectCount(table::kActions), actions);
  EXPECT_EQ(controller->getAdventure().getObjectCount(table::kActionParts), parts);
  // The copy's parts only link to the answer text, so freeing the copy must leave the text in
  // place for the next time the choice is taken.
  EXPECT_EQ(getLanguageText(answer), "Ask away.");

  clickLine(shown, 0);
  finishActions();
  EXPECT_EQ(controller->getCurrentDialog(), outer);
  EXPECT_EQ(shownTexts(shown), (std::vector<std::string>{"Tell me more", "Goodbye"}));
  clickLine(shown, 1);
  finishActions();
  EXPECT_TRUE(controller->getCurrentDialog().isEmpty());
  EXPECT_TRUE(gRunningActions.empty());
  EXPECT_EQ(controller->getAdventure().getObjectCount(table::kActions), actions);
  EXPECT_EQ(controller->getAdventure().getObjectCount(table::kActionParts), parts);
}

TEST_F(DialogBoxTest, ASaveGameKeepsTheRunningChoiceOnItsPartAndALoadMakesItAgain) {
  TQuillardenAdventure& game = controller->getAdventure();
  const TDataHandle talk = dialog("Talk");
  const TDataHandle part = choice(talk, "Wait here");
  part.setBool(kElemDialogPartRemove, true);
  choice(talk, "Other");
  // The choice's action waits a second.
  ownPart(part.getLink(kElemDialogPartAction), 30, TDataHandle(), 1000);
  const int actions = game.getObjectCount(table::kActions);

  box.open(talk);
  clickLine(box, 0);
  finishActions();
  ASSERT_NE(onlyRunning(), nullptr);
  const TDataHandle copy = onlyRunning()->getAction();
  // Noted as text now, because the copy will be gone by the time the restored script is compared
  // with it.
  const std::vector<std::string> chosenScript = script(copy);
  // The script is the spoken line at index 0, the harmless part at 1, the wait at 2 and the
  // reopening at 3. The action stands at its wait, so it resumes there.
  ASSERT_EQ(onlyRunning()->getResumeIndex(), 2);
  env.advance(400);

  saveAllActions();
  TDataList saves;
  game.getObjects(table::kActionsSave, saves, false);
  ASSERT_EQ(saves.size(), 1u);
  // The save names the choice's part, not the copy. The copy is a temporary object, so a load
  // builds it again from the part and continues at the saved index.
  EXPECT_EQ(saves.at(0).getLink(kXMLSavedObject), part);
  EXPECT_EQ(saves.at(0).getInt(kElemActionContinuePart), 2);
  ASSERT_TRUE(game.saveSavegameFile(folder.file("save.xml"), TFilePath(), ""));
  game.clearSavegameData();

  // The game goes on: the choice comes back; then the save is loaded.
  part.setBool(kElemDialogPartAvailable, true);
  env.advance(1000);
  finishActions();
  // The wait is over after 1400 of its 1000 milliseconds, the script has ended, and the freed copy
  // leaves its handles empty.
  EXPECT_TRUE(copy.isEmpty());
  controller->endDialog();
  LogCapture log;
  ASSERT_TRUE(game.loadSavegame(folder.file("save.xml"), TFilePath(), nullptr, "", false)) << log.all();
  // The saved actions are read from the loaded save data, so that data may be cleared only
  // afterwards.
  restoreActions();
  game.clearSavegameData();
  EXPECT_FALSE(part.getBool(kElemDialogPartAvailable));

  ASSERT_NE(onlyRunning(), nullptr);
  TRunningAction* restored = onlyRunning();
  EXPECT_TRUE(isChoiceCopy(restored->getAction()));
  EXPECT_EQ(script(restored->getAction()), chosenScript);
  EXPECT_EQ(restored->getResumeIndex(), 2);
  EXPECT_EQ(restored->getTimer().elapsed(), 400);
  // The rest of the wait, then the conversation goes on and the copy goes.
  env.advance(601);
  finishActions();
  EXPECT_EQ(controller->getCurrentDialog(), talk);
  EXPECT_EQ(shownTexts(controller->getDialogBox()), (std::vector<std::string>{"Other"}));
  EXPECT_TRUE(gRunningActions.empty());
  EXPECT_EQ(liveChoiceCopyCount(), 0);
  EXPECT_EQ(game.getObjectCount(table::kActions), actions);
}

TEST_F(DialogBoxTest, ALoadFreesTheChoiceCopiesThatRanBefore) {
  const TDataHandle talk = dialog("Talk");
  const TDataHandle part = choice(talk, "Wait here");
  // The wait keeps the script running, so the load meets an action in the middle of its work.
  ownPart(part.getLink(kElemDialogPartAction), 30, TDataHandle(), 1000);
  const int actions = controller->getAdventure().getObjectCount(table::kActions);
  box.open(talk);
  clickLine(box, 0);
  finishActions();
  const TDataHandle copy = onlyRunning()->getAction();

  // A save game without running actions.
  restoreActions();
  // The checks follow the purge, which belongs to the sequence: after both calls the interrupted
  // action has left the list and its copy is freed, although its script never reached its end.
  purgeFinishedActions();
  EXPECT_TRUE(gRunningActions.empty());
  EXPECT_TRUE(copy.isEmpty());
  EXPECT_EQ(controller->getAdventure().getObjectCount(table::kActions), actions);
  EXPECT_EQ(liveChoiceCopyCount(), 0);
}

TEST_F(DialogBoxTest, ASkippedCutsceneOfAChoiceTakesItsCopyAlong) {
  const TDataHandle talk = dialog("Talk");
  const TDataHandle part = choice(talk, "Show me");
  const TDataHandle own = part.getLink(kElemDialogPartAction);
  ownPart(own, 67, TDataHandle());
  // The long wait after the cutscene's beginning keeps the action running until it is skipped.
  ownPart(own, 30, TDataHandle(), 5000);
  const int actions = controller->getAdventure().getObjectCount(table::kActions);
  box.open(talk);
  clickLine(box, 0);
  finishActions();
  ASSERT_NE(onlyRunning(), nullptr);
  const TDataHandle copy = onlyRunning()->getAction();
  // As the cutscene's beginning notes it.
  gCutsceneActionKey = copy.getKey();

  skipCutscene();
  EXPECT_TRUE(gRunningActions.empty());
  EXPECT_TRUE(copy.isEmpty());
  EXPECT_EQ(controller->getAdventure().getObjectCount(table::kActions), actions);
}

TEST_F(DialogBoxTest, ADialogOfFiveHundredChoicesShowsWhatFitsAndWarnsOnce) {
  const TDataHandle crowd = dialog("Crowd");
  for (int i = 0; i < 500; ++i) {
    // These parts have a text but no action, which is enough for a choice to be shown.
    const TDataHandle part = create(table::kDialogParts, crowd, kElemDialogDialogParts, "");
    text(part, kElemDialogPartText, "c" + std::to_string(i));
  }
  LogCapture log;
  box.open(crowd);
  // Opening judges the choices and drawing only repeats the result: three draws note the same four
  // lines each and add no further warning.
  for (int i = 0; i < 3; ++i) box.draw();
  // Choices beyond the limit are dropped when the box opens, so they cannot be reached by
  // scrolling either. Four lines take 4 x 20 + 3 x 5 = 95 of the area's 100 pixels; a fifth would
  // end at 120.
  EXPECT_EQ(box.getShownParts().size(), static_cast<size_t>(TDialogBox::kMaxChoices));
  // The area of 100 pixels holds four lines of 20 with 5 between.
  EXPECT_EQ(font.drawn, (std::vector<std::string>{"Dim c0@100,300", "Dim c1@100,325", "Dim c2@100,350",
                                                  "Dim c3@100,375", "Dim c0@100,300", "Dim c1@100,325",
                                                  "Dim c2@100,350", "Dim c3@100,375", "Dim c0@100,300",
                                                  "Dim c1@100,325", "Dim c2@100,350", "Dim c3@100,375"}));
  int warnings = 0;
  // Adds 1 for each message that mentions a Dialog, so a different warning about Dialogs would
  // also break the count.
  for (const std::string& message : log.messages()) warnings += message.find("Dialog") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(log.contains("WARNING: Dialog 'Crowd' offers 500 choices; only the first 256 are shown\n"));
  EXPECT_TRUE(box.canScrollDown());
}

// Texts as bars of the font's colour, one picture per font: the bar covers
// what the fixed font measures.
class TBarFont : public TFixedFont {
 public:
  TBarFont(const std::string& brightFile, const std::string& dimFile) : mBright(brightFile), mDim(dimFile) {}
  // Any font other than "Bright" gives the dim bar. The name is not passed to the base class and
  // nothing is noted in its list; the result is read from the pixels instead.
  void selectFont(const TDataHandle& font) override { mUseBright = font.getName() == "Bright"; }
  void drawText(const std::string& text, int x, int y, float alpha) override {
    int width = 0;
    int height = 0;
    measureText(text, width, height);
    // The picture has one flat colour, so a bar of the text's measured size has that colour in
    // every pixel and can be compared exactly.
    TSprite bar(wholePicture(mUseBright ? mBright : mDim, width, height, TPoint(x, y)));
    bar.draw(alpha, kNoTint);
  }

 private:
  std::string mBright;
  std::string mDim;
  bool mUseBright = false;
};

// The OpenGL device in a real window in place of the recording one.
class TOpenGLInPlace {
 public:
  // Remembers the recording device that was in use, so that the destructor can put it back for the
  // rest of the test's cleanup.
  TOpenGLInPlace() : mRecording(gGraphicsDevice) {}
  // The device is cleaned up while its window still exists, and the window goes before video is
  // stopped. The global pointer is put back before the device member is destroyed. Texture pages
  // and the view are reset so that nothing made with this device is used with the recording one.
  ~TOpenGLInPlace() {
    device.cleanup();
    gGraphicsDevice = mRecording;
    resetTexturePagesForTests();
    resetCurrentViewForTests();
    // The window stays null if opening failed before one was made.
    if (window) platform::destroyWindow(window);
    platform::stopVideo();
  }
  bool open() {
    // The global pointer is switched first, so whatever opening the window does through it already
    // reaches this device.
    gGraphicsDevice = &device;
    return openDeviceWindow(device, 640, 480, 640, 480, window);
  }

  TGraphicsOpenGL device;
  platform::WindowHandle window = nullptr;

 private:
  TGraphics* mRecording;
};

TEST_F(DialogBoxTest, AnOpenConversationIsDrawnByTheOpenGLDevice) {
  // A machine without a display skips the test, unless the environment variable demands one; then
  // the missing display is a failure and cannot go unnoticed. Once started, video is stopped by
  // the destructor of the object that holds the device.
  if (!platform::startVideo()) {
    if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
    GTEST_SKIP() << "no display";
  }
  constexpr uint32_t kPanel = 0x203080, kBright = 0xF0F0F0, kDim = 0x808080;
  const std::string panel = picture("panel.png", 640, 120, kPanel, kPanel);
  TBarFont bars(picture("bright.png", 200, 20, kBright, kBright), picture("dim.png", 200, 20, kDim, kDim));
  heroRecord.setNamedSprite(kElemPersonDialogSprite, wholePicture(panel, 640, 120, TPoint(0, 360)));
  heroRecord.setRect(kElemPersonDialogArea, TRect(10, 370, 629, 469));
  const TDataHandle talk = dialog("Talk");
  for (const char* wording : {"one", "two", "three"}) choice(talk, wording);

  TOpenGLInPlace gl;
  ASSERT_TRUE(gl.open());
  std::vector<uint32_t> shown;
  {
    // The box and the snapshot live only in this block, so they are gone before the device is
    // cleaned up. Just the copied pixels are kept for the comparison.
    TDialogBox onScreen;
    onScreen.setGame(controller.get());
    onScreen.setFont(&bars);
    onScreen.open(talk);
    // The second line starts at 370 + 25 = 395 and is 20 high, so y = 400 lies on it.
    onScreen.hover(TPoint(20, 400));
    ASSERT_EQ(onScreen.getHighlighted(), 1);
    ASSERT_TRUE(gl.device.beginScene());
    onScreen.draw();
    ASSERT_TRUE(gl.device.endScene());
    gl.device.makeSnapshot();
    TSprite snapshot;
    gl.device.getSnapshot(snapshot);
    // Collected row by row, so the pixel at (x, y) has the index y * 640 + x. The mask drops the
    // alpha, because only the colours are compared.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) shown.push_back(argbAt(snapshot.getImageBuffer(), x, y) & 0xFFFFFF);
  }
  // The panel below, the lines on it 5 pixels apart, the second one lit.
  std::vector<uint32_t> expected(640 * 480, 0);
  // Both edges are filled, so a bar of 30 x 20 at (10, 370) is given as 10,370,39,389. A later
  // fill covers an earlier one, which is why the panel comes first.
  auto fill = [&expected](const TRect& r, uint32_t colour) {
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) expected[static_cast<size_t>(y) * 640 + x] = colour;
  };
  fill(TRect(0, 360, 639, 479), kPanel);
  fill(TRect(10, 370, 39, 389), kDim);
  fill(TRect(10, 395, 39, 414), kBright);
  // "three" has five characters and so a bar of 50 pixels, 10 to 59; the other two words have
  // three characters and 30 pixels.
  fill(TRect(10, 420, 59, 439), kDim);
  // Differences are counted, so a wrong picture gives one failure with a number and not one for
  // each of 307200 pixels.
  int wrong = 0;
  for (size_t i = 0; i < expected.size(); ++i) wrong += shown[i] != expected[i];
  EXPECT_EQ(wrong, 0);
  // The top left pixels of the lit and the first line are checked by name, so a failure shows
  // which colour was drawn there.
  EXPECT_EQ(shown[395 * 640 + 10], kBright);
  EXPECT_EQ(shown[370 * 640 + 10], kDim);
}

}  // namespace
