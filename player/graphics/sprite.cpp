/*
 * Loads pictures, cuts them to the part a sprite shows, and draws them clipped to the current
 * view. load takes the decoded picture from the graphics device, and copyFromPicture cuts, mirrors
 * and keys a private copy of it; loadFile instead decodes the file itself through a codec. Both
 * end in upload, which hands the pixels to the current device and records in mImage who must free
 * them. Rectangles are inclusive throughout, so a width is right - left + 1. Drawing loads first
 * and computes the screen rectangle second, since loading may fill in the sprite's size.
 */
#include "player/graphics/sprite.h"

#include <algorithm>

#include "player/files/file_stream.h"
#include "player/graphics/current_view.h"
#include "player/graphics/gif_codec.h"
#include "player/graphics/graphics.h"
#include "player/graphics/jpeg_codec.h"
#include "player/graphics/pcx_codec.h"
#include "player/graphics/png_codec.h"
#include "player/graphics/resample.h"
#include "player/graphics/software_device.h"

namespace {

// Marks a cut not known yet; openPicture and copyFromPicture replace it with the whole picture.
const TRect kUnsetRect(-1, -1, -1, -1);

// The key point as a pixel of the cut image (mirrored or not) that shows the
// key colour: the point's own place when the cut holds it, else the first
// pixel of that colour; (-1, -1) when the cut shows none.  The devices key
// the colour found at the buffer's key point, and the hit mask is built from
// it, so both see the colour of the picture file's key point.
TPoint keyPointInCut(const TImageBuffer& image, const TRect& cut, bool mirrored, const TPoint& key,
                     TColorWord keyColour) {
  // With a cut starting at (10, 20) the key (12, 25) becomes (2, 5); mirrored in an image 10 wide,
  // x becomes 10 - 1 - 2 = 7.
  TPoint at(key.x - cut.left, key.y - cut.top);
  if (mirrored) at.x = image.width - 1 - at.x;
  if (at.x >= 0 && at.y >= 0 && at.x < image.width && at.y < image.height) return at;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (TGraphics::getPixelColor(image, x, y, 1.0f) == keyColour) return TPoint(x, y);
    }
  }
  return TPoint(-1, -1);
}

}  // namespace

// The image is dropped and made again on demand from the new description. mDedicatedPages is not
// copied: the target keeps its own setting.
TSprite& TSprite::operator=(const TSprite& other) {
  if (this == &other) return *this;
  freeImage();
  mDescription = other.mDescription;
  mCacheStamp = other.mCacheStamp;
  mWantHitMask = other.mWantHitMask;
  mScrollFactor = other.mScrollFactor;
  mDrawRect = kUnsetRect;
  mImage.loadFailed = false;
  return *this;
}

TSprite::~TSprite() { clear(); }

void TSprite::setNamedSprite(const TNamedSprite& description) {
  freeImage();
  mDescription = description;
  mDrawRect = kUnsetRect;
  // Lets ensureLoaded try again, since an earlier failure belonged to the old description.
  mImage.loadFailed = false;
  mWantHitMask = false;
  mScrollFactor = TPoint(0, 0);
  mCacheStamp = -1;
}

bool TSprite::loadNamedSprite(const TNamedSprite& description) {
  setNamedSprite(description);
  return load(nullptr);
}

void TSprite::clear() {
  freeImage();
  mDescription.reset();
  mCacheStamp = -1;
}

// Releases the pixels the way they were made: through the device that owns them, or as a plain
// memory block when mImage.device is null. The description stays, so ensureLoaded can build the
// image again.
void TSprite::freeImage() {
  if (mImage.pixels) {
    if (mImage.device) {
      mImage.device->releaseSprite(mImage.pixels);
    } else {
      freeImageBytes(mImage.pixels);
    }
  }
  mImage.pixels = nullptr;
  freeImageBytes(mImage.hitMask);
  mImage.hitMask = nullptr;
}

int64_t TSprite::getByteSize() const {
  if (!mImage.pixels) return 0;
  return static_cast<int64_t>(mImage.stride) * mImage.height;
}

TImageCodec* TSprite::chooseCodec(const std::string& extension) {
  if (equalsIgnoringAsciiCase(extension, ".jpg")) return &gCodecJPG;
  if (equalsIgnoringAsciiCase(extension, ".pcx")) return &gCodecPCX;
  if (equalsIgnoringAsciiCase(extension, ".png")) return &gCodecPNG;
  if (equalsIgnoringAsciiCase(extension, ".gif")) return &gCodecGIF;
  return nullptr;
}

bool TSprite::ensureLoaded() {
  if (mImage.pixels) return true;
  if (mImage.loadFailed) return false;
  // An empty path is not recorded as a failure, so a path set later still gets its try.
  if (getMotiv().getPath().isEmpty()) return false;
  // A picture that cannot be loaded is tried once only.
  if (!load(nullptr)) mImage.loadFailed = true;
  return mImage.pixels != nullptr;
}

// With a file name the sprite first forgets its old description; with null it loads what the
// description already names.
bool TSprite::load(const char* fileName) {
  freeImage();
  if (fileName) {
    mDescription.reset();
    mCacheStamp = -1;
    getMotiv().setPath(TFilePath(fileName, kPathPlain));
  }
  if (!gGraphicsDevice) return false;
  const TSprite* picture = gGraphicsDevice->loadPicture(getMotiv());
  if (!picture) return false;
  TPoint key = getMotiv().getTransparent();
  // An unknown transparency is the file's (its alpha channel or none), not
  // that of the use that loaded the picture first.
  if (getMotiv().getTransparencyMode() == -3) {
    key = picture->getMotiv().hasAlphaChannel() ? TPoint(-2, -2) : TPoint(-1, -1);
  }
  if (!copyFromPicture(*picture, getMotiv().getRect(), getMotiv().isMirrored(), key)) return false;
  // upload left the key point in coordinates of the cut; from here on mImage holds the one chosen
  // above, in coordinates of the picture file.
  mImage.keyX = key.x;
  mImage.keyY = key.y;
  return true;
}

bool TSprite::copyFromPicture(const TSprite& picture, TRect cut, bool mirrored, const TPoint& key) {
  TMotiv& motiv = getMotiv();
  if (cut == kUnsetRect) {
    cut = picture.getMotiv().getRect();
    motiv.setRect(cut);
  }
  // Game data may hold cuts with edges outside the picture or crossed.
  const TImageBuffer& source = picture.getImageBuffer();
  // Clamps to the picture: in one of 32 x 32, a cut of (-5, 0, 40, 30) becomes (0, 0, 31, 30).
  // Equal edges still hold one pixel, so only crossed ones are refused.
  cut.left = std::max(cut.left, 0);
  cut.top = std::max(cut.top, 0);
  cut.right = std::min(cut.right, picture.getMotiv().getRect().right);
  cut.bottom = std::min(cut.bottom, picture.getMotiv().getRect().bottom);
  if (cut.right < cut.left || cut.bottom < cut.top || cut.left >= source.width || cut.top >= source.height) {
    return false;
  }
  // Must come before createImageBuffer, which takes the buffer's size from the motiv.
  motiv.setRect(cut);
  TImageBuffer buffer = gGraphicsDevice->createImageBuffer(motiv, key.x == -2 && key.y == -2);
  if (!buffer.pixels) return false;
  TGraphics::blitImage(buffer, cut, source, 0, 0);
  motiv.setTransparent(key);
  motiv.setAlphaChannel(picture.getMotiv().hasAlphaChannel());
  if (mirrored) TGraphics::mirrorImage(buffer);
  const int mode = motiv.getTransparencyMode();
  // Read from the whole picture, where the key point's coordinates apply; the buffer is already
  // cut and perhaps mirrored. The value is used only in mode 0, where the key is a real point.
  const TColorWord keyColour = TGraphics::getPixelColor(source, key.x, key.y, 1.0f);
  if (mode == 0) {
    // The key point is given in the picture file; the buffer holds the cut.
    const TPoint at = keyPointInCut(buffer, cut, mirrored, motiv.getTransparent(), keyColour);
    buffer.keyX = at.x;
    buffer.keyY = at.y;
  }
  // The cached decode is shared by every use of the file: this use shows it
  // by its own key, or opaque, whatever alpha the decode holds.
  if (mode != -2) {
    // Opaque first and keyed second, so that the key works on pixels freed of the decode's own
    // alpha.
    TGraphics::makeOpaque(buffer);
    if (mode == 0) gGraphicsDevice->applyColorKey(buffer, &keyColour);
  }
  // Has to happen before upload, which gives the pixels away; the mask travels along in the copied
  // buffer record.
  if (mWantHitMask && (mode == 0 || mode == -2)) TGraphics::buildHitMask(buffer, mode);
  return upload(buffer);
}

// Takes over the buffer's pixels and hit mask, whether it succeeds or not. mImage is overwritten
// without being freed, so an earlier image must be gone by now.
bool TSprite::upload(TImageBuffer& buffer) {
  mImage = buffer;
  // Stays null until the device accepts the picture, so a failure leaves the sprite without an
  // image.
  mImage.pixels = nullptr;
  TImageHandle handle = nullptr;
  const bool ok = gGraphicsDevice->createSprite(handle, buffer, mDedicatedPages, getMotiv().usesAlpha());
  if (ok) {
    mImage.pixels = handle;
    // A null device marks pixels in plain memory: freeImage then frees them directly, and
    // getPixelColor, setScaledCopy and savePNG accept only such images.
    mImage.device = gGraphicsDevice->isSoftware() ? nullptr : gGraphicsDevice;
  } else {
    freeImageBytes(mImage.hitMask);
    mImage.hitMask = nullptr;
  }
  // The software device has taken the block and set this pointer to null; a block that a device
  // left behind is freed here.
  freeImageBytes(buffer.pixels);
  buffer.pixels = nullptr;
  return ok && mImage.pixels;
}

// Reads only the header and fills in what the description leaves open: alpha flag, transparency
// and cut. After success the file is open and the codec is in mid-picture, so the caller must go
// on to decode or call finish.
bool TSprite::openPicture(TFile& file, TImageCodec*& codec) {
  TMotiv& motiv = getMotiv();
  codec = chooseCodec(motiv.getPath().getExtension());
  if (!codec) return false;
  if (!file.openRead(motiv.getPath(), "", true)) return false;
  int width = 0;
  int height = 0;
  if (!codec->readHeader(file, width, height)) {
    codec->finish();
    return false;
  }
  motiv.setAlphaChannel(codec == &gCodecPNG && gCodecPNG.hasAlphaChannel());
  if (motiv.getTransparencyMode() == -3) {
    motiv.setTransparent(motiv.hasAlphaChannel() ? TPoint(-2, -2) : TPoint(-1, -1));
  }
  const TRect cut = motiv.getRect();
  // A cut of all zeros counts as unset too. For a picture of 640 x 480 the cut becomes (0, 0, 639,
  // 479).
  if (cut == kUnsetRect || cut == TRect(0, 0, 0, 0)) motiv.setRect(TRect(0, 0, width - 1, height - 1));
  return true;
}

bool TSprite::decode(TFile& file, TImageCodec& codec) {
  const TMotiv& motiv = getMotiv();
  if (motiv.getWidth() > kMaxPictureSide || motiv.getHeight() > kMaxPictureSide) return false;
  // The decode is shared by every use of the file, and each use keys its
  // own copy: it keeps the file's alpha channel and is keyed by no use.
  TImageBuffer buffer = gGraphicsDevice->createImageBuffer(
      motiv, motiv.usesAlpha() || motiv.hasColorKey() || motiv.hasAlphaChannel());
  if (!buffer.pixels) return false;
  if (!codec.decode(file, buffer, motiv)) {
    freeImageBytes(buffer.pixels);
    return false;
  }
  // loadFile put the key point in mImage; it goes through the buffer because upload replaces
  // mImage as a whole.
  buffer.keyX = mImage.keyX;
  buffer.keyY = mImage.keyY;
  if (motiv.isMirrored()) TGraphics::mirrorImage(buffer);
  return upload(buffer);
}

bool TSprite::loadFile() {
  if (!gGraphicsDevice) return false;
  TFile file;
  TImageCodec* codec = nullptr;
  if (!openPicture(file, codec)) return false;
  mImage.keyX = getMotiv().getTransparent().x;
  mImage.keyY = getMotiv().getTransparent().y;
  const bool ok = decode(file, *codec);
  // Also needed when decode gave up on the size or the buffer before the codec ran, as openPicture
  // had already started it.
  if (!ok) codec->finish();
  file.close();
  return ok;
}

// Uses this sprite as a scratch pad: it borrows the target's description, lets openPicture
// complete it, and writes the transparency and the cut back. No pixels are decoded, hence the call
// to finish.
bool TSprite::readPictureInfo(TSprite& target) {
  mDescription = target.mDescription;
  TFile file;
  TImageCodec* codec = nullptr;
  const bool ok = openPicture(file, codec);
  if (ok) {
    target.getMotiv().setTransparent(getMotiv().getTransparent());
    target.getMotiv().setRect(getMotiv().getRect());
    codec->finish();
  }
  file.close();
  return ok;
}

void TSprite::updateScreenRect() {
  const TViewRecord& view = gCurrentView;
  const TRect& visible = view.visibleRect;
  const TMotiv& motiv = getMotiv();
  const int64_t scale = motiv.getScale();
  const TPoint& p = motiv.getPosition();
  // The scroll factor is a percentage of the view's position: at factor 50 and visible.left 200
  // the sprite moves 100 to the left.
  const int x = view.origin.x + p.x - mScrollFactor.x * visible.left / 100;
  const int y = view.origin.y + p.y - mScrollFactor.y * visible.top / 100;
  mUnclippedRect = TRect(x, y, x + motiv.getScaledWidth() - 1, y + motiv.getScaledHeight() - 1);
  const TRect c(std::max(visible.left, mUnclippedRect.left), std::max(visible.top, mUnclippedRect.top),
                std::min(visible.right, mUnclippedRect.right), std::min(visible.bottom, mUnclippedRect.bottom));
  // Also keeps a scale of 0 from reaching the divisions below. The zero rectangles would still
  // mean one pixel, being inclusive, so mOffScreen is what tells the callers to skip drawing.
  if (c.right < c.left || c.bottom < c.top || scale <= 0) {
    mSourceRect = TRect(0, 0, 0, 0);
    mDrawRect = TRect(0, 0, 0, 0);
    mOffScreen = true;
    return;
  }
  mOffScreen = false;
  const TRect& cut = motiv.getRect();
  // Maps the clipped edges back to image pixels, relative to the cut. At scale 200 a cut 50 wide
  // placed at x = -20 covers -20 to 79; a view of 0 to 59 leaves source columns 10 to 39. Right
  // and bottom are measured from the far edge, so an unclipped side ends exactly on the cut's last
  // pixel.
  mSourceRect = TRect(static_cast<int>((c.left - x) * 100 / scale), static_cast<int>((c.top - y) * 100 / scale),
                      static_cast<int>((c.right - mUnclippedRect.right) * 100 / scale) + cut.right - cut.left,
                      static_cast<int>((c.bottom - mUnclippedRect.bottom) * 100 / scale) + cut.bottom - cut.top);
  mDrawRect = c;
  mDrawRect.offset(TPoint(-view.scroll.x, -view.scroll.y));
}

bool TSprite::draw(float alpha, TColorWord tint) {
  // Loading comes first because it may set the cut, from which updateScreenRect takes the size.
  if (!ensureLoaded()) return false;
  updateScreenRect();
  // Nothing of it lies in the view.
  if (mOffScreen) return true;
  return gGraphicsDevice->drawSprite(mImage.pixels, mSourceRect, mDrawRect, alpha, &tint);
}

// Draws the part of the image that mSourceRect names on entry. The call leaves the clipped
// rectangle there, so the caller must set the part again before each call.
bool TSprite::drawPart(float alpha) {
  if (!ensureLoaded()) return false;
  const TPoint partOrigin(mSourceRect.left, mSourceRect.top);
  TMotiv& motiv = getMotiv();
  const TRect cut = motiv.getRect();
  // The part poses as the cut while updateScreenRect places and clips it; the real cut is put back
  // at once, before the early return.
  motiv.setRect(mSourceRect);
  updateScreenRect();
  motiv.setRect(cut);
  if (mOffScreen) return true;
  // The result is relative to the part. If a part starting at x = 32 loses 8 columns on the left,
  // the source starts at 8 + 32 = 40.
  mSourceRect.offset(partOrigin);
  const TColorWord tint = kNoTint;
  return gGraphicsDevice->drawSprite(mImage.pixels, mSourceRect, mDrawRect, alpha, &tint);
}

// The point is in pixels of the image, not of the screen, and points outside simply miss.
bool TSprite::hitTest(const TPoint& point) const {
  if (!mImage.pixels || point.x < 0 || point.y < 0 || point.x >= mImage.width || point.y >= mImage.height) {
    return false;
  }
  return TGraphics::testHitMask(mImage, point);
}

TColorWord TSprite::getPixelColor(int x, int y, float brightness) const {
  // Only software images have readable pixels.
  if (!mImage.pixels || mImage.device) return 0;
  return TGraphics::getPixelColor(mImage, x, y, brightness);
}

void TSprite::setImage(const TImageBuffer& captured) {
  clear();
  if (!captured.pixels || !gSoftwareDevice) return;
  getMotiv().setRect(TRect(0, 0, captured.width - 1, captured.height - 1));
  // The copy is made and uploaded while the software device is current, which keeps its pixels
  // readable. The previous device must be put back on every path, so a failed allocation does not
  // return early.
  TGraphics* previous = TGraphics::useSoftwareDevice();
  if (auto* software = dynamic_cast<TGraphicsSoftware*>(gGraphicsDevice)) {
    // The same channel order as the capture lets blitImage take the pixels over unchanged; the row
    // order follows below.
    software->setPixelLayout(captured.redFirst, false);
  }
  TImageBuffer buffer = gGraphicsDevice->createImageBuffer(getMotiv(), captured.keyX == -2 && captured.keyY == -2);
  if (buffer.pixels) {
    buffer.bottomUp = captured.bottomUp;
    buffer.redFirst = captured.redFirst;
    TGraphics::blitImage(buffer, TRect(0, 0, captured.width - 1, captured.height - 1), captured, 0, 0);
    upload(buffer);
  }
  TGraphics::setCurrentDevice(previous);
}

bool TSprite::setScaledCopy(const TSprite& source, int width, int height, bool blueFirst, bool bottomUp) {
  // Frees its own image first, so the source must be another sprite. That sprite needs an image in
  // plain memory, because the resampler reads its pixels.
  freeImage();
  if (!gGraphicsDevice || width <= 0 || height <= 0) return false;
  const TImageBuffer& image = source.getImageBuffer();
  if (!image.pixels || image.device) return false;
  getMotiv().setRect(TRect(0, 0, width - 1, height - 1));
  if (auto* software = dynamic_cast<TGraphicsSoftware*>(gGraphicsDevice)) {
    // Sets the channel order to the one resampleImage will write and leaves the device's row order
    // as it was.
    software->setPixelLayout(!blueFirst, software->isBottomUp());
  }
  TImageBuffer buffer = gGraphicsDevice->createImageBuffer(getMotiv(), false);
  if (!buffer.pixels) return false;
  const TColorWord key = TGraphics::getKeyColor(image, source.getMotiv());
  resampleImage(buffer, width, height, image, source.getMotiv().getWidth(), source.getMotiv().getHeight(),
                source.getMotiv().hasColorKey(), key, blueFirst, bottomUp);
  return upload(buffer);
}

bool TSprite::savePNG(const std::string& fileName) {
  if (!mImage.pixels || mImage.device) return false;
  return gCodecPNG.save(fileName, mImage, *this, getMotiv().usesAlpha());
}
