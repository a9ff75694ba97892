/*
 * Turns the pixels captured from the player's window into facts a test can wait for. waitForFrame
 * is the loop the waits run through: cameraAtRest and waitForTour hand it a check that reads each
 * frame with roomScrollOf and leaves its result in their locals. letterInk works out from the
 * font's picture what a line of words should measure, and whiteInRows measures the same in a
 * frame, so the two results can be compared with ==. Nothing is kept between calls.
 */
#include "tests/shell/played_demo_support.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "tests/graphics/image_files.h"
#include "tests/shell/x11_input.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/game_file_loader.h"

namespace {

// The closed door's top left corner in the room.
constexpr int kDoorLeft = 520;
constexpr int kDoorTop = 180;
// Its width, and the row of the window the door is looked for in.
constexpr int kDoorWidth = 80;
constexpr int kDoorRow = 250;

}  // namespace

bool near(uint32_t a, uint32_t b, int tolerance) {
  // Shifts 0, 8 and 16 take blue, green and red; the top byte is left out, so alpha never matters.
  for (int shift = 0; shift < 24; shift += 8) {
    const int da = static_cast<int>((a >> shift) & 0xFF);
    const int db = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(da - db) > tolerance) return false;
  }
  return true;
}

uint32_t pictureColour(const std::string& file, int x, int y) {
  TPngContents picture;
  // The mask below clears a read pixel's top byte, so no real colour equals this value; near()
  // drops that byte and compares it as white.
  if (!readPngFile(std::string(DEMO_GAME_DIR) + file, picture)) return 0xFFFFFFFF;
  return picture.pixel(x, y) & 0xFFFFFF;
}

TLetterInk plainLetterInk(const std::string& words) { return letterInk(words, "Letters"); }

TLetterInk letterInk(const std::string& words, const std::string& fontName) {
  TLetterInk ink;
  TAdventureDefinitionsRegistered registered;
  TQuillardenAdventure game;
  if (!loadGameAsPlayer(game, std::string(DEMO_GAME_DIR) + "demo.qdt")) return {-1, 0};
  TDataList fonts;
  game.getObjects(table::kFonts, fonts, true);
  TDataHandle font;
  // There is no break, so the last of several fonts with the name wins.
  for (const TDataListEntry& entry : fonts.entries()) {
    if (entry.handle.getName() == fontName) font = entry.handle;
  }
  std::vector<TRect> glyphs;
  font.getRectList(kElemFontLetters, glyphs);
  const std::string alphabet = font.getString(kElemFontAlphabet);
  TPngContents letters;
  if (glyphs.empty() || !readPngFile(font.getNamedSprite(kElemFontSprite).getPath().getFullText(), letters)) {
    return {-1, 0};
  }
  // Each letter moves the pen on by its width and the spacing; a blank by
  // the width of an "a".
  const int spacing = font.getInt(kElemFontLetterSpacing);
  const TRect& a = glyphs[alphabet.find('a')];
  // Rectangles include their right and bottom edges: a glyph from 10 to 17 is 8 wide, and with a
  // spacing of 1 the next starts at pen 9.
  int pen = 0;
  int first = INT32_MAX;
  int last = INT32_MIN;
  for (const char c : words) {
    const size_t index = alphabet.find(c);
    // A character without a glyph moves the pen like a blank and adds no ink.
    if (c == ' ' || index == std::string::npos || index >= glyphs.size()) {
      pen += a.right - a.left + 1 + spacing;
      continue;
    }
    const TRect& glyph = glyphs[index];
    for (int y = glyph.top; y <= glyph.bottom; ++y) {
      for (int x = glyph.left; x <= glyph.right; ++x) {
        if ((letters.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) continue;
        ++ink.count;
        first = std::min(first, pen + x - glyph.left);
        last = std::max(last, pen + x - glyph.left);
      }
    }
    pen += glyph.right - glyph.left + 1 + spacing;
  }
  // Without ink first and last still hold their extremes, so the width stays 0.
  if (ink.count > 0) ink.width = last - first + 1;
  return ink;
}

TLetterInk whiteInRows(const X11PlayerWindow& window, const std::vector<uint32_t>& frame, int top, int bottom) {
  TLetterInk ink;
  int first = INT32_MAX;
  int last = INT32_MIN;
  for (int y = std::max(top, 0); y <= bottom && y < window.height(); ++y) {
    for (int x = 0; x < window.width(); ++x) {
      if (!near(window.pixel(frame, x, y), 0xFFFFFF)) continue;
      ++ink.count;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  if (ink.count > 0) ink.width = last - first + 1;
  return ink;
}

int roomScrollOf(const X11PlayerWindow& window, const std::vector<uint32_t>& frame) {
  const uint32_t door = pictureColour("pictures/door.png", 40, kDoorRow - kDoorTop);
  const int last = kDoorWidth - 1;
  // Starts at 1 because the column to the left is read too: it must not have the door's colour,
  // which makes x the door's left edge. Found at 200, it gives 520 - 200 = 320.
  for (int x = 1; x + last < window.width(); ++x) {
    if (near(window.pixel(frame, x, kDoorRow), door) && !near(window.pixel(frame, x - 1, kDoorRow), door) &&
        near(window.pixel(frame, x + last, kDoorRow), door)) {
      return kDoorLeft - x;
    }
  }
  return -1;
}

bool waitForFrame(X11PlayerWindow& window, const std::function<bool(const std::vector<uint32_t>&)>& test,
                  int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    // The check runs on the caller's thread, once per capture, so it may count or remember across
    // frames.
    if (test(window.capture())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int cameraAtRest(X11PlayerWindow& window) {
  int stood = -1;
  auto stoodSince = std::chrono::steady_clock::now();
  const bool rested = waitForFrame(
      window,
      [&](const std::vector<uint32_t>& frame) {
        const int now = roomScrollOf(window, frame);
        // A shift of even one pixel, or losing sight of the door, starts the second anew.
        if (now != stood) {
          stood = now;
          stoodSince = std::chrono::steady_clock::now();
        }
        return stood >= 0 && std::chrono::steady_clock::now() - stoodSince > std::chrono::seconds(1);
      },
      kStepMilliseconds);
  // After a timeout stood may be a reading taken in mid-movement, so it is dropped.
  return rested ? stood : -1;
}

int waitForTour(X11PlayerWindow& window) {
  window.moveTo(kRestX, kRestY);
  const uint32_t lookButton = pictureColour("pictures/look_selected.png", 1, 1);
  int scroll = -1;
  waitForFrame(
      window,
      [&](const std::vector<uint32_t>& frame) {
        // Written on every frame: after a timeout the last reading is returned, possibly below
        // 320, so callers check the value.
        scroll = roomScrollOf(window, frame);
        return scroll >= 320 && near(window.pixel(frame, 6 + 1, 6 + 1), lookButton);
      },
      kStartMilliseconds);
  return scroll;
}
