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

// The largest width and height a picture may have.
constexpr int kMaxPictureSide = 8192;

// Decodes the JPEG file; false (and no picture) when it cannot be read or
// decoded, or is larger than the limit.
bool readJpegPicture(const std::string& path, TRgbPicture& picture);
