#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "player/files/geometry.h"
#include "player/files/picture_reference.h"
#include "player/graphics/device_types.h"
#include "player/graphics/image_buffer.h"

struct TCaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

// The abstract graphics device.  Besides the device operations it carries
// the picture cache, the texture filters, screen transitions and the pixel
// helpers that decoders, sprites and devices share.
class TGraphics {
 public:
  using TPictureMap = std::map<std::string, TSprite*, TCaseInsensitiveLess>;

  // Trimming starts above these and stops at or below the lower pair.
  static constexpr int64_t kCacheTrimBytes = 41943040;
  static constexpr int kCacheTrimCount = 300;
  static constexpr int64_t kCacheKeepBytes = 31457280;
  static constexpr int kCacheKeepCount = 250;

  TGraphics();
  TGraphics(const TGraphics&) = delete;
  TGraphics& operator=(const TGraphics&) = delete;

  // The device operations, in the order every device keeps.
  virtual ~TGraphics();
  virtual bool isSoftware() const { return false; }
  virtual void applyColorKey(TImageBuffer& buffer, const TColorWord* key);
  virtual void presentVideoFrame() = 0;
  virtual bool beginVideo(TVideoFrameTarget*& target, const TVideoFrameFormat& format, bool scale) = 0;
  virtual void endVideo() = 0;
  virtual bool initialize(int width, int height, bool fullscreen, platform::WindowHandle focusWindow,
                          platform::WindowHandle deviceWindow, const TRect* viewport) = 0;
  virtual bool setViewport(const TRect& viewport) = 0;
  virtual bool resize(int width, int height) = 0;
  virtual platform::Direct3DDevice* getDirect3DDevice() { return nullptr; }
  virtual bool cleanup() = 0;
  virtual void clear() {}
  virtual bool beginScene() = 0;
  virtual bool endScene() = 0;
  virtual void updateWindowRect() = 0;
  virtual const TImageBuffer& createImageBuffer(const TMotiv& picture, bool withAlpha) = 0;
  virtual bool createSprite(TImageHandle& handle, TImageBuffer& source, bool dedicatedPages, bool alphaBlend) = 0;
  virtual bool drawParticles(const TParticleContainer& container);
  virtual bool drawParticleSystem(const TParticleSystem& system, TImageHandle texture);
  virtual bool drawSprite(TImageHandle handle, const TRect& source, const TRect& destination, float alpha,
                          const TColorWord* tint) = 0;
  virtual void releaseSprite(TImageHandle handle) = 0;
  // Kept for its place in the interface; nothing calls it.
  virtual bool reservedOperation() { return false; }
  virtual bool createTexture(int width, int height, TTexturePage* page);
  virtual void releaseTexture(TTexturePage* page);
  virtual bool grabBackBuffer(TImageHandle& handle) = 0;
  virtual void darkenScreen(float alpha);
  virtual void makeSnapshot() = 0;
  virtual void getSnapshot(TSprite& out) = 0;
  virtual void freeSnapshot() = 0;

  // Device choice.
  static TGraphics* useSoftwareDevice();
  static void setCurrentDevice(TGraphics* device);
  void setSoftwarePixelLayout(bool redFirst, bool bottomUp);
  bool ownsSoftwareDevice() const { return mOwnsSoftwareDevice; }

  void setTextureFilters(int minification, int magnification);
  int getMinificationFilter() const { return mMinificationFilter; }
  int getMagnificationFilter() const { return mMagnificationFilter; }
  int getWidth() const { return mWidth; }
  int getHeight() const { return mHeight; }

  void playTransition(TTransitionType type, double duration, TImageHandle from, TImageHandle to,
                      TTransitionOverlay* engine);

  // Texture pages of the hardware devices (texture_pages.h).  In shared
  // pages each tile takes `gutter` texels more on every side, where the page
  // has room for them; its page position is where its picture starts.
  bool allocateSpriteTiles(int width, int height, TTiledSprite& sprite, bool dedicated, int gutter = 0);
  TSpriteTile allocateTextureRect(int width, int height, bool dedicated);
  void releaseTextureRect(const TSpriteTile& tile);
  // The image release the hardware devices share: every tile's area, then
  // the tiles and the sprite.
  void releaseTiledSprite(TTiledSprite* sprite);
  void releaseAllTexturePages();

  // The picture cache.
  TSprite* loadPicture(const TMotiv& request);
  bool trimPictureCache();
  void freePictureCache();
  int cachedPictureCount() const { return static_cast<int>(mPictures.size()); }
  int64_t cachedPictureBytes() const { return mCacheBytes; }

  // Pixel helpers; rows are counted from the top.  They depend on no device
  // state, so decoders and tests call them without a device.
  static uint8_t* getRowPointer(const TImageBuffer& buffer, int row);
  static uint8_t* putPixel(const TImageBuffer& buffer, uint8_t* address, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  // count pixels of a decoded row (red, green, blue, and alpha when
  // sourceBytes is 4) to column `column` of buffer row `row`; alpha 255 when
  // the source has none or keepAlpha is false.  Columns outside the buffer
  // are left out.
  static void putPixelRow(const TImageBuffer& buffer, int row, int column, const uint8_t* source, int sourceBytes,
                   int count, bool keepAlpha);
  static TColorWord getPixelColor(const TImageBuffer& buffer, int x, int y, float brightness);
  static TColorWord getKeyColor(const TImageBuffer& buffer, const TMotiv& motiv);
  static void mirrorImage(TImageBuffer& buffer);
  // Every pixel of a 4-byte buffer opaque.
  static void makeOpaque(TImageBuffer& buffer);
  static void buildHitMask(TImageBuffer& buffer, int transparencyMode);
  static bool testHitMask(const TImageBuffer& buffer, const TPoint& point);
  static void blitImage(TImageBuffer& destination, const TRect& sourceRect, const TImageBuffer& source, int destX,
                 int destY);
  const TImageBuffer& createViewportImage(int width, int height);

 protected:
  void setSize(int width, int height) {
    mWidth = width;
    mHeight = height;
  }

 private:
  TPictureMap mPictures;
  std::deque<TPictureMap::iterator> mLoadOrder;
  int64_t mCacheBytes = 0;
  bool mOwnsSoftwareDevice = false;
  int mWidth = 0;
  int mHeight = 0;
  int mMinificationFilter = kFilterLinear;
  int mMagnificationFilter = kFilterNearest;
};

extern TGraphics* gGraphicsDevice;
extern TGraphics* gSoftwareDevice;

// The iris mask of screen transitions: a transparent disc of radius 63 in an
// opaque black 128 x 128 square; true where a pixel is opaque.
bool irisMaskIsOpaque(int column, int row);

// No devices: for tests, after every device has been deleted.
void resetGraphicsDevicesForTests();
