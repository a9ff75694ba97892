#pragma once
#include <cstdint>

#include "player/graphics/image_codec.h"

// PCX pictures with a decoder of our own: run-length encoded, either one
// layer of palette indices or three 8-bit layers red, green and blue.
class TImageCodecPCX : public TImageCodec {
 public:
  static constexpr int kHeaderSize = 128;
  // The lead byte 12 and 256 entries of red, green and blue.
  static constexpr int kPaletteTrailerSize = 769;

  TImageCodecPCX() : TImageCodec(kTypePCX) {}

  bool readHeader(TFile& file, int& width, int& height) override;
  bool decode(TFile& file, TImageBuffer& target, const TMotiv& motiv) override;

 private:
  uint32_t mPalette[256] = {};
  int mWidth = 0;
  int mHeight = 0;
  int mLayers = 0;
  int mBytesPerLine = 0;
};

extern TImageCodecPCX gCodecPCX;
