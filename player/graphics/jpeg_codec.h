#pragma once
#include "player/graphics/image_codec.h"

// JPEG pictures through libjpeg.  The library reads the file by name; a
// picture inside a composed archive is copied to a temporary file first.
// Every library error fails the call and never ends the player.
class TImageCodecJPG : public TImageCodec {
 public:
  TImageCodecJPG() : TImageCodec(kTypeJPG) {}

  bool readHeader(TFile& file, int& width, int& height) override;
  bool decode(TFile& file, TImageBuffer& target, const TMotiv& motiv) override;
};

extern TImageCodecJPG gCodecJPG;
