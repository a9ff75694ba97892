#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "player/graphics/graphics.h"
#include "player/graphics/graphics_d3d_render_state.h"
#include "player/platform/d3d9like/d3d9like.h"
#include "player/platform/present_pacer.h"

// What the device reads of a particle system to draw it.
struct TD3DParticleBatch {
  int liveCount = 0;
  const float* vertices = nullptr;
  int floatsPerVertex = 5;
  int renderKind = 0;
  int materialMode = 0;
  int tilesX = 1;
  int tilesY = 1;
  // Float offsets of the particles in ascending depth (quads of material
  // mode 0, drawn farthest first); null: array order.
  const int* sortedOffsets = nullptr;
};
TD3DParticleBatch particleBatchOf(const TParticleSystem& system);

// The graphics device on the Direct3D-9-like layer: images in tiles of
// shared texture pages, sprites as pre-transformed quads drawn from user
// memory, particles written into dynamic buffers, a lost device reset at the
// start of a frame, snapshots from the front buffer.
class TGraphicsD3D : public TGraphics {
 public:
  // Capacities of the dynamic buffers, in vertices and indices.
  static constexpr int kParticleVertices = 24832;
  static constexpr int kQuadVertices = 37248;
  static constexpr int kQuadIndices = 24576;

  TGraphicsD3D();
  ~TGraphicsD3D() override;

  void applyColorKey(TImageBuffer&, const TColorWord*) override {}
  void presentVideoFrame() override;
  bool beginVideo(TVideoFrameTarget*& target, const TVideoFrameFormat& format, bool scale) override;
  void endVideo() override;
  bool initialize(int width, int height, bool fullscreen, platform::WindowHandle focusWindow,
                  platform::WindowHandle deviceWindow, const TRect* viewport) override;
  bool setViewport(const TRect&) override { return false; }
  bool resize(int width, int height) override;
  platform::Direct3DDevice* getDirect3DDevice() override { return mDevice; }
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
  void makeSnapshot() override;
  void getSnapshot(TSprite& out) override;
  void freeSnapshot() override;

  // One system's particles with the texture image (or null); tileAspect is
  // the system's, set from the texture when there is one.
  bool drawParticleBatch(const TD3DParticleBatch& batch, TImageHandle texture, float& tileAspect);
  void applyRenderState(const TD3DRenderState& state);
  void setTransformMode(int mode, float x = 0.0f, float y = 0.0f, float z = 0.0f, float zoom = 1.0f);
  void setTexture(platform::Direct3DTexture* texture, uint32_t stage);
  // The texture a particle of this material mode is drawn with from the
  // tile's page: additive and inverse-destination blends add a texel's
  // colour whatever its alpha, so they take the texels' own colours where
  // the page's see-through texels were recoloured.
  platform::Direct3DTexture* particleTexture(const TSpriteTile& tile, int materialMode) const;
  bool checkDevice();

  bool isLost() const { return mDeviceLost; }
  bool isInScene() const { return mInScene; }
  int getTransformMode() const { return mTransformMode; }
  platform::D3DFORMAT getBackBufferFormat() const { return mFormat; }
  int getBitsPerPixel() const { return mBitsPerPixel; }
  const TImageBuffer& getSnapshotBuffer() const { return mSnapshot; }
  // Write positions of the point, quad, blended-quad and line buffers, and
  // of the index buffer.
  int getPointPosition() const { return mPointPosition; }
  int getQuadPosition() const { return mQuadPosition; }
  int getBlendedPosition() const { return mBlendedPosition; }
  int getLinePosition() const { return mLinePosition; }
  int getIndexPosition() const { return mIndexPosition; }

  TD3DRenderState spriteState;
  TD3DRenderState particleState;

 private:
  // The low-level video's frame memory, the surface it is copied into,
  // where the frame goes on the back buffer and the part of it that shows
  // there (all of it, unless the frame is larger than the buffer).
  struct TVideoRecord {
    TVideoFrameTarget target;
    std::vector<uint8_t> pixels;
    platform::Direct3DSurface* surface = nullptr;
    platform::D3DRECT destination{};
    platform::D3DRECT source{};
    bool wholeSource = true;
    bool scale = false;
    TVideoRecord() = default;
    TVideoRecord(const TVideoRecord&) = delete;
    TVideoRecord& operator=(const TVideoRecord&) = delete;
    ~TVideoRecord();
  };
  enum TBuffer { kSpriteBuffer, kPointBuffer, kQuadBuffer, kBlendedBuffer, kLineBuffer, kBufferCount };

  // Texels around each tile in a shared page, repeating its edges.
  static constexpr int kTileGutter = 1;

  bool failInitialize();
  bool failReset();
  bool makeVideoSurface(TVideoRecord& video);
  void restoreVideoSurface();
  platform::Direct3DTexture* newPageTexture(int width, int height);
  // The page's second texture, of the texels' own colours, made on first use.
  platform::Direct3DTexture* ownColourTexture(const TTexturePage& page);
  void writeTexels(platform::Direct3DTexture* texture, const platform::D3DRECT& where, const TImageBuffer& texels);
  bool drawParticleRange(const TD3DParticleBatch& batch, const TTiledSprite* image, float tileAspect, int first,
                         int count);
  bool createUnmanagedResources();
  void releaseUnmanagedResources();
  void setRenderState(platform::D3DRENDERSTATETYPE state, uint32_t value, const char* text);
  void setSamplerState(uint32_t sampler, platform::D3DSAMPLERSTATETYPE type, uint32_t value, const char* text);
  void setStageState(uint32_t stage, platform::D3DTEXTURESTAGESTATETYPE type, uint32_t value, const char* text);
  void setTransform(platform::D3DTRANSFORMSTATETYPE type, const platform::D3DMATRIX& matrix, const char* text);
  void clearTextureCache();
  platform::D3DTEXTUREFILTERTYPE filterType(int setting);

  bool mWindowed = false;
  platform::D3DFORMAT mFormat = platform::D3DFMT_UNKNOWN;
  int mBitsPerPixel = -1;
  uint32_t mBehaviourFlags = platform::D3DCREATE_MULTITHREADED;
  int mTransformMode = 0;
  platform::Direct3DTexture* mStageTextures[2] = {};
  std::unordered_map<const TTexturePage*, platform::Direct3DTexture*> mOwnColourTextures;
  bool mMaterialSet = false;
  platform::Direct3D9* mDirect3D = nullptr;
  platform::Direct3DDevice* mDevice = nullptr;
  platform::Direct3DVertexBuffer* mBuffers[kBufferCount] = {};
  platform::Direct3DIndexBuffer* mIndexBuffer = nullptr;
  int mPointPosition = 0;
  int mQuadPosition = 0;
  int mBlendedPosition = 0;
  int mLinePosition = 0;
  int mIndexPosition = 0;
  platform::D3DCAPS9 mCaps;
  platform::D3DPRESENT_PARAMETERS mParameters;
  platform::WindowHandle mWindow = nullptr;
  TRect mWindowRect;
  TImageBuffer mSnapshot;
  TImageBuffer mBuffer;
  bool mFirstInit = true;
  bool mDeviceLost = false;
  bool mInScene = false;
  bool mGrabbing = false;
  platform::Direct3DLibrary* mLibrary = nullptr;
  platform::Direct3DSurface* mDefaultTarget = nullptr;
  int mMinFilter = 0;
  int mMagFilter = 1;
  platform::PresentPacer mPacer;
  // Between beginVideo and endVideo.
  std::unique_ptr<TVideoRecord> mVideo;
};

// Bits per pixel of a back-buffer format; -1 for one the device cannot use.
int d3dBitsPerPixel(uint32_t format);

// "  NAME: description" for a failed call.
void logDirectXError(platform::HResult result);

// Releases the object once and forgets it; nothing for null.
template <class T>
void releaseOnce(T*& object) {
  if (!object) return;
  object->Release();
  object = nullptr;
}
