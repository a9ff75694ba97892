#pragma once
#include <cstddef>
#include <cstdint>

// Writes the bytes as a picture file with the extension and loads it
// through the picture cache and a sprite, as the player does.
int fuzzPictureFile(const uint8_t* data, size_t size, const char* extension);
