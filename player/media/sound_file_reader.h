#pragma once
#include <memory>
#include <string>

#include "player/platform/media_decoder.h"

// The bytes of a sound for the decoder, read in place through the player's
// own file stream: a plain file, or an entry of a mounted archive.  Null
// when the file is nowhere.
std::unique_ptr<platform::ByteReader> openSoundFileReader(const std::string& name);
