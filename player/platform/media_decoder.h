#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Decoding of compressed sound (everything FFmpeg reads, and Standard MIDI
// files through FluidSynth) into stereo float frames at a given rate.
namespace platform {

// The bytes of one sound, read by the decoder (on its own thread once
// decoding runs).
class ByteReader {
 public:
  virtual ~ByteReader() = default;
  // Up to length bytes; 0 at the end, -1 on a read error.
  virtual int read(void* buffer, int length) = 0;
  // origin 0 from the start, 1 from the position, 2 from the end; the new
  // position, or -1.
  virtual int64_t seek(int64_t offset, int origin) = 0;
  virtual int64_t size() = 0;
};

class MediaDecoder {
 public:
  virtual ~MediaDecoder() = default;
  // Up to frames interleaved stereo frames; 0 once the sound has ended or
  // decoding failed (failed tells which).
  virtual size_t read(float* out, size_t frames) = 0;
  // Back to the first frame; false when the stream cannot seek.
  virtual bool rewind() = 0;
  virtual bool failed() const = 0;
};

// A decoder for the bytes, or null with the reason in error.  A Standard
// MIDI file goes to the synthesiser, everything else to FFmpeg.
std::unique_ptr<MediaDecoder> openMediaDecoder(std::unique_ptr<ByteReader> reader, int rate, std::string& error);

// The General MIDI sound font Debian installs; empty when none is there.
std::string findSoundFont();

}  // namespace platform
