#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/files/geometry.h"
#include "player/graphics/sprite.h"

// The length of the line break at text[i]: 2 for CR LF and LF CR, 1 for a
// lone CR or LF, 0 for any other character.
size_t lineBreakAt(const std::string& text, size_t i);

// A bitmap font: one picture holding every letter and, per character code,
// the rectangle of the picture that shows it.
class TFont {
 public:
  explicit TFont(const TDataHandle& font);
  // Copies the picture's description, never its image.
  TFont(const TFont&) = default;
  TFont& operator=(const TFont&) = default;

  const TDataHandle& getFont() const { return mFont; }
  // The rectangle of the character; (-1, -1, -1, -1) when the font has none.
  const TRect& getGlyph(unsigned char c) const { return mGlyphs[c]; }
  int getWidth(unsigned char c) const { return mWidths[c]; }
  int getLetterSpacing() const { return mLetterSpacing; }
  int getLineHeight() const { return mLineHeight; }
  // What a line break moves the pen down by.
  int getLineStep() const { return mLineHeight + mLineSpacing; }

  // The width of the character with its letter spacing.
  int charWidth(unsigned char c) const { return mWidths[c] + mLetterSpacing; }
  // The widest line and the height of all lines (up to a zero byte).
  void measureText(const std::string& text, int& width, int& height) const;
  void drawText(const std::string& text, int x, int y, float alpha);
  // Line k begins at (origin.x - offsets[k], origin.y + k line steps).
  void drawLines(const std::vector<std::string>& lines, const std::vector<int>& offsets, const TPoint& origin,
                 float alpha);

 private:
  // The pen moves on from (x, y) along one line of text, or to the next
  // line at a break.
  void drawRun(const std::string& text, int x, int y, float alpha);
  void drawGlyph(unsigned char c, int x, int y, float alpha);

  TDataHandle mFont;
  TSprite mSprite;
  std::array<TRect, 256> mGlyphs;
  int mLetterSpacing = 0;
  int mLineSpacing = 0;
  // Plain ints: letters taller or wider than 127 pixels keep their size.
  int mLineHeight = 0;
  std::array<int, 256> mWidths{};
  // A letter reaching past the picture is reported once per font.
  bool mOutsideReported = false;
};
