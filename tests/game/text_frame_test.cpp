// A text drawn by the OpenGL device in a real window, in a font whose
// glyph picture the test paints: each letter lands at its pen position.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/font_list.h"
#include "player/game/table_ids.h"
#include "tests/game/font_fixture.h"
#include "tests/game/game_document.h"
#include "tests/game/gl_frame_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kFrameWidth = 64;
constexpr int kFrameHeight = 48;

// The device comes from the base fixture, which gets the frame size here; this class adds the font
// file's folder, the document that holds the font element and the font list that draws.
class TextFrameTest : public GlFrameTest {
 protected:
  TextFrameTest() : GlFrameTest(kFrameWidth, kFrameHeight) {}
  void releasePictures() override { fonts.reset(); }

  TempFolder folder;
  TGameTestDocument document;
  std::unique_ptr<TFontList> fonts = std::make_unique<TFontList>();
};

TEST_F(TextFrameTest, EachLetterOfTheTextIsDrawnAtItsPenPosition) {
  // "abc" 6 x 10 each, in the colours a 0xC03020, b 0xC03030, c 0xC03040.
  const std::string file = folder.file("letters.png");
  ASSERT_TRUE(writeFontPicture(file, 3, 6, 10, 0xC03020));
  const TDataHandle font = document.create(table::kFonts, document.getRoot(), kElemFontLinks);
  // Letters are 6 wide with 0 between them, so b starts at 4 + 6 = 10. Lines are 10 high with 4
  // between them, so the second starts at 10 + 10 + 4 = 24.
  shapeFont(font, "abc", 6, 10, 0, 4, file);
  TDataList list;
  list.add(font);
  fonts->build(list);
  fonts->setPersonFont(font);
  // The empty handle names no font, so the person font set just before has to supply the letters.
  fonts->selectFont(TDataHandle());

  ASSERT_TRUE(device->beginScene());
  device->clear();
  // The pens are a 4, b 10, space 16 and a 22. The pair "\r\n" counts as one break: two would put
  // c at 38 instead of 24.
  fonts->drawText("ab a\r\nc", 4, 10, 1.0f);
  ASSERT_TRUE(device->endScene());
  const std::vector<uint32_t> frame = shownFrame();
  // The size is asserted first because the pixels below are looked up by position in this frame.
  ASSERT_EQ(frame.size(), static_cast<size_t>(kFrameWidth * kFrameHeight));

  // The points sit on the first and last pixels of letters, so a shift of a single pixel already
  // fails.
  const struct {
    TPoint at;
    uint32_t colour;
    const char* what;
  } expected[] = {
      {TPoint(4, 10), 0xC03020, "a's top-left pixel"},
      {TPoint(9, 19), 0xC03020, "a's bottom-right pixel"},
      {TPoint(10, 10), 0xC03030, "b right after a"},
      {TPoint(15, 19), 0xC03030, "b's last pixel"},
      {TPoint(18, 14), 0x000000, "the space"},
      {TPoint(22, 14), 0xC03020, "a after the space"},
      {TPoint(28, 14), 0x000000, "after the line"},
      {TPoint(6, 21), 0x000000, "between the lines"},
      {TPoint(4, 24), 0xC03040, "c at the start of the next line"},
      {TPoint(9, 33), 0xC03040, "c's last pixel"},
      {TPoint(3, 14), 0x000000, "left of the text"},
  };
  for (const auto& e : expected) {
    const uint32_t pixel = pixelOf(frame, e.at.x, e.at.y);
    EXPECT_EQ(pixel, e.colour) << e.what << ": " << std::hex << pixel;
  }
}

}  // namespace
