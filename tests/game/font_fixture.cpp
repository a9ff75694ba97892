/*
 * Builds bitmap fonts for the tests in two halves that share one layout: one function fills in the
 * font's record, the other paints the matching picture. In both, letter i covers x from i * width
 * to i * width + width - 1, so they have to be given the same letter count and sizes.
 */
#include "tests/game/font_fixture.h"

#include <vector>

#include "player/data/game_element_ids.h"
#include "tests/game/game_test_support.h"
#include "tools/gamebuilder/picture_canvas.h"

void shapeFont(const TDataHandle& font, const std::string& alphabet, int width, int height, int letterSpacing,
               int lineSpacing, const std::string& picture) {
  std::vector<TRect> letters;
  for (size_t i = 0; i < alphabet.size(); ++i) {
    const int left = static_cast<int>(i) * width;
    // Right and bottom pixels belong to the rectangle, hence the - 1: at width 6, letter 1 spans 6
    // to 11.
    letters.emplace_back(left, 0, left + width - 1, height - 1);
  }
  font.setRectList(kElemFontLetters, letters);
  font.setString(kElemFontAlphabet, alphabet);
  font.setInt(kElemFontLetterSpacing, letterSpacing);
  font.setInt(kElemVerticalLetterSpacing, lineSpacing);
  const int pictureWidth = static_cast<int>(alphabet.size()) * width;
  // An empty alphabet would make the picture 0 wide, so 1 is used then.
  font.setNamedSprite(kElemFontSprite, wholePicture(picture, pictureWidth > 0 ? pictureWidth : 1, height, TPoint(0, 0)));
}

bool writeFontPicture(const std::string& path, int letters, int width, int height, uint32_t colour) {
  TPictureCanvas canvas(letters * width, height, colour);
  for (int i = 0; i < letters; ++i) {
    canvas.fillRect(i * width, 0, i * width + width - 1, height - 1, colour + static_cast<uint32_t>(i) * 0x10);
  }
  return canvas.save(path);
}
