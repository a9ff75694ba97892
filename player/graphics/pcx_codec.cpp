#include "player/graphics/pcx_codec.h"

#include <algorithm>
#include <vector>

#include "player/files/file_stream.h"
#include "player/graphics/graphics.h"

TImageCodecPCX gCodecPCX;

namespace {

int readU16At(const uint8_t* header, int offset) { return header[offset] | (header[offset + 1] << 8); }

// A run of two bytes gives at most 63 values.
constexpr int64_t kMaxValuesPerByte = 32;

// Run-length values: a byte with both top bits set is a count of the next
// byte, any other byte one value.  False at the file's end.
bool readRun(TFile& file, int& count, uint8_t& value) {
  const uint8_t lead = static_cast<uint8_t>(file.readByte());
  if (file.eof()) return false;
  count = 1;
  value = lead;
  if ((lead & 0xC0) == 0xC0) {
    count = lead & 0x3F;
    value = static_cast<uint8_t>(file.readByte());
    if (file.eof()) return false;
  }
  return true;
}

}  // namespace

bool TImageCodecPCX::readHeader(TFile& file, int& width, int& height) {
  uint8_t header[kHeaderSize];
  if (file.readBytes(header, kHeaderSize) != kHeaderSize) return false;
  mWidth = readU16At(header, 8) - readU16At(header, 4) + 1;
  mHeight = readU16At(header, 10) - readU16At(header, 6) + 1;
  mLayers = header[65];
  mBytesPerLine = readU16At(header, 66);
  if (mWidth <= 0 || mHeight <= 0 || mBytesPerLine <= 0) return false;
  // Every row codes at least its bytes per line; columns beyond them hold
  // nothing, so a width beyond the data is damage too.
  const int64_t dataBytes = file.size() - kHeaderSize - (mLayers == 1 ? kPaletteTrailerSize : 0);
  if (!claimFitsData(static_cast<int64_t>(mHeight) * std::max(mWidth, mBytesPerLine), dataBytes, kMaxValuesPerByte)) {
    return false;
  }
  if (mLayers == 1) {
    if (file.size() < kHeaderSize + kPaletteTrailerSize) return false;
    file.seek(-kPaletteTrailerSize, 2);
    if (static_cast<uint8_t>(file.readByte()) != 12) return false;
    uint8_t palette[768];
    if (file.readBytes(palette, 768) != 768) return false;
    for (int i = 0; i < 256; ++i) {
      mPalette[i] = static_cast<uint32_t>(palette[3 * i]) | (static_cast<uint32_t>(palette[3 * i + 1]) << 8) |
                    (static_cast<uint32_t>(palette[3 * i + 2]) << 16);
    }
  }
  file.seek(kHeaderSize, 0);
  width = mWidth;
  height = mHeight;
  return true;
}

bool TImageCodecPCX::decode(TFile& file, TImageBuffer& target, const TMotiv& motiv) {
  const TRect cut = motiv.getRect();
  auto put = [&](int row, int column, uint8_t r, uint8_t g, uint8_t b) {
    if (column < cut.left || column > cut.right || column - cut.left >= target.width) return;
    uint8_t* rowPointer = TGraphics::getRowPointer(target, row - cut.top);
    if (!rowPointer) return;
    TGraphics::putPixel(target, rowPointer + static_cast<int64_t>(column - cut.left) * target.bytesPerPixel, r, g,
                        b, 255);
  };
  int row = 0;
  int column = 0;
  int count = 0;
  uint8_t value = 0;
  if (mLayers == 1) {
    while (row <= cut.bottom && readRun(file, count, value)) {
      const uint32_t color = mPalette[value];
      for (int n = 0; n < count; ++n) {
        if (row >= cut.top) {
          put(row, column, static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
              static_cast<uint8_t>(color >> 16));
        }
        if (++column >= mBytesPerLine) {
          // A run ends with its line.
          column = 0;
          ++row;
          break;
        }
      }
    }
    return true;
  }
  std::vector<uint8_t> lines(static_cast<size_t>(mBytesPerLine) * 3);
  int layer = 0;
  while (row <= cut.bottom && readRun(file, count, value)) {
    for (int n = 0; n < count; ++n) {
      lines[static_cast<size_t>(layer) * mBytesPerLine + column] = value;
      if (++column < mBytesPerLine) continue;
      column = 0;
      if (++layer < 3) continue;
      if (row >= cut.top) {
        for (int x = 0; x < mBytesPerLine; ++x) {
          put(row, x, lines[x], lines[mBytesPerLine + x], lines[2 * static_cast<size_t>(mBytesPerLine) + x]);
        }
      }
      layer = 0;
      ++row;
      // A run ends with the third layer's line.
      break;
    }
  }
  return true;
}
