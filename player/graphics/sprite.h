#pragma once
#include <cstdint>
#include <string>

#include "player/files/picture_reference.h"
#include "player/graphics/image_buffer.h"

class TFile;
class TImageCodec;

// The run-time picture: a picture reference with the device image made
// from it.  Loaded lazily on the first draw, through the picture cache;
// placed and clipped by the view being drawn.
class TSprite {
 public:
  TSprite() = default;
  explicit TSprite(const TNamedSprite& description) : mDescription(description) {}
  // Copies the description, never the image.
  TSprite(const TSprite& other) : mDescription(other.mDescription) {}
  TSprite& operator=(const TSprite& other);
  ~TSprite();

  void setNamedSprite(const TNamedSprite& description);
  bool loadNamedSprite(const TNamedSprite& description);
  void clear();

  // Loading.
  bool load(const char* fileName);
  bool ensureLoaded();
  bool loadFile();
  bool readPictureInfo(TSprite& target);
  void freeImage();

  // Drawing and geometry.
  bool draw(float alpha, TColorWord tint);
  bool drawPart(float alpha);
  void updateScreenRect();
  const TRect& getDrawRect() const { return mDrawRect; }
  void setDrawRect(const TRect& rect) { mDrawRect = rect; }
  const TRect& getUnclippedRect() const { return mUnclippedRect; }
  const TRect& getSourceRect() const { return mSourceRect; }
  void setSourceRect(const TRect& rect) { mSourceRect = rect; }
  void setScrollFactor(int x, int y) { mScrollFactor = TPoint(x, y); }
  const TPoint& getScrollFactor() const { return mScrollFactor; }
  void enableHitMask(bool enable) { mWantHitMask = enable; }
  void setDedicatedTexture(bool dedicated) { mDedicatedPages = dedicated; }
  bool hitTest(const TPoint& point) const;
  TColorWord getPixelColor(int x, int y, float brightness) const;

  const TImageBuffer& getImageBuffer() const { return mImage; }
  bool hasImage() const { return mImage.pixels != nullptr; }
  bool loadFailed() const { return mImage.loadFailed; }
  int64_t getByteSize() const;
  int64_t getCacheStamp() const { return mCacheStamp; }
  void setCacheStamp(int64_t stamp) { mCacheStamp = stamp; }

  const TNamedSprite& getNamedSprite() const { return mDescription; }
  TMotiv& getMotiv() { return mDescription.getMotiv(); }
  const TMotiv& getMotiv() const { return mDescription.getMotiv(); }

  // Images from memory.
  void setImage(const TImageBuffer& captured);
  bool setScaledCopy(const TSprite& source, int width, int height, bool blueFirst, bool bottomUp);
  bool savePNG(const std::string& fileName);

  // The codec for a file extension (".gif" and so on, any case); null for
  // every extension without one.
  static TImageCodec* chooseCodec(const std::string& extension);

 private:
  bool openPicture(TFile& file, TImageCodec*& codec);
  bool decode(TFile& file, TImageCodec& codec);
  bool upload(TImageBuffer& buffer);
  bool copyFromPicture(const TSprite& picture, TRect cut, bool mirrored, const TPoint& key);

  TNamedSprite mDescription;
  bool mDedicatedPages = false;
  TImageBuffer mImage;
  int64_t mCacheStamp = -1;
  TRect mSourceRect{-1, -1, -1, -1};
  TRect mDrawRect{-1, -1, -1, -1};
  TRect mUnclippedRect{-1, -1, -1, -1};
  bool mWantHitMask = false;
  TPoint mScrollFactor{0, 0};
  // The last screen rectangle left nothing of the sprite in the view.
  bool mOffScreen = false;
};

// Pictures wider or higher than this are not decoded.
constexpr int kMaxPictureSide = 300000;
