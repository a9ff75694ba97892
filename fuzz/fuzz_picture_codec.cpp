/*
 * Writes the input to a picture file named after the process, loads it through a sprite and reads
 * from the result with a hit test and a pixel query.
 */
#include "fuzz/fuzz_picture_codec.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "player/files/file_path.h"
#include "player/graphics/software_device.h"
#include "player/graphics/sprite.h"

int fuzzPictureFile(const uint8_t* data, size_t size, const char* extension) {
  static TGraphicsSoftware* device = [] {
    auto* made = new TGraphicsSoftware();
    gGraphicsDevice = made;
    return made;
  }();
  const std::string folder = "/tmp/quelp-fuzz-" + std::to_string(getpid()) + "/";
  makeDirectories(folder);
  const std::string name = folder + "picture" + extension;
  FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  // Inputs reuse one file name, so a picture cached from an earlier input could otherwise stand in
  // for this one.
  device->freePictureCache();
  TNamedSprite description(name);
  // The last byte picks a transparency and a cut, as game data may.
  const uint8_t selector = size > 0 ? data[size - 1] : 0;
  // The same bits serve as switches and values: 0x35 gives TPoint(3, 5) and TRect(1, 1, 13, 40),
  // unmirrored.
  if (selector & 1) description.setTransparent(TPoint(selector >> 4, selector & 7));
  if (selector & 2) description.setTransparent(TPoint(-2, -2));
  if (selector & 4) description.setRect(TRect(selector & 3, 1, selector >> 2, 40));
  description.setMirrored(selector & 8);
  TSprite sprite(description);
  sprite.enableHitMask(true);
  if (sprite.ensureLoaded()) {
    sprite.hitTest(TPoint(1, 1));
    sprite.getPixelColor(0, 0, 0.5f);
  }
  std::remove(name.c_str());
  return 0;
}
