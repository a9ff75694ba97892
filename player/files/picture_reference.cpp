/*
 * Compares, measures and sets up picture references. The transparency mode has no field of its
 * own: mTransparent holds either a key point or a negative pair standing for a mode, which the
 * setters write and getTransparencyMode decodes.
 */
#include "player/files/picture_reference.h"

TMotiv::TMotiv(const std::string& fileName) : mPath(fileName, kPathPlain) {}

// Position, scale, pause, standing and alpha flag are left out, so references differing only in
// those compare equal.
bool TMotiv::operator==(const TMotiv& other) const {
  return mCutting == other.mCutting && mPath.getText() == other.mPath.getText() &&
         mTransparent == other.mTransparent && mMirrored == other.mMirrored;
}

int TMotiv::getWidth() const {
  if (mCutting.left == -1 && mCutting.right == -1) return 0;
  // Both edges belong to the part: left 10 and right 19 give a width of 10.
  return mCutting.right - mCutting.left + 1;
}

int TMotiv::getHeight() const {
  if (mCutting.top == -1 && mCutting.bottom == -1) return 0;
  return mCutting.bottom - mCutting.top + 1;
}

void TMotiv::setPosition(const TPoint& position, int scale) {
  mPosition = position;
  if (scale > 0) mScale = static_cast<int16_t>(scale);
}

void TMotiv::setTransparent(const TPoint& point) {
  if (point.x == -2 && point.y == -2) {
    mTransparent = point;
  } else if (point.x >= 0 && point.y >= 0) {
    mTransparent = point;
  } else if (point.x == -1 && point.y == -1) {
    mTransparent = point;
  } else {
    mTransparent = TPoint(-3, -3);
  }
}

void TMotiv::setTransparency(int mode, const TPoint& point) {
  switch (mode) {
    // Stored unchecked, so (-1, -1) given with mode 0 reads back as mode -1.
    case 0: mTransparent = point; break;
    case -2: mTransparent = TPoint(-2, -2); break;
    case -1: mTransparent = TPoint(-1, -1); break;
    default: mTransparent = TPoint(-3, -3); break;
  }
}

int TMotiv::getTransparencyMode() const {
  if (mTransparent.x >= 0 && mTransparent.y >= 0) return 0;
  if (mTransparent.x == -2 && mTransparent.y == -2) return -2;
  if (mTransparent.x == -3 && mTransparent.y == -3) return -3;
  return -1;
}
