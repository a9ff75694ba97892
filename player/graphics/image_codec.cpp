#include "player/graphics/image_codec.h"

bool TImageCodec::save(const std::string&, TImageBuffer&, TSprite&, bool) { return false; }
