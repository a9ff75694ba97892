#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A decoded picture, three bytes (red, green, blue) a pixel, row by row.
struct TRgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// The launcher's artwork, beside the program.
constexpr const char* kArtworkFile = "start.jpg";

// Decodes the JPEG file; false (and no picture) when it cannot be read or
// decoded.  Pictures larger than the limit are refused.
constexpr int kMaxPictureSide = 8192;
bool readJpegPicture(const std::string& path, TRgbPicture& picture);
