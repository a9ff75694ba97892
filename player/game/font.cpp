/*
 * Turns the Font data into glyph rectangles and widths by character code, then measures and draws
 * text with them. Measuring and drawing share lineBreakAt, charWidth and the line step, which
 * keeps the measured size in line with the pen's path. Drawing walks the text with a pen and hands
 * each character to drawGlyph, which clips it to the picture.
 */
#include "player/game/font.h"

#include <algorithm>

#include "player/data/game_element_ids.h"
#include "player/files/log.h"

namespace {
constexpr unsigned char kSpace = 32;
constexpr unsigned char kLetterA = 97;
const TRect kNoGlyph(-1, -1, -1, -1);
}  // namespace

// A pair counts as one break only when its characters differ: CR LF CR LF is two breaks, and LF LF
// is also two, leaving a blank line.
size_t lineBreakAt(const std::string& text, size_t i) {
  const char c = text[i];
  if (c != '\r' && c != '\n') return 0;
  if (i + 1 < text.size()) {
    const char after = text[i + 1];
    if ((c == '\r' && after == '\n') || (c == '\n' && after == '\r')) return 2;
  }
  return 1;
}

TFont::TFont(const TDataHandle& font) : mFont(font) {
  mGlyphs.fill(kNoGlyph);
  std::vector<TRect> letters;
  font.getRectList(kElemFontLetters, letters);
  const std::string& alphabet = font.getString(kElemFontAlphabet);
  mSprite.setNamedSprite(font.getNamedSprite(kElemFontSprite));
  mWidths.fill(0);
  mLetterSpacing = font.getInt(kElemFontLetterSpacing);
  mLineSpacing = font.getInt(kElemVerticalLetterSpacing);
  // Letters and rectangles are paired by index, so the surplus of the longer list is ignored. A
  // character listed twice keeps its last rectangle.
  const size_t defined = std::min(alphabet.size(), letters.size());
  for (size_t i = 0; i < defined; ++i) {
    const auto c = static_cast<unsigned char>(alphabet[i]);
    mGlyphs[c] = letters[i];
    // Both edges belong to the letter: from 10 to 17 is 8 pixels.
    mWidths[c] = letters[i].right - letters[i].left + 1;
  }
  // A space is as wide as "a", or 0 wide if the font has no "a"; this must follow the loop that
  // fills the widths.
  mWidths[kSpace] = mWidths[kLetterA];
  mLineHeight = letters.empty() ? 0 : letters[0].bottom - letters[0].top + 1;
}

// The spacing after the last letter counts too: three letters of 8 with spacing 2 give 30. Each
// break adds a line step, even one at the end, and an empty text still has one line's height.
void TFont::measureText(const std::string& text, int& width, int& height) const {
  width = 0;
  height = mLineHeight;
  int line = 0;
  for (size_t i = 0; i < text.size() && text[i] != '\0';) {
    if (const size_t breakLength = lineBreakAt(text, i)) {
      height += getLineStep();
      line = 0;
      i += breakLength;
      continue;
    }
    line += charWidth(static_cast<unsigned char>(text[i]));
    width = std::max(width, line);
    ++i;
  }
}

void TFont::drawText(const std::string& text, int x, int y, float alpha) { drawRun(text, x, y, alpha); }

void TFont::drawLines(const std::vector<std::string>& lines, const std::vector<int>& offsets, const TPoint& origin,
                      float alpha) {
  for (size_t k = 0; k < lines.size(); ++k) {
    const int offset = k < offsets.size() ? offsets[k] : 0;
    drawRun(lines[k], origin.x - offset, origin.y + static_cast<int>(k) * getLineStep(), alpha);
  }
}

void TFont::drawRun(const std::string& text, int x, int y, float alpha) {
  TPoint pen(x, y);
  for (size_t i = 0; i < text.size();) {
    if (const size_t breakLength = lineBreakAt(text, i)) {
      pen = TPoint(x, pen.y + getLineStep());
      i += breakLength;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != kSpace) drawGlyph(c, pen.x, pen.y, alpha);
    pen.x += charWidth(c);
    ++i;
  }
}

void TFont::drawGlyph(unsigned char c, int x, int y, float alpha) {
  const TRect& glyph = mGlyphs[c];
  // A letter the font does not define shows nothing.
  if (glyph == kNoGlyph || !mSprite.ensureLoaded()) return;
  // Game data may hold rectangles reaching past the picture: only the part
  // inside it is drawn, where it would stand.
  const TImageBuffer& image = mSprite.getImageBuffer();
  // Edges are inclusive, hence the - 1. A glyph from -2 to 7 is cut to start at 0 and drawn 2
  // pixels further right, so its visible part keeps its place.
  const TRect inside(std::max(glyph.left, 0), std::max(glyph.top, 0), std::min(glyph.right, image.width - 1),
                     std::min(glyph.bottom, image.height - 1));
  if (!(inside == glyph) && !mOutsideReported) {
    mOutsideReported = true;
    logLine("Warning: Font '" + mFont.getName() + "' has letters outside its picture; only their inside is drawn.");
  }
  // A rectangle wholly outside the picture comes out of the clipping with its edges reversed.
  if (inside.right < inside.left || inside.bottom < inside.top) return;
  mSprite.setSourceRect(inside);
  mSprite.getMotiv().setPosition(TPoint(x + inside.left - glyph.left, y + inside.top - glyph.top), -1);
  mSprite.drawPart(alpha);
}
