#include "player/graphics/gif_codec.h"

#include <algorithm>
#include <vector>

#include "player/files/file_stream.h"
#include "player/graphics/graphics.h"

TImageCodecGIF gCodecGIF;

namespace {

constexpr int kTableSize = 4097;
constexpr int kMaxCodeWidth = 12;
// One code of three bits or more yields at most a table's length of
// pixels.
constexpr int64_t kMaxPixelsPerByte = kTableSize * 8 / 3 + 1;

uint8_t readU8(TFile& file) { return static_cast<uint8_t>(file.readByte()); }

int readU16(TFile& file) {
  const int low = readU8(file);
  return low | (readU8(file) << 8);
}

// Codes of the image's data sub-blocks, least significant bit first.
class TCodeReader {
 public:
  explicit TCodeReader(TFile& file) : mFile(file) {}

  // False at the end of the data (a zero-length block or the file's end).
  bool read(int width, int& code) {
    while (mBits < width) {
      if (mBlockLeft == 0) {
        mBlockLeft = readU8(mFile);
        if (mBlockLeft == 0 || mFile.eof()) return false;
      }
      const uint32_t byte = readU8(mFile);
      if (mFile.eof()) return false;
      --mBlockLeft;
      mBuffer |= byte << mBits;
      mBits += 8;
    }
    code = static_cast<int>(mBuffer & ((1u << width) - 1));
    mBuffer >>= width;
    mBits -= width;
    return true;
  }

 private:
  TFile& mFile;
  uint32_t mBuffer = 0;
  int mBits = 0;
  int mBlockLeft = 0;
};

// Where each decoded index lands: rows in order or in the four interlace
// passes; only pixels inside the cut are written.
class TPixelSink {
 public:
  TPixelSink(TImageBuffer& target, const TRect& cut, const uint32_t* palette, int width, int height,
             bool interlaced)
      : mTarget(target), mCut(cut), mPalette(palette), mWidth(width), mHeight(height), mInterlaced(interlaced) {
    startRow();
  }

  bool done() const { return mDone; }

  void put(int index) {
    if (mRowPointer && mX >= mCut.left && mX <= mCut.right && mX - mCut.left < mTarget.width) {
      const uint32_t color = mPalette[index];
      TGraphics::putPixel(mTarget, mRowPointer + static_cast<int64_t>(mX - mCut.left) * mTarget.bytesPerPixel,
                          static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                          static_cast<uint8_t>(color >> 16), 255);
    }
    if (++mX < mWidth) return;
    mX = 0;
    advanceRow();
  }

 private:
  static constexpr int kPassStart[4] = {0, 4, 2, 1};
  static constexpr int kPassStep[4] = {8, 8, 4, 2};

  void advanceRow() {
    if (!mInterlaced) {
      ++mRow;
    } else {
      mRow += kPassStep[mPass];
      while (mRow >= mHeight && ++mPass < 4) mRow = kPassStart[mPass];
      if (mPass >= 4) mDone = true;
    }
    if (mRow >= mHeight) mDone = true;
    startRow();
  }

  void startRow() {
    const bool inCut = !mDone && mRow >= mCut.top && mRow <= mCut.bottom;
    mRowPointer = inCut ? TGraphics::getRowPointer(mTarget, mRow - mCut.top) : nullptr;
  }

  TImageBuffer& mTarget;
  const TRect mCut;
  const uint32_t* mPalette;
  const int mWidth;
  const int mHeight;
  const bool mInterlaced;
  int mX = 0;
  int mRow = 0;
  int mPass = 0;
  bool mDone = false;
  uint8_t* mRowPointer = nullptr;
};

// Passes over the blocks before the image separator: an extension's
// label and sub-blocks are skipped by their lengths, since their data may
// hold the separator's byte (a delay or a transparent index of 44); any
// other byte is passed over on its own.  False at the file's end.
bool skipToImage(TFile& file) {
  constexpr uint8_t kImageSeparator = 0x2C;
  constexpr uint8_t kExtensionIntroducer = 0x21;
  for (;;) {
    const uint8_t byte = readU8(file);
    if (file.eof()) return false;
    if (byte == kImageSeparator) return true;
    if (byte != kExtensionIntroducer) continue;
    readU8(file);  // the extension's label
    uint8_t subBlock[255];
    for (int length = readU8(file); length != 0 && !file.eof(); length = readU8(file)) file.readBlock(subBlock, length);
    if (file.eof()) return false;
  }
}

}  // namespace

void TImageCodecGIF::resetPalette() { std::fill(std::begin(mPalette), std::end(mPalette), 0u); }

void TImageCodecGIF::readColorTable(TFile& file, int entries) {
  for (int i = 0; i < entries; ++i) {
    const uint32_t r = readU8(file);
    const uint32_t g = readU8(file);
    const uint32_t b = readU8(file);
    mPalette[i] = r | (g << 8) | (b << 16);
  }
}

bool TImageCodecGIF::readHeader(TFile& file, int& width, int& height) {
  char signature[6];
  file.readBlock(signature, 6);
  if (file.eof() || signature[0] != 'G' || signature[1] != 'I' || signature[2] != 'F') return false;
  readU16(file);
  readU16(file);
  const uint8_t flags = readU8(file);
  readU8(file);
  readU8(file);
  if (flags & 0x80) readColorTable(file, 1 << ((flags & 7) + 1));
  if (!skipToImage(file)) return false;
  readU16(file);
  readU16(file);
  mWidth = readU16(file);
  mHeight = readU16(file);
  const uint8_t packed = readU8(file);
  mInterlaced = (packed & 0x40) != 0;
  if (packed & 0x80) readColorTable(file, 1 << ((packed & 7) + 1));
  mCodeSize = readU8(file);
  if (file.eof() || mWidth <= 0 || mHeight <= 0 || mCodeSize < 2 || mCodeSize > 9) return false;
  if (!claimFitsData(static_cast<int64_t>(mWidth) * mHeight, file.bytesRemaining(), kMaxPixelsPerByte)) return false;
  width = mWidth;
  height = mHeight;
  return true;
}

bool TImageCodecGIF::decode(TFile& file, TImageBuffer& target, const TMotiv& motiv) {
  const int clearCode = 1 << mCodeSize;
  const int endCode = clearCode + 1;
  std::vector<uint16_t> prefix(kTableSize, 0);
  std::vector<uint16_t> suffix(kTableSize, 0);
  std::vector<uint16_t> stack(kTableSize, 0);
  TCodeReader reader(file);
  TPixelSink sink(target, motiv.getRect(), mPalette, mWidth, mHeight, mInterlaced);

  int width = mCodeSize + 1;
  int nextCode = clearCode + 2;
  int previous = -1;  // none: the next code is output directly
  int first = 0;
  int code = 0;
  while (!sink.done() && reader.read(width, code)) {
    if (code == clearCode) {
      width = mCodeSize + 1;
      nextCode = clearCode + 2;
      previous = -1;
      continue;
    }
    if (code == endCode) break;
    if (previous < 0) {
      if (code >= clearCode) code = 0;
      sink.put(code);
      first = code;
      previous = code;
      continue;
    }
    const int incoming = code;
    int depth = 0;
    if (code >= nextCode) {
      stack[depth++] = static_cast<uint16_t>(first);
      code = previous;
    }
    // Damaged data can chain entries into a loop; the stack bounds it.
    while (code > endCode && depth < kTableSize - 1) {
      stack[depth++] = suffix[code];
      code = prefix[code];
    }
    if (code >= clearCode) code = 0;
    first = code;
    stack[depth++] = static_cast<uint16_t>(first);
    while (depth > 0 && !sink.done()) sink.put(stack[--depth]);
    if (nextCode < (1 << width)) {
      prefix[nextCode] = static_cast<uint16_t>(previous);
      suffix[nextCode] = static_cast<uint16_t>(first);
      ++nextCode;
    }
    if (nextCode >= (1 << width) && width < kMaxCodeWidth) ++width;
    previous = incoming;
  }
  return true;
}
