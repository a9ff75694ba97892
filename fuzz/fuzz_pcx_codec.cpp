// Loads arbitrary bytes as a .pcx picture.
#include "fuzz/fuzz_picture_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzPictureFile(data, size, ".pcx");
}
