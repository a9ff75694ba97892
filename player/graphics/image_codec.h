#pragma once
#include <cstdint>
#include <string>

#include "player/files/picture_reference.h"
#include "player/graphics/image_buffer.h"

class TFile;
class TSprite;

// Whether a picture of `units` (pixels or stored bytes, as the format
// counts them) could come from `dataBytes` of coded data that expand at
// most `maxUnitsPerByte` times.  A damaged header claiming more must fail
// before anything of the claimed size is made.
bool claimFitsData(int64_t units, int64_t dataBytes, int64_t maxUnitsPerByte);

// One picture file format.  A codec keeps per-picture state from readHeader
// to the end of the following decode, so one picture is decoded at a time.
// Decoders write the pixels of the motiv's cut rectangle, row 0 of the
// buffer being the cut's top row, through the current device's row and
// pixel helpers.
class TImageCodec {
 public:
  static constexpr int kTypeNone = 0;
  static constexpr int kTypeJPG = 1;
  static constexpr int kTypePCX = 3;
  static constexpr int kTypePNG = 4;
  static constexpr int kTypeGIF = 5;

  explicit TImageCodec(int type) : mType(type) {}
  TImageCodec(const TImageCodec&) = delete;
  TImageCodec& operator=(const TImageCodec&) = delete;

  virtual ~TImageCodec() = default;
  // Reads the header and leaves the stream ready for decode.
  virtual bool readHeader(TFile& file, int& width, int& height) = 0;
  virtual bool decode(TFile& file, TImageBuffer& target, const TMotiv& motiv) = 0;
  // Releases what readHeader set up.
  virtual bool finish() { return true; }
  virtual bool save(const std::string& fileName, TImageBuffer& image, TSprite& sprite, bool alpha);

  int getType() const { return mType; }

 private:
  int mType;
};
