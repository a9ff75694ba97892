#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "player/graphics/image_buffer.h"

// Pictures written and read by the tests straight through libpng and
// libjpeg, so that the player's codecs meet files of other encoders.

// Samples as the file stores them: one value per channel, each 0 .. 2^depth - 1.
struct TPngPicture {
  int width = 0;
  int height = 0;
  int colorType = 2;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint32_t> samples;  // width x height x channels, rows top to bottom
  std::vector<uint8_t> palette;   // r, g, b per entry
  std::vector<uint8_t> transparency;
};
void writePngFile(const std::string& path, const TPngPicture& plan);

// A PNG read back as 8-bit RGBA, with its header and text chunks.
struct TPngContents {
  int width = 0;
  int height = 0;
  int colorType = -1;
  int bitDepth = 0;
  int paletteEntries = 0;
  int transparencyEntries = 0;
  std::vector<uint8_t> rgba;
  std::vector<std::pair<std::string, std::string>> texts;
  uint32_t pixel(int x, int y) const;  // 0xAARRGGBB
};
bool readPngFile(const std::string& path, TPngContents& out);

// rgb holds width x height x components bytes (1 grey, 3 RGB).  Arithmetic coding instead of Huffman codes on request.
void writeJpegFile(const std::string& path, int width, int height, int components, const std::vector<uint8_t>& rgb,
                   int quality, bool arithmetic = false);

// cmyk holds width x height x 4 samples as the file stores them.  Coded as
// CMYK, or as YCCK; both with the Adobe marker unless `adobeMarker` is false
// (CMYK only: a YCCK file needs the marker to name its coding).
void writeCmykJpegFile(const std::string& path, int width, int height, const std::vector<uint8_t>& cmyk, bool ycck,
                       bool adobeMarker);

// A decoded image's pixel as 0xAARRGGBB (alpha 255 for 3-byte images).
uint32_t argbAt(const TImageBuffer& image, int x, int y);

class TGraphics;
// The frame on the screen as the device's snapshot takes it, 0xRRGGBB, top
// row first.
std::vector<uint32_t> shownPixels(TGraphics& device, int width, int height);
