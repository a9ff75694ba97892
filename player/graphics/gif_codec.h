#pragma once
#include <cstdint>

#include "player/graphics/image_codec.h"

// GIF pictures with a decoder of our own: the first image of the file,
// LZW with or without interlace.  A GIF's own transparent colour is not
// used; transparency comes from the motiv.
class TImageCodecGIF : public TImageCodec {
 public:
  // Literal codes reach up to 511 with a code size of 9; palette entries
  // above 255 are never set by a file and read black.
  static constexpr int kPaletteEntries = 512;

  TImageCodecGIF() : TImageCodec(kTypeGIF) {}

  bool readHeader(TFile& file, int& width, int& height) override;
  bool decode(TFile& file, TImageBuffer& target, const TMotiv& motiv) override;

  // Forgets the palettes of earlier pictures (tests).
  void resetPalette();

 private:
  void readColorTable(TFile& file, int entries);

  uint32_t mPalette[kPaletteEntries] = {};
  int mWidth = 0;
  int mHeight = 0;
  bool mInterlaced = false;
  int mCodeSize = 0;
};

extern TImageCodecGIF gCodecGIF;
