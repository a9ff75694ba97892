#pragma once
#include <string>

// A sine tone encoded by FFmpeg's own encoders into a file: "ogg" (Vorbis)
// or "mp3" (LAME).  Mono at rate, peaking at half scale.  False when the
// encoder is missing or the file cannot be written.
bool writeEncodedTone(const std::string& path, const char* container, int frequency, int milliseconds, int rate);
