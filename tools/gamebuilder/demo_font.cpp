/*
 * Draws a small built-in alphabet into font pictures and describes those pictures to the game as
 * fonts. The glyph table is the single source: its order gives the alphabet string, the letter
 * rectangles and the painted letters, so the three always agree. Widths come from the columns a
 * glyph really uses, which makes the fonts proportional. The same glyphs can also be painted
 * straight into a canvas as words, with a measuring function that keeps step with the painting
 * one.
 */
#include "tools/gamebuilder/demo_font.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "player/data/game_element_ids.h"
#include "player/files/geometry.h"
#include "player/files/picture_reference.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/keyed_picture.h"
#include "tools/gamebuilder/picture_canvas.h"

namespace {

// A letter of five columns by eight rows (the last for descenders), one
// byte a row with the leftmost column in bit 4.
struct TGlyph {
  char letter;
  uint8_t rows[8];
};

// The position in this table is what ties a character to its rectangle, so entries may be added or
// moved freely, but the font pictures have to be written again afterwards. Characters not listed
// here are skipped when words are painted.
constexpr TGlyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E, 0}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E, 0}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C, 0}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F, 0}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10, 0}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F, 0}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E, 0}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C, 0}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11, 0}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F, 0}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11, 0}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10, 0}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D, 0}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11, 0}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E, 0}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04, 0}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A, 0}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11, 0}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F, 0}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F, 0}}, {'b', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E, 0}},
    {'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E, 0}}, {'d', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F, 0}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E, 0}}, {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08, 0}},
    {'g', {0x00, 0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}}, {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11, 0}},
    {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E, 0}}, {'j', {0x02, 0x00, 0x06, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'k', {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12, 0}}, {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E, 0}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11, 0}}, {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11, 0}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0}}, {'p', {0x00, 0x00, 0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10}},
    {'q', {0x00, 0x00, 0x0D, 0x13, 0x13, 0x0F, 0x01, 0x01}}, {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10, 0}},
    {'s', {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E, 0}}, {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06, 0}},
    {'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D, 0}}, {'v', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04, 0}},
    {'w', {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A, 0}}, {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0}},
    {'y', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x0E}}, {'z', {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F, 0}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E, 0}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E, 0}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F, 0}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E, 0}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02, 0}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E, 0}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E, 0}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08, 0}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E, 0}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C, 0}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C, 0}}, {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08, 0}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04, 0}}, {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04, 0}},
    {'\'', {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00, 0}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00, 0}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00, 0}},
};

// Each dot of a letter is dot x dot pixels with a shadow one pixel below
// and to the right, so the letters read on light and dark ground alike.
constexpr int kDot = 2;
constexpr int kRows = 8;
constexpr TRgb kShadow = 0x101010;
// The extra row is for the shadow: 8 * 2 + 1 = 17 rows at two pixels a dot, 9 at one.
int glyphHeight(int dot) { return kRows * dot + 1; }

// The columns a letter uses, from its first to its last.
void usedColumns(const TGlyph& glyph, int& first, int& last) {
  // All rows laid over each other: a bit is set when any row has a dot in that column.
  uint8_t all = 0;
  for (uint8_t row : glyph.rows) all |= row;
  // The bounds start crossed over so that the first used column sets both. A glyph without dots
  // would leave them so and give a negative width, (0 - 4 + 1) * 2 + 1 = -5 at two pixels a dot; a
  // blank therefore cannot be an entry of the table.
  first = 4;
  last = 0;
  for (int column = 0; column < 5; ++column) {
    if (all & (0x10 >> column)) {
      first = std::min(first, column);
      last = std::max(last, column);
    }
  }
}

int glyphWidth(const TGlyph& glyph, int dot) {
  int first = 0;
  int last = 0;
  usedColumns(glyph, first, last);
  // A letter using columns 1 to 3 at two pixels a dot is 3 * 2 + 1 = 7 wide, the last column being
  // the shadow's.
  return (last - first + 1) * dot + 1;
}

// Null for a character without a glyph, the space among them; callers have to deal with both.
const TGlyph* findGlyph(char letter) {
  for (const TGlyph& glyph : kGlyphs) {
    if (glyph.letter == letter) return &glyph;
  }
  return nullptr;
}

// The letter's dots and their shadow with its top left at (left, top).
void paintGlyph(TPictureCanvas& canvas, const TGlyph& glyph, int left, int top, int dot, TRgb colour) {
  int first = 0;
  int last = 0;
  usedColumns(glyph, first, last);
  // The whole shadow is painted first and the letter second. Done dot by dot in one pass, the
  // shadow of one dot would darken its neighbours to the right and below.
  for (int shade = 0; shade < 2; ++shade) {
    const int offset = shade == 0 ? 1 : 0;
    for (int row = 0; row < kRows; ++row) {
      for (int column = first; column <= last; ++column) {
        if (!(glyph.rows[row] & (0x10 >> column))) continue;
        // Counted from the first used column, so that a narrow letter starts at left with no gap,
        // as glyphWidth assumes.
        const int x = left + (column - first) * dot + offset;
        const int y = top + row * dot + offset;
        canvas.fillRect(x, y, x + dot - 1, y + dot - 1, shade == 0 ? kShadow : colour);
      }
    }
  }
}

// The letters side by side from x = 1 (column 0 keeps the key colour), each
// rectangle as wide as the letter's dots and its shadow.
std::vector<TRect> glyphRects(int dot) {
  std::vector<TRect> rects;
  int left = 1;
  for (const TGlyph& glyph : kGlyphs) {
    const int width = glyphWidth(glyph, dot);
    // Right and bottom are inside the rectangle, hence the - 1. A first letter 11 wide takes
    // columns 1 to 11 and the next one starts at 12; no gap is needed, as each width includes the
    // shadow.
    rects.emplace_back(left, 0, left + width - 1, glyphHeight(dot) - 1);
    left += width;
  }
  return rects;
}

TKeyedPicture fontPicture(const char* file, int dot) {
  const std::vector<TRect> rects = glyphRects(dot);
  // The width is the last letter's right column plus one, worked out as in writeFontPicture, so
  // the description fits the saved file as long as both are given the same dot.
  return {file, rects.back().right + 1, glyphHeight(dot)};
}

bool writeFontPicture(const std::string& path, TRgb colour, int dot, std::vector<std::string>& written) {
  const std::vector<TRect> rects = glyphRects(dot);
  TPictureCanvas canvas(rects.back().right + 1, glyphHeight(dot), kPictureKey);
  // Rectangle i belongs to glyph i, since both come from the same walk through the table.
  for (size_t i = 0; i < rects.size(); ++i) paintGlyph(canvas, kGlyphs[i], rects[i].left, 0, dot, colour);
  return savePictureListed(canvas, path, written);
}

const char* const kPlainFont = "pictures/font.png";
const char* const kLitFont = "pictures/font_lit.png";
// The save games' captions: the letters at one pixel a dot, so that a
// caption of a screen's name, the date and the time fits under its area.
const char* const kCaptionFont = "pictures/font_caption.png";
constexpr int kCaptionDot = 1;
constexpr int kCaptionSpacing = 1;

// Describes a font picture that is written separately. dot must be the size that file was painted
// with, or the rectangles cut the letters in the wrong places; spacing is the gap the game is told
// to leave between letters.
TDataHandle addFont(TGameBuilder& demo, const std::string& folder, const char* name, const char* file, int dot,
                    int spacing) {
  const TDataHandle font = demo.create(table::kFonts, demo.game(), kElemFontLinks, name);
  // Built in table order, so that the n-th character goes with the n-th rectangle set below.
  std::string alphabet;
  for (const TGlyph& glyph : kGlyphs) alphabet += glyph.letter;
  font.setString(kElemFontAlphabet, alphabet);
  font.setRectList(kElemFontLetters, glyphRects(dot));
  font.setInt(kElemFontLetterSpacing, spacing);
  font.setInt(kElemVerticalLetterSpacing, 3);
  font.setNamedSprite(kElemFontSprite, wholePicture(folder, fontPicture(file, dot), TPoint(0, 0)));
  return font;
}

}  // namespace

bool writeFontPictures(const std::string& folder, std::vector<std::string>& written) {
  // Stops at the first picture that fails. File and dot are paired here just as in the calls of
  // addFont, and the pairs have to stay equal.
  return writeFontPicture(folder + kPlainFont, 0xFFFFFF, kDot, written) &&
         writeFontPicture(folder + kLitFont, 0xFFE040, kDot, written) &&
         writeFontPicture(folder + kCaptionFont, 0xFFFFFF, kCaptionDot, written);
}

TDemoFonts addDemoFonts(TGameBuilder& demo, const std::string& folder, const TDataHandle& hero) {
  // The braces evaluate from left to right, so the plain font is created before the lit one.
  const TDemoFonts fonts{addFont(demo, folder, "Letters", kPlainFont, kDot, 2),
                         addFont(demo, folder, "LitLetters", kLitFont, kDot, 2)};
  // The hero speaks and shows idle choices in the plain letters; only the active choice gets the
  // lit ones, which have the same shapes and widths, so lighting a choice does not shift its
  // words.
  demo.link(hero, kElemPersonFont, fonts.plain);
  demo.link(hero, kElemPersonInActiveDialogFont, fonts.plain);
  demo.link(hero, kElemPersonActiveFont, fonts.lit);
  return fonts;
}

TDataHandle addCaptionFont(TGameBuilder& demo, const std::string& folder) {
  // Linked to nothing here; the caller gets the handle and decides what uses it.
  return addFont(demo, folder, "CaptionLetters", kCaptionFont, kCaptionDot, kCaptionSpacing);
}

int wordsWidth(const std::string& words, int dot) {
  int width = 0;
  for (const char letter : words) {
    // A space has no glyph and takes the width of an 'a' instead.
    const TGlyph* glyph = findGlyph(letter == ' ' ? 'a' : letter);
    if (!glyph) continue;
    width += glyphWidth(*glyph, dot) + kWordsSpacing;
  }
  // Each letter added a gap after itself, and the last one is taken off again. Empty words, or
  // words with no known character, give 0 and not a negative width.
  return width > 0 ? width - kWordsSpacing : 0;
}

void paintWords(TPictureCanvas& canvas, const std::string& words, int left, int top, int dot, TRgb colour) {
  // The pen moves by the same steps as wordsWidth counts, space and unknown characters included; a
  // change to one needs the same change in the other, or centred words drift.
  int pen = left;
  for (const char letter : words) {
    const TGlyph* glyph = findGlyph(letter == ' ' ? 'a' : letter);
    if (!glyph) continue;
    if (letter != ' ') paintGlyph(canvas, *glyph, pen, top, dot, colour);
    pen += glyphWidth(*glyph, dot) + kWordsSpacing;
  }
}

void paintWordsCentred(TPictureCanvas& canvas, const std::string& words, int centreX, int centreY, int dot,
                       TRgb colour) {
  // At two pixels a dot the height is 17, so the words start 8 rows above centreY and end 8 below.
  // The row for descenders counts even when no letter has one, which keeps the baseline the same
  // for all words.
  paintWords(canvas, words, centreX - wordsWidth(words, dot) / 2, centreY - glyphHeight(dot) / 2, dot, colour);
}
