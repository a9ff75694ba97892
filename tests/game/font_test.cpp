// Bitmap fonts: which rectangle each character shows, measuring lines,
// where the pen draws each letter, and the font list's selections.
#include "player/game/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/font_list.h"
#include "player/game/table_ids.h"
#include "player/graphics/current_view.h"
#include "tests/game/font_fixture.h"
#include "tests/game/game_document.h"
#include "tests/game/game_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

// Starts the recording device at 640 x 480 and points the global view at the whole window, so the
// coordinates expected below are plain window pixels. The helpers create font records in the
// document; each test turns them into TFont objects itself.
class FontTest : public testing::Test {
 protected:
  FontTest() {
    env.device().initialize(640, 480, false, nullptr, nullptr, nullptr);
    gCurrentView = wholeWindowView(640, 480);
  }
  // The view is a global that outlives the fixture. Without the reset the next test would start
  // with this one's view.
  ~FontTest() override { resetCurrentViewForTests(); }

  // Sets no sprite. That is enough for measuring; a test that draws with such a record has to set
  // the sprite first.
  TDataHandle font(const std::vector<TRect>& letters, const std::string& alphabet, int letterSpacing = 2,
                   int lineSpacing = 3) {
    const TDataHandle made = document.create(table::kFonts, document.getRoot(), kElemFontLinks);
    made.setRectList(kElemFontLetters, letters);
    made.setString(kElemFontAlphabet, alphabet);
    made.setInt(kElemFontLetterSpacing, letterSpacing);
    made.setInt(kElemVerticalLetterSpacing, lineSpacing);
    return made;
  }
  // "ab" 5 and 7 wide, 10 high, letter spacing 2, line spacing 3.
  TDataHandle narrowFont() { return font({TRect(0, 0, 4, 9), TRect(5, 0, 11, 9)}, "ab"); }
  // The letters of a picture of 8 letters 6 x 10 ("abcdefgh").
  TDataHandle pictureFont(int letterSpacing) {
    // The count 8 and the cell size 6 x 10 must agree with the alphabet and sizes given to
    // shapeFont below, or the rectangles would not match the painted letters.
    const std::string file = folder.file("letters.png");
    EXPECT_TRUE(writeFontPicture(file, 8, 6, 10, 0x802020));
    const TDataHandle made = document.create(table::kFonts, document.getRoot(), kElemFontLinks);
    shapeFont(made, "abcdefgh", 6, 10, letterSpacing, 4, file);
    return made;
  }
  // Each drawn letter as "source -> destination".
  std::vector<std::string> drawn() {
    // The device's call log keeps growing, so the result covers every drawSprite since the start
    // or the last clearCalls. A test that wants just its second text clears the log in between.
    std::vector<std::string> out;
    for (const TRecordedCall& call : env.device().callsNamed("drawSprite")) {
      out.push_back(describeRect(call.source) + " -> " + describeRect(call.destination));
    }
    return out;
  }

  // Members are built in this order and destroyed in reverse, so the environment is there before
  // the document and the folder and outlasts both.
  GameTestEnvironment env;
  TGameTestDocument document;
  TempFolder folder;
};

// Character i of the alphabet belongs to rectangle i, and whichever list is longer has its surplus
// ignored. In "aba" the third pair replaces the first, so 'a' ends with r2.
TEST_F(FontTest, EachCharacterOfTheAlphabetTakesTheRectangleAtItsPlace) {
  const TRect r0(0, 0, 4, 9), r1(5, 0, 11, 9), r2(12, 0, 20, 9), r3(21, 0, 23, 9), r4(24, 0, 29, 9);
  // What getGlyph gives for a character without a rectangle.
  const TRect none(-1, -1, -1, -1);
  struct Case {
    const char* what;
    std::string alphabet;
    std::vector<TRect> letters;
    std::vector<std::pair<unsigned char, TRect>> glyphs;
  } cases[] = {
      {"three rectangles for two letters: the third is ignored", "ab", {r0, r1, r2}, {{'a', r0}, {'b', r1}, {'c', none}}},
      {"five letters, two rectangles: the first two", "abcde", {r0, r1}, {{'a', r0}, {'b', r1}, {'c', none}, {'e', none}}},
      {"a letter twice takes its last rectangle", "aba", {r0, r1, r2}, {{'a', r2}, {'b', r1}}},
      {"codes above 127 are their own letters", "\xE4\xF6", {r0, r1}, {{0xE4, r0}, {0xF6, r1}, {'a', none}}},
      {"the space keeps its rectangle", " a", {r3, r4}, {{' ', r3}, {'a', r4}}},
      {"no rectangles: nothing defined", "abc", {}, {{'a', none}}},
  };
  for (const Case& c : cases) {
    const TFont made(font(c.letters, c.alphabet));
    for (const auto& [code, rect] : c.glyphs) {
      EXPECT_EQ(made.getGlyph(code), rect) << c.what << ": code " << int{code};
      if (code == ' ') continue;  // below
      // The undefined rectangle needs its own case: right - left + 1 would make it -1 + 1 + 1 = 1
      // wide, while 0 is expected. For r1 the formula gives 11 - 5 + 1 = 7.
      EXPECT_EQ(made.getWidth(code), rect == none ? 0 : rect.right - rect.left + 1) << c.what << ": code " << int{code};
    }
  }
  // Whatever the space's own rectangle, it advances like "a".
  const TFont spaced(font({r3, r4}, " a"));
  // The space's own rectangle r3 is 3 wide (21 to 23), yet the width is the 6 of r4 (24 to 29).
  // charWidth adds the letter spacing: 6 + 2 = 8.
  EXPECT_EQ(spaced.getWidth(' '), 6);
  EXPECT_EQ(spaced.charWidth(' '), 8);
  EXPECT_EQ(TFont(font({}, "abc")).getLineHeight(), 0);
}

TEST_F(FontTest, LettersWiderAndTallerThan127PixelsKeepTheirSize) {
  // 200, 130 and 150 do not fit a signed byte, so a size narrowed to one anywhere on the way would
  // come out wrong here.
  const TFont big(font({TRect(0, 0, 199, 149), TRect(200, 0, 329, 149)}, "ab", 2, 3));
  EXPECT_EQ(big.getWidth('a'), 200);
  EXPECT_EQ(big.getWidth('b'), 130);
  EXPECT_EQ(big.getLineHeight(), 150);
  int width = 0;
  int height = 0;
  big.measureText("ab\na", width, height);
  // The first line is the wider one: 200 + 2 + 130 + 2 = 334. Two lines with one spacing between
  // them are 150 + 3 + 150 = 303 high.
  EXPECT_EQ(width, 334);
  EXPECT_EQ(height, 303);
}

// Each letter counts its width plus the spacing of 2, the last one too: "ab" is 5 + 2 + 7 + 2 =
// 16. n lines are n * 10 + (n - 1) * 3 high, so 23 for two and 36 for three. "\r\n" and "\n\r" are
// one break each, "\r\r" is two.
TEST_F(FontTest, MeasuringCountsEveryLineBreakPairOnceAndTheLastLettersSpacing) {
  const TFont narrow(narrowFont());
  const struct {
    std::string text;
    int width;
    int height;
  } cases[] = {
      {"", 0, 10},
      {"ab", 16, 10},
      {"ab\r\na", 16, 23},
      {"ab\n\ra", 16, 23},
      {"a\rab", 16, 23},
      {"a\nab", 16, 23},
      {"a\r\rb", 9, 36},     // two lone breaks: an empty line between
      {"ab\r\n\n\ra", 16, 36},
      {"ab\r\n", 16, 23},    // a trailing break adds a line
      {"zz", 4, 10},         // undefined letters: spacing only
      {std::string("a\0bb", 4), 7, 10},  // up to the zero byte
  };
  for (const auto& c : cases) {
    // Starting at -1 shows that both results are written even when the answer is 0, as for the
    // empty text.
    int width = -1;
    int height = -1;
    narrow.measureText(c.text, width, height);
    EXPECT_EQ(width, c.width) << testing::PrintToString(c.text);
    EXPECT_EQ(height, c.height) << testing::PrintToString(c.text);
  }
}

TEST_F(FontTest, ThePenDrawsEachLetterAtItsAdvanceAndStartsLinesBelowAtTheStart) {
  TFont letters(pictureFont(1));
  // a b, a space, an undefined z, a line break, c.
  letters.drawText("ab z\r\nc", 100, 50, 0.5f);
  // Each letter advances 6 + 1 = 7, so b starts at 107. The break returns x to 100 and moves y
  // down by the height 10 plus the line spacing 4, to 64.
  EXPECT_EQ(drawn(), (std::vector<std::string>{
                         describeRect(TRect(0, 0, 5, 9)) + " -> " + describeRect(TRect(100, 50, 105, 59)),
                         describeRect(TRect(6, 0, 11, 9)) + " -> " + describeRect(TRect(107, 50, 112, 59)),
                         describeRect(TRect(12, 0, 17, 9)) + " -> " + describeRect(TRect(100, 64, 105, 73)),
                     }));
  for (const TRecordedCall& call : env.device().callsNamed("drawSprite")) EXPECT_FLOAT_EQ(call.alpha, 0.5f);

  // Lines at their offsets, one line step apart; the undefined z and the
  // space advance (by the spacing, by the width of "a") without drawing.
  env.device().clearCalls();
  letters.drawLines({"a", "z b"}, {3, 10}, TPoint(100, 50), 1.0f);
  // An offset is taken away from the start: a stands at 100 - 3 = 97. The second line starts at
  // 100 - 10 = 90, z adds 1 and the space 7, so b stands at 98.
  EXPECT_EQ(drawn(), (std::vector<std::string>{
                         describeRect(TRect(0, 0, 5, 9)) + " -> " + describeRect(TRect(97, 50, 102, 59)),
                         describeRect(TRect(6, 0, 11, 9)) + " -> " + describeRect(TRect(98, 64, 103, 73)),
                     }));
}

TEST_F(FontTest, LettersReachingPastThePictureDrawTheirInsideAndAreReportedOnce) {
  const std::string file = folder.file("letters.png");
  ASSERT_TRUE(writeFontPicture(file, 2, 6, 10, 0x802020));  // 12 x 10
  // b overhangs the 12 x 10 picture on the right and at the top, c lies wholly outside it. Both
  // spacings are 0, so the advances are the bare widths 6, 8 and 6.
  const TDataHandle record = font({TRect(0, 0, 5, 9), TRect(8, -2, 15, 9), TRect(40, 0, 45, 9)}, "abc", 0, 0);
  record.setNamedSprite(kElemFontSprite, wholePicture(file, 12, 10, TPoint(0, 0)));
  TFont damaged(record);
  LogCapture log;
  damaged.drawText("abc", 0, 20, 1.0f);
  damaged.drawText("bcb", 0, 40, 1.0f);
  // b loses its two top rows, so it is drawn 2 lower, at 20 + 2 = 22, and not moved up. c draws
  // nothing but still advances: in "bcb" the second b starts at 8 + 6 = 14.
  EXPECT_EQ(drawn(), (std::vector<std::string>{
                         describeRect(TRect(0, 0, 5, 9)) + " -> " + describeRect(TRect(0, 20, 5, 29)),
                         // b: the columns 8 to 11 and the rows 0 to 9, where they stand
                         describeRect(TRect(8, 0, 11, 9)) + " -> " + describeRect(TRect(6, 22, 9, 31)),
                         describeRect(TRect(8, 0, 11, 9)) + " -> " + describeRect(TRect(0, 42, 3, 51)),
                         describeRect(TRect(8, 0, 11, 9)) + " -> " + describeRect(TRect(14, 42, 17, 51)),
                     }));
  // The two texts hold five letters that reach outside, b and c in the first and b, c, b in the
  // second, yet one message is logged for the font.
  ASSERT_EQ(log.messages().size(), 1u) << log.all();
  EXPECT_NE(log.all().find("outside its picture"), std::string::npos);
  // The measure keeps the data's widths.
  int width = 0;
  int height = 0;
  damaged.measureText("abc", width, height);
  // 6 + 8 + 6 = 20: clipping changes what is drawn, not how far the pen moves.
  EXPECT_EQ(width, 20);
}

TEST_F(FontTest, TheListDrawsWithTheCurrentFontFallingBackToThePersonAndBagFonts) {
  const TDataHandle speech = pictureFont(0);
  const TDataHandle bags = narrowFont();
  // Holds the same data as bags but is never added to the list, so finding a font has to go by the
  // record and not by its contents.
  const TDataHandle notBuilt = narrowFont();
  TDataList fonts;
  fonts.add(speech);
  fonts.add(bags);
  TFontList list;
  list.build(fonts);
  // An assertion that stops the test, because the elements 0 and 1 are used by address below.
  ASSERT_EQ(list.getFonts().size(), 2u);

  // Starts from -1, so the zeros expected without a font prove that the list writes both results.
  const auto measured = [&list](const std::string& text) {
    int width = -1;
    int height = -1;
    list.measureText(text, width, height);
    return TPoint(width, height);
  };
  // No font current: nothing drawn, nothing measured.
  list.drawText("ab", 0, 0, 1.0f);
  EXPECT_EQ(env.device().countOf("drawSprite"), 0);
  EXPECT_EQ(measured("ab"), TPoint(0, 0));
  EXPECT_EQ(list.charWidth('a'), 0);

  list.setPersonFont(speech);
  list.selectFont(TDataHandle());  // empty: the person font
  EXPECT_EQ(list.getCurrentFont(), &list.getFonts()[0]);
  // The two fonts are told apart by their measure: speech has no spacing and gives 6 + 6 = 12,
  // bags gives 5 + 2 + 7 + 2 = 16.
  EXPECT_EQ(measured("ab"), TPoint(12, 10));
  list.selectFont(bags);
  EXPECT_EQ(measured("ab"), TPoint(16, 10));
  list.selectFont(notBuilt);  // not in the list: no font
  EXPECT_EQ(list.getCurrentFont(), nullptr);
  list.drawText("ab", 0, 0, 1.0f);
  EXPECT_EQ(env.device().countOf("drawSprite"), 0);

  // The interface font: the bag font, else the person font.
  list.selectInterfaceFont();
  // No bag font has been set yet, so the choice falls to the person font.
  EXPECT_EQ(list.getCurrentFont(), &list.getFonts()[0]);
  list.setBagFont(bags);
  list.selectInterfaceFont();
  EXPECT_EQ(list.getCurrentFont(), &list.getFonts()[1]);
  list.setBagFont(notBuilt);
  // Setting a record that is not in the list clears the earlier bag font instead of keeping it,
  // which brings the person font back.
  EXPECT_EQ(list.getBagFont(), nullptr);
  list.selectInterfaceFont();
  EXPECT_EQ(list.getCurrentFont(), &list.getFonts()[0]);
  // With the person font emptied as well, both choices are gone and no font is current.
  list.setPersonFont(TDataHandle());
  list.selectInterfaceFont();
  EXPECT_EQ(list.getCurrentFont(), nullptr);

  // Drawing an empty text draws nothing; a text draws with the current font.
  list.selectFont(speech);
  list.drawText("", 0, 0, 1.0f);
  EXPECT_EQ(env.device().countOf("drawSprite"), 0);
  list.drawText("ab", 0, 0, 1.0f);
  // The log is never cleared in this test, so a count of 2 also shows that none of the earlier
  // calls drew a letter.
  EXPECT_EQ(env.device().countOf("drawSprite"), 2);
}

}  // namespace
