#pragma once
#include <cstddef>
#include <cstdint>

#include "player/graphics/image_codec.h"

struct png_struct_def;
struct png_info_def;

// PNG pictures through libpng, and the player's only picture writer (the
// save-game thumbnails).  Every picture is read as 3 or 4 bytes per pixel:
// palettes and grey levels are expanded, 16-bit samples keep their high
// byte.
class TImageCodecPNG : public TImageCodec {
 public:
  static constexpr int kColorGray = 0;
  static constexpr int kColorRGB = 2;
  static constexpr int kColorPalette = 3;
  static constexpr int kColorGrayAlpha = 4;
  static constexpr int kColorRGBA = 6;

  TImageCodecPNG() : TImageCodec(kTypePNG) {}
  ~TImageCodecPNG() override;

  bool readHeader(TFile& file, int& width, int& height) override;
  bool decode(TFile& file, TImageBuffer& target, const TMotiv& motiv) override;
  bool finish() override;
  bool save(const std::string& fileName, TImageBuffer& image, TSprite& sprite, bool alpha) override;

  // The file's colour type, of the picture whose header was read last.
  int getColorType() const { return mColorType; }
  // RGB with alpha and grey with alpha both carry an alpha channel.
  bool hasAlphaChannel() const { return mColorType == kColorRGBA || mColorType == kColorGrayAlpha; }
  // Bytes per pixel after expansion: 3 or 4.
  int getBytesPerPixel() const { return mBytesPerPixel; }

 private:
  bool decodeRows(TImageBuffer& target, const TMotiv& motiv);

  png_struct_def* mRead = nullptr;
  png_info_def* mInfo = nullptr;
  int mWidth = 0;
  int mHeight = 0;
  int mBitDepth = 0;
  int mColorType = -1;
  int mInterlace = 0;
  int mPasses = 1;
  int mBytesPerPixel = 3;
  size_t mRowBytes = 0;
  // Rows of the picture being decoded (all of them for interlaced ones).
  uint8_t* mRows = nullptr;
  uint8_t** mRowPointers = nullptr;
};

extern TImageCodecPNG gCodecPNG;

// The texts of the three text chunks in written PNG files.
extern const char* const kPngTitle;
extern const char* const kPngAuthor;
extern const char* const kPngDescription;
