#pragma once
#include <memory>

#include "player/graphics/graphics.h"
#include "player/graphics/particle_vertex_arrays.h"
#include "player/graphics/presented_frame.h"
#include "player/platform/present_pacer.h"

namespace platform {
struct GlContext;
}

// The graphics device on OpenGL 1.1: textured quads in a fixed screen-space
// matrix, every tile of an image in a texture of its own with power-of-two
// sides, frames read back with glReadPixels.  The picture is drawn into the
// window's present viewport (the letterbox while fullscreen).  Where the
// driver has frame buffer objects, each shown frame is kept in one for
// snapshots.
class TGraphicsOpenGL : public TGraphics {
 public:
  TGraphicsOpenGL();
  ~TGraphicsOpenGL() override;

  void presentVideoFrame() override;
  bool beginVideo(TVideoFrameTarget*& target, const TVideoFrameFormat& format, bool scale) override;
  void endVideo() override;
  bool initialize(int width, int height, bool fullscreen, platform::WindowHandle focusWindow,
                  platform::WindowHandle deviceWindow, const TRect* viewport) override;
  bool setViewport(const TRect& viewport) override;
  bool resize(int width, int height) override;
  bool cleanup() override;
  bool beginScene() override;
  bool endScene() override;
  void updateWindowRect() override {}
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
  void makeSnapshot() override;
  void getSnapshot(TSprite& out) override;
  void freeSnapshot() override;

  int getMaxTextureSize() const { return mMaxTextureSize; }

 private:
  struct TVideoRecord;

  void setScreenTransform();
  // Particles: the camera of the container being drawn, the material of a
  // system, the state sprites expect afterwards.
  void setParticleTransform();
  bool applyParticleMaterial(const TParticleSystem& system, const TTiledSprite* texture);
  void resetParticleBlend();
  void drawBlendedParticleQuads(const TParticleSystem& system, float usedU, float usedV);
  void applyPresentViewport();
  // The game picture drawn so far, width x height pixels as OpenGL reads
  // them (bottom row first), format GL_RGB or GL_RGBA; null when there is
  // no window or nothing of it shows the game.
  void* readBackBuffer(unsigned format, int bytesPerPixel);

  TImageBuffer mSnapshot;
  int mTransformMode = 1;
  float mViewWidth = 0.0f;
  float mViewHeight = 0.0f;
  float mHalfWidth = 0.0f;
  float mHalfHeight = 0.0f;
  float mScreenMatrix[16] = {};
  platform::GlContext* mContext = nullptr;
  platform::WindowHandle mWindow = nullptr;
  std::unique_ptr<TVideoRecord> mVideo;
  int mMaxTextureSize = 0;
  TImageBuffer mBuffer;
  TPresentedFrame mPresentedFrame;
  platform::PresentPacer mPacer;
  struct TParticleCamera {
    float x = 0.0f;
    float y = 0.0f;
    float z = -3.0f;
    float zoom = 2.0f / 3.0f;
  };
  TParticleCamera mParticleCamera;
  TParticleVertexArrays mParticleArrays;
};

// Whether this context draws blended particle quads: two texture units,
// the combine modes and a unit reading the other unit's texture.
bool hasParticleMultitexture();

// The side of a texture for an image side: the smallest power of two that
// holds it, at least 4.
int64_t textureSide(int64_t side);

// Renderers whose names begin with "SiS" count as OpenGL 1.1 only.
bool countsAsOpenGl11Only(const char* renderer);
