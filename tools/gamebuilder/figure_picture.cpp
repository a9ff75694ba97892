/*
 * Draws a person from filled rectangles and saves it as a picture. writeFigurePicture lays down
 * the key colour, then head, body and legs go through one painter, which mirrors columns when the
 * figure faces right. Later rectangles cover earlier ones, so the order of the calls is part of
 * the drawing.
 */
#include "tools/gamebuilder/figure_picture.h"

namespace {

constexpr TRgb kSkin = 0xF0C8A0;
constexpr TRgb kHair = 0x603010;
constexpr TRgb kEye = 0x202020;
constexpr TRgb kMouth = 0xA04040;
constexpr TRgb kShirt = 0x3060C0;
constexpr TRgb kSleeve = 0x2848A0;
constexpr TRgb kBelt = 0x302010;
constexpr TRgb kTrousers = 0x404858;
constexpr TRgb kShoe = 0x181818;

// Paints in the figure's own columns, mirrored for a figure facing right so
// that both side views come from one drawing facing left.
class TFigurePainter {
 public:
  TFigurePainter(TPictureCanvas& canvas, bool mirrored) : mCanvas(canvas), mMirrored(mirrored) {}
  // Edges are inclusive. Mirroring turns left into right, so the two swap places: the nose's
  // columns 8 to 11 become 36 to 39, and left stays the smaller one.
  void rect(int left, int top, int right, int bottom, TRgb colour) {
    if (mMirrored) {
      mCanvas.fillRect(kFigureWidth - 1 - right, top, kFigureWidth - 1 - left, bottom, colour);
    } else {
      mCanvas.fillRect(left, top, right, bottom, colour);
    }
  }

 private:
  // Held by reference, so the canvas must outlive the painter.
  TPictureCanvas& mCanvas;
  bool mMirrored;
};

void paintHead(TFigurePainter& paint, TFacing facing) {
  switch (facing) {
    case TFacing::front:
      // The whole head is laid down in skin first; hair and features then cover parts of it.
      paint.rect(12, 4, 35, 29, kSkin);
      paint.rect(12, 4, 35, 11, kHair);
      paint.rect(16, 14, 21, 19, kEye);
      paint.rect(26, 14, 31, 19, kEye);
      paint.rect(20, 23, 27, 25, kMouth);
      break;
    case TFacing::back:
      paint.rect(12, 4, 35, 29, kHair);
      break;
    // Both sides share the left-facing drawing, with hair at the back of the head and a single
    // eye; the painter turns it for the right.
    case TFacing::left:
    case TFacing::right:
      paint.rect(12, 4, 35, 29, kSkin);
      paint.rect(24, 4, 35, 29, kHair);
      paint.rect(12, 4, 35, 11, kHair);
      paint.rect(14, 14, 19, 19, kEye);
      paint.rect(8, 16, 11, 21, kSkin);  // the nose
      break;
  }
}

// From the side a single arm hangs over the middle of the shirt, so it has to be painted after the
// shirt. The hands reach down to row 65, where the legs, painted later from row 64, can cover
// them.
void paintBody(TFigurePainter& paint, TFacing facing) {
  paint.rect(20, 30, 27, 33, kSkin);
  paint.rect(10, 34, 37, 61, kShirt);
  paint.rect(10, 62, 37, 63, kBelt);
  if (facing == TFacing::front || facing == TFacing::back) {
    paint.rect(4, 36, 9, 59, kSleeve);
    paint.rect(38, 36, 43, 59, kSleeve);
    paint.rect(4, 60, 9, 65, kSkin);
    paint.rect(38, 60, 43, 65, kSkin);
  } else {
    paint.rect(20, 38, 27, 59, kSleeve);
    paint.rect(20, 60, 27, 65, kSkin);
  }
}

// A leg from the hip down to its shoe, the shoe pointing the way the figure
// faces when seen from the side.
void paintLeg(TFigurePainter& paint, int left, int right, bool side) {
  paint.rect(left, 64, right, 89, kTrousers);
  // From the side the shoe reaches four columns ahead of the leg. The leftmost leg starts at
  // column 6, so its shoe starts at 2, still inside the picture.
  paint.rect(side ? left - 4 : left, 90, right, 95, kShoe);
}

void paintLegs(TFigurePainter& paint, TFacing facing, TPose pose) {
  const bool side = facing == TFacing::left || facing == TFacing::right;
  switch (pose) {
    case TPose::standing:
      paintLeg(paint, 12, 21, side);
      paintLeg(paint, 26, 35, side);
      break;
    case TPose::stride:
      // The spread legs leave columns 16 to 31 empty between them; this hip block bridges the gap
      // under the belt.
      paint.rect(12, 64, 35, 71, kTrousers);
      paintLeg(paint, 6, 15, side);
      paintLeg(paint, 32, 41, side);
      break;
    case TPose::passing:
      // The legs hide each other here, so one wider leg stands for both.
      paintLeg(paint, 16, 31, side);
      break;
  }
}

}  // namespace

bool writeFigurePicture(const std::string& path, TFacing facing, TPose pose) {
  // Whatever stays unpainted keeps the key colour. No rectangle may reach pixel (0, 0), as the key
  // is taken from there.
  TPictureCanvas canvas(kFigureWidth, kFigureHeight, kFigureKey);
  TFigurePainter paint(canvas, facing == TFacing::right);
  paintHead(paint, facing);
  paintBody(paint, facing);
  paintLegs(paint, facing, pose);
  return canvas.save(path);
}
