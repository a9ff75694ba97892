/*
 * Declares the two factories that openMediaDecoder chooses between; each takes over the reader and
 * returns null with a reason in error.
 */
#pragma once
#include <memory>
#include <string>

#include "player/platform/media_decoder.h"

// The two decoders behind openMediaDecoder.
namespace platform {

std::unique_ptr<MediaDecoder> openFfmpegDecoder(std::unique_ptr<ByteReader> reader, int rate, std::string& error);
std::unique_ptr<MediaDecoder> openMidiDecoder(std::unique_ptr<ByteReader> reader, int rate, std::string& error);

}  // namespace platform
