/*
 * Picks the decoder for a sound by its first four bytes, MThd meaning MIDI, and finds the sound
 * font the MIDI side needs. The bytes looked at are given back by a seek to 0 before the reader is
 * handed over, so either backend starts at the beginning.
 */
#include "player/platform/media_decoder.h"

#include <cstring>
#include <unistd.h>

#include "player/platform/media_decoder_backends.h"

namespace platform {

std::unique_ptr<MediaDecoder> openMediaDecoder(std::unique_ptr<ByteReader> reader, int rate, std::string& error) {
  if (!reader) {
    error = "no file";
    return nullptr;
  }
  char magic[4] = {};
  const bool isMidi = reader->read(magic, 4) == 4 && std::memcmp(magic, "MThd", 4) == 0;
  if (reader->seek(0, 0) != 0) {
    error = "cannot seek";
    return nullptr;
  }
  if (isMidi) return openMidiDecoder(std::move(reader), rate, error);
  return openFfmpegDecoder(std::move(reader), rate, error);
}

std::string findSoundFont() {
  // Where Debian's timgm6mb-soundfont and fluid-soundfont-gm put theirs.
  static const char* const kFonts[] = {
      "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
      "/usr/share/sounds/sf2/FluidR3_GM.sf2",
      "/usr/share/soundfonts/default.sf2",
  };
  // The first readable file wins, so the order is the preference.
  for (const char* font : kFonts) {
    if (::access(font, R_OK) == 0) return font;
  }
  return std::string();
}

}  // namespace platform
