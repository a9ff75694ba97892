#include "tools/gamebuilder/demo_crate.h"

#include "tools/gamebuilder/demo_scenery.h"
#include "tools/gamebuilder/keyed_picture.h"
#include "tools/gamebuilder/picture_canvas.h"

namespace {

// The front face from (270, 300) to (370, 410) under a lighter lid from
// (276, 286) to (376, 299); the foot line is the face's bottom row.
constexpr int kCrateLeft = 270;
constexpr int kCrateTop = 286;
constexpr TKeyedPicture kCrate = {"pictures/crate.png", 107, 125};
constexpr TRgb kLid = 0xB07A40;
constexpr TRgb kFace = 0x8A5A2A;
constexpr TRgb kBoards = 0x5A3A1A;

// The rectangles are the room's; the canvas's top-left pixel shows the
// room's point (left, top).
void paintCrate(TPictureCanvas& canvas, int left, int top) {
  const auto fill = [&](int x0, int y0, int x1, int y1, TRgb colour) {
    canvas.fillRect(x0 - left, y0 - top, x1 - left, y1 - top, colour);
  };
  fill(276, 286, 376, 299, kLid);
  fill(270, 300, 370, 410, kFace);
  for (int y = 326; y < 410; y += 28) fill(270, y, 370, y + 3, kBoards);
  fill(270, 300, 275, 410, kBoards);
  fill(365, 300, 370, 410, kBoards);
}

const std::vector<TPoint> kCrateBorder = {{250, 370}, {390, 370}, {390, 430}, {250, 430}};

}  // namespace

const std::vector<TPoint>& crateBorder() { return kCrateBorder; }

bool writeCratePicture(const std::string& folder, std::vector<std::string>& written) {
  TPictureCanvas crate(kCrate.width, kCrate.height, kPictureKey);
  paintCrate(crate, kCrateLeft, kCrateTop);
  return savePictureListed(crate, folder + kCrate.file, written);
}

void paintCrateIntoRoom(TPictureCanvas& room) { paintCrate(room, 0, 0); }

void addCrate(TGameBuilder& demo, const std::string& folder, const TDataHandle& room) {
  addScenery(demo, folder, room, "Crate", kCrate, TPoint(kCrateLeft, kCrateTop));
  orderFrontFirst(room);
}
