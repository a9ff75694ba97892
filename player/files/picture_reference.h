#pragma once
#include <cstdint>
#include <string>

#include "player/files/file_path.h"
#include "player/files/geometry.h"

// A picture the game data names: which file, which part of it, where it is
// placed, how it is made transparent, mirrored, and how long it shows as a
// frame.  A plain value, kept here beside the other value types because the
// object database stores it and the XML layer writes it.
class TMotiv {
 public:
  TMotiv() = default;
  explicit TMotiv(const std::string& fileName);

  bool operator==(const TMotiv& other) const;
  void reset() { *this = TMotiv(); }

  int getWidth() const;
  int getHeight() const;
  int getScaledWidth() const { return getWidth() * mScale / 100; }
  int getScaledHeight() const { return getHeight() * mScale / 100; }
  bool isEmpty() const { return mPath.isEmpty() || getWidth() == 0 || getHeight() == 0; }

  const TRect& getRect() const { return mCutting; }
  void setRect(const TRect& cutting) { mCutting = cutting; }
  const TPoint& getPosition() const { return mPosition; }
  // The scale is kept when it is not above 0 (callers pass -1 to keep it).
  void setPosition(const TPoint& position, int scale);
  const TFilePath& getPath() const { return mPath; }
  void setPath(const TFilePath& path) { mPath = path; }
  int getScale() const { return mScale; }
  bool isStanding() const { return mStanding; }
  void setStanding(bool standing) { mStanding = standing; }
  bool isMirrored() const { return mMirrored; }
  void setMirrored(bool mirrored) { mMirrored = mirrored; }
  int getPause() const { return mPause; }
  void setPause(int pause) { mPause = pause; }
  bool hasAlphaChannel() const { return mHasAlphaChannel; }
  void setAlphaChannel(bool alpha) { mHasAlphaChannel = alpha; }

  const TPoint& getTransparent() const { return mTransparent; }
  void setTransparent(const TPoint& point);
  void setTransparency(int mode, const TPoint& point);
  // 0 key point, -2 alpha channel, -3 not yet known, -1 opaque.
  int getTransparencyMode() const;
  bool hasColorKey() const { return getTransparencyMode() == 0; }
  bool usesAlpha() const { return mTransparent.x == -2 && mTransparent.y == -2; }

 private:
  TRect mCutting{-1, -1, -1, -1};
  TPoint mPosition{0, 0};
  TPoint mTransparent{-3, -3};
  TFilePath mPath;
  bool mStanding = false;
  int16_t mScale = 100;
  bool mMirrored = false;
  int mPause = -1;
  bool mHasAlphaChannel = false;
};

class TNamedSprite : public TMotiv {
 public:
  TNamedSprite() = default;
  explicit TNamedSprite(const TMotiv& motiv) : TMotiv(motiv) {}
  explicit TNamedSprite(const std::string& fileName) : TMotiv(fileName) {}

  bool operator==(const TNamedSprite& other) const { return TMotiv::operator==(other) && mName == other.mName; }
  void reset() { *this = TNamedSprite(); }

  const std::string& getName() const { return mName; }
  void setName(const std::string& name) { mName = name; }
  const TMotiv& getMotiv() const { return *this; }
  TMotiv& getMotiv() { return *this; }
  void setMotiv(const TMotiv& motiv) { TMotiv::operator=(motiv); }

 private:
  std::string mName;
};
