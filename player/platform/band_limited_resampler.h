#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "player/platform/audio_source.h"

// Rate conversion of interleaved stereo float frames to the mixer's rate,
// band-limited (see resampler_engine.h), for every sound path into the
// mixer: neither the copies of a low rate's spectrum above its Nyquist
// frequency (images) nor, going down, what lies above the new one
// (aliases) reach the output.
namespace platform {

// Frames a held sound of `frames` frames has at the other rate.
size_t resampledFrameCount(size_t frames, int fromRate, int toRate);

// A sound held in memory at the mixer's rate, and how its ends sound when it
// loops (its end running into its start).
struct ResampledSound {
  std::vector<float> frames;
  PcmLoopSeam seam;
};
// Converts the whole sound ahead, once.  Its length at the new rate is whole
// frames, and a loop of it repeats exactly that many.  The converted frames
// may sit up to a frame of the new rate later than the source's.
ResampledSound resampleSound(const std::vector<float>& frames, int fromRate, int toRate);

// Converts a stream handed over in pieces (cut-scene and video sound): the
// pieces join without a seam.  The converter holds back the end of what it
// was given (up to about 2000 frames of the source's rate) until more
// follows or the stream is flushed.
class StreamResampler {
 public:
  StreamResampler(int fromRate, int toRate);
  ~StreamResampler();
  StreamResampler(const StreamResampler&) = delete;
  StreamResampler& operator=(const StreamResampler&) = delete;

  // Appends what count frames make at the new rate to out.
  void push(const float* frames, size_t count, std::vector<float>& out);
  // Appends what the converter still holds: the stream has ended.
  void flush(std::vector<float>& out);
  // Forgets what went before: the next piece starts a new stream.
  void reset();

 private:
  struct Converter;
  std::unique_ptr<Converter> mConverter;  // null when the rates are the same
};

}  // namespace platform
