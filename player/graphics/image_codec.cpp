/*
 * Saving fails unless a codec overrides it; the size check divides rather than multiplies, so it
 * cannot overflow.
 */
#include "player/graphics/image_codec.h"

bool TImageCodec::save(const std::string&, TImageBuffer&, TSprite&, bool) { return false; }

bool claimFitsData(int64_t units, int64_t dataBytes, int64_t maxUnitsPerByte) {
  if (units <= 0 || dataBytes <= 0) return units <= 0;
  return units / maxUnitsPerByte <= dataBytes;
}
