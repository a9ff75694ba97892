/*
 * Paints four small pictures, an eye and a hand in two colours each, and builds cursor objects
 * that refer to them. A table of picture descriptions ties the two steps together: the writer
 * walks it to paint and save, and the object builder picks an inactive and an active entry from it
 * by the same look flag. The command button is linked to its cursor, so the button has to exist
 * first.
 */
#include "tools/gamebuilder/demo_cursors.h"

#include "player/data/game_element_ids.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/keyed_picture.h"
#include "tools/gamebuilder/picture_shapes.h"

namespace {

struct TCursorPicture {
  TKeyedPicture picture;
  bool look;
  // The colour of the eye's white or of the hand's palm.
  TRgb face;
};
constexpr TCursorPicture kLookInactive = {{"pictures/cursor_look.png", kCursorSize, kCursorSize}, true, 0xE0E0E0};
constexpr TCursorPicture kLookActive = {{"pictures/cursor_look_active.png", kCursorSize, kCursorSize}, true, 0xFFE040};
constexpr TCursorPicture kUseInactive = {{"pictures/cursor_use.png", kCursorSize, kCursorSize}, false, 0xE8C8A8};
constexpr TCursorPicture kUseActive = {{"pictures/cursor_use_active.png", kCursorSize, kCursorSize}, false, 0x60E060};
// The list the writer goes through: a picture left out of it would be referred to by a cursor but
// never saved.
constexpr const TCursorPicture* kCursorPictures[] = {&kLookInactive, &kLookActive, &kUseInactive, &kUseActive};

constexpr TRgb kOutline = 0x101010;

// An eye round the hotspot, its pupil on it.
void paintEye(TPictureCanvas& cursor, TRgb white) {
  // Painted from the outside in, each ellipse covering the middle of the one before. The point ten
  // left of the hotspot, (6, 16), stays white: it lies between the white's edge at 3 and the
  // iris's at 11.
  fillEllipse(cursor, 1, 7, 30, 25, kOutline);
  fillEllipse(cursor, 3, 9, 28, 23, white);
  fillEllipse(cursor, 11, 9, 20, 23, 0x3070C0);
  fillEllipse(cursor, 14, 13, 17, 18, kOutline);
}

// An open hand whose palm covers the hotspot, fingers up.
void paintHand(TPictureCanvas& cursor, TRgb palm) {
  cursor.fillRect(3, 11, 26, 29, kOutline);
  cursor.fillRect(5, 13, 24, 27, palm);
  for (int finger = 0; finger < 4; ++finger) {
    // Fingers start at columns 5, 10, 15 and 20. The outer two begin three rows lower, so their
    // outlines start at row 4 and the inner ones at row 1.
    const int left = 5 + finger * 5;
    cursor.fillRect(left - 1, 1 + (finger == 0 || finger == 3 ? 3 : 0), left + 3, 12, kOutline);
    // Runs one row past the finger's outline into the palm, which opens the palm's top border so
    // that finger and palm join.
    cursor.fillRect(left, 2 + (finger == 0 || finger == 3 ? 3 : 0), left + 2, 13, palm);
  }
}

TNamedSprite cursorSprite(const std::string& folder, const TCursorPicture& cursor) {
  return wholePicture(folder, cursor.picture, TPoint(0, 0));
}

}  // namespace

bool writeCursorPictures(const std::string& folder, std::vector<std::string>& written) {
  for (const TCursorPicture* cursor : kCursorPictures) {
    TPictureCanvas canvas(kCursorSize, kCursorSize, kPictureKey);
    if (cursor->look) {
      paintEye(canvas, cursor->face);
    } else {
      paintHand(canvas, cursor->face);
    }
    if (!savePictureListed(canvas, folder + cursor->picture.file, written)) return false;
  }
  return true;
}

TDataHandle addCommandCursor(TGameBuilder& demo, const std::string& folder, const TDataHandle& command, bool look) {
  const std::string name = (look ? "Look" : "Use") + std::string("Cursor");
  const TDataHandle cursor = demo.create(table::kCursors, demo.game(), kElemGameCursors, name);
  const TCursorPicture& inactive = look ? kLookInactive : kUseInactive;
  const TCursorPicture& active = look ? kLookActive : kUseActive;
  // Each state takes a list of sprites; a list of one gives a cursor with a single picture.
  cursor.setNamedSpriteList(kElemCursorSpritesInActive, {cursorSprite(folder, inactive)});
  cursor.setNamedSpriteList(kElemCursorSpritesActive, {cursorSprite(folder, active)});
  cursor.setPoint(kElemCursorHotspot, TPoint(kCursorHotspot, kCursorHotspot));
  demo.link(command, kElemButtonCursor, cursor);
  return cursor;
}
