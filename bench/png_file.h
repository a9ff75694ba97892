#pragma once
#include <cstdint>
#include <string>

// Writes 8-bit pixels, rows top first without padding, as a PNG file:
// 3 channels RGB or 4 channels RGBA.  False when the file cannot be made.
bool writePngFile(const std::string& path, int width, int height, int channels, const uint8_t* pixels);
