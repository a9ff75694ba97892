#pragma once
#include <deque>
#include <string>
#include <vector>

#include "player/graphics/graphics.h"

// One call on the recording device, with its arguments.
struct TRecordedCall {
  std::string name;
  int image = 0;  // id of the image the call names; 0 for none
  TRect source;
  TRect destination;
  float alpha = 0.0f;
  TColorWord tint = kNoTint;
  std::string text;  // the call and all its arguments on one line
};

// An image the recording device was given: its layout and a copy of its
// pixels as they were uploaded.
struct TRecordedImage {
  int id = 0;
  TImageBuffer layout;  // pixels and hit mask left null
  std::vector<uint8_t> pixels;  // rows top to bottom, layout.stride bytes each
  bool dedicatedPages = false;
  bool alphaBlend = false;
  bool grabbed = false;  // made by grabBackBuffer
  int releases = 0;
};

// A graphics device for tests: records every call, keeps copies of the
// images uploaded to it, draws nothing.  Pictures are decoded through the
// real software device, which it makes when it is the first device.
class TRecordingGraphics : public TGraphics {
 public:
  TRecordingGraphics() = default;
  ~TRecordingGraphics() override;

  const std::vector<TRecordedCall>& calls() const { return mCalls; }
  std::vector<TRecordedCall> callsNamed(const std::string& name) const;
  int countOf(const std::string& name) const;
  std::vector<std::string> callTexts() const;
  void clearCalls() { mCalls.clear(); }

  // Null for a handle this device never handed out.
  const TRecordedImage* image(TImageHandle handle) const;
  const TRecordedImage* imageById(int id) const;
  int imageCount() const { return static_cast<int>(mImages.size()); }
  // Images uploaded or grabbed and not released yet.
  int liveImageCount() const;

  void setBeginSceneResult(bool result) { mBeginSceneResult = result; }
  void setCreateSpriteResult(bool result) { mCreateSpriteResult = result; }
  void setGrabResult(bool result) { mGrabResult = result; }
  void setResizeResult(bool result) { mResizeResult = result; }
  void setInitializeResult(bool result) { mInitializeResult = result; }

  void presentVideoFrame() override;
  bool beginVideo(TVideoFrameTarget*& target, const TVideoFrameFormat& format, bool scale) override;
  void endVideo() override;
  bool initialize(int width, int height, bool fullscreen, platform::WindowHandle focusWindow,
                  platform::WindowHandle deviceWindow, const TRect* viewport) override;
  bool setViewport(const TRect& viewport) override;
  bool resize(int width, int height) override;
  bool cleanup() override;
  void clear() override;
  bool beginScene() override;
  bool endScene() override;
  void updateWindowRect() override;
  const TImageBuffer& createImageBuffer(const TMotiv& picture, bool withAlpha) override;
  bool createSprite(TImageHandle& handle, TImageBuffer& source, bool dedicatedPages, bool alphaBlend) override;
  bool drawParticles(const TParticleContainer& container) override;
  bool drawParticleSystem(const TParticleSystem& system, TImageHandle texture) override;
  bool drawSprite(TImageHandle handle, const TRect& source, const TRect& destination, float alpha,
                  const TColorWord* tint) override;
  void releaseSprite(TImageHandle handle) override;
  bool createTexture(int width, int height, TTexturePage* page) override;
  void releaseTexture(TTexturePage* page) override;
  bool grabBackBuffer(TImageHandle& handle) override;
  void darkenScreen(float alpha) override;
  void makeSnapshot() override;
  void getSnapshot(TSprite& out) override;
  void freeSnapshot() override;

 private:
  TRecordedCall& record(const std::string& name, const std::string& arguments);
  TRecordedImage& newImage();
  int idOf(TImageHandle handle) const;

  std::vector<TRecordedCall> mCalls;
  std::deque<TRecordedImage> mImages;
  TImageBuffer mBuffer;
  TImageBuffer mSnapshot;
  bool mBeginSceneResult = true;
  bool mCreateSpriteResult = true;
  bool mGrabResult = true;
  bool mResizeResult = true;
  bool mInitializeResult = true;
};

std::string describeRect(const TRect& rect);
