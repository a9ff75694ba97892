#pragma once
#include "player/graphics/graphics.h"

// A device that draws nothing and keeps its images as plain pixel blocks,
// laid out as its owner asks so that copying them into the owner's buffers
// is a plain row copy.  Pictures are decoded on it.
class TGraphicsSoftware : public TGraphics {
 public:
  TGraphicsSoftware() = default;

  void setPixelLayout(bool redFirst, bool bottomUp);
  bool isBlueFirst() const { return mBlueFirst; }
  bool isBottomUp() const { return mBottomUp; }

  bool isSoftware() const override { return true; }
  void presentVideoFrame() override {}
  bool beginVideo(TVideoFrameTarget*& target, const TVideoFrameFormat& format, bool scale) override;
  void endVideo() override {}
  bool initialize(int width, int height, bool fullscreen, platform::WindowHandle focusWindow,
                  platform::WindowHandle deviceWindow, const TRect* viewport) override;
  bool setViewport(const TRect& viewport) override;
  bool resize(int width, int height) override;
  bool cleanup() override { return true; }
  bool beginScene() override { return true; }
  bool endScene() override { return true; }
  void updateWindowRect() override {}
  const TImageBuffer& createImageBuffer(const TMotiv& picture, bool withAlpha) override;
  bool createSprite(TImageHandle& handle, TImageBuffer& source, bool dedicatedPages, bool alphaBlend) override;
  bool drawParticles(const TParticleContainer& container) override;
  bool drawParticleSystem(const TParticleSystem& system, TImageHandle texture) override;
  bool drawSprite(TImageHandle handle, const TRect& source, const TRect& destination, float alpha,
                  const TColorWord* tint) override;
  void releaseSprite(TImageHandle handle) override;
  bool grabBackBuffer(TImageHandle& handle) override;
  void makeSnapshot() override {}
  void getSnapshot(TSprite& out) override;
  void freeSnapshot() override {}

 private:
  bool mBottomUp = false;
  bool mBlueFirst = false;
  TImageBuffer mBuffer;
};

// Bytes per row of a memory image: the width rounded up to a multiple of 8
// pixels.  Computed in 64 bits.
int64_t softwareStride(int width, int bytesPerPixel);
