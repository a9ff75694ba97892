/*
 * Serves as a graphics device held entirely in memory: drawing calls report success without doing
 * anything, while image calls work on plain byte blocks. setPixelLayout fixes the channel and row
 * order of the buffers that createImageBuffer makes afterwards. createSprite then turns such a
 * buffer's block into the sprite handle, which releaseSprite frees.
 */
#include "player/graphics/software_device.h"

void TGraphicsSoftware::setPixelLayout(bool redFirst, bool bottomUp) {
  mBlueFirst = !redFirst;
  mBottomUp = bottomUp;
}

bool TGraphicsSoftware::beginVideo(TVideoFrameTarget*&, const TVideoFrameFormat&, bool) { return true; }

bool TGraphicsSoftware::initialize(int, int, bool, platform::WindowHandle, platform::WindowHandle, const TRect*) {
  return true;
}

bool TGraphicsSoftware::setViewport(const TRect&) { return false; }

bool TGraphicsSoftware::resize(int, int) { return true; }

int64_t softwareStride(int width, int bytesPerPixel) {
  // A width of 13 is rounded to 16, so with 3 bytes per pixel a row takes 48.
  const int64_t rounded = (static_cast<int64_t>(width) + 7) / 8 * 8;
  return rounded * bytesPerPixel;
}

// The result refers to mBuffer, which the next call overwrites without freeing its pixels, so the
// caller must copy it and take over the block.
const TImageBuffer& TGraphicsSoftware::createImageBuffer(const TMotiv& picture, bool withAlpha) {
  mBuffer = TImageBuffer();
  mBuffer.width = picture.getWidth();
  mBuffer.height = picture.getHeight();
  mBuffer.bytesPerPixel = withAlpha ? 4 : 3;
  mBuffer.keyX = mBuffer.keyY = withAlpha ? -2 : -1;
  mBuffer.bottomUp = mBottomUp;
  mBuffer.redFirst = !mBlueFirst;
  if (mBuffer.width <= 0 || mBuffer.height <= 0) return mBuffer;
  const int64_t stride = softwareStride(mBuffer.width, mBuffer.bytesPerPixel);
  const int64_t size = stride * mBuffer.height;
  // Checked in 64 bits before the stride is narrowed to int; an oversized picture comes back with
  // null pixels.
  if (size > kMaxImageBytes) return mBuffer;
  mBuffer.stride = static_cast<int>(stride);
  mBuffer.pixels = allocateImageBytes(size);
  return mBuffer;
}

bool TGraphicsSoftware::createSprite(TImageHandle& handle, TImageBuffer& source, bool, bool) {
  // The block changes hands without a copy; clearing the source keeps the caller from freeing it
  // as well.
  handle = source.pixels;
  source.pixels = nullptr;
  return true;
}

bool TGraphicsSoftware::drawParticles(const TParticleContainer&) { return true; }

bool TGraphicsSoftware::drawParticleSystem(const TParticleSystem&, TImageHandle) { return true; }

bool TGraphicsSoftware::drawSprite(TImageHandle, const TRect&, const TRect&, float, const TColorWord*) {
  return true;
}

void TGraphicsSoftware::releaseSprite(TImageHandle handle) { freeImageBytes(handle); }

bool TGraphicsSoftware::grabBackBuffer(TImageHandle& handle) {
  handle = nullptr;
  return false;
}

void TGraphicsSoftware::getSnapshot(TSprite&) {}
