/*
 * Keeps one replaceable reader function and answers false while none is set.
 */
#include "player/game/picture_info_hook.h"

namespace {
TPictureInfoReader gReader = nullptr;
}  // namespace

void setPictureInfoReader(TPictureInfoReader reader) { gReader = reader; }

bool readPictureInfo(TNamedSprite& description) { return gReader && gReader(description); }
