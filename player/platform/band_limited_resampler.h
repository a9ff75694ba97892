#pragma once
#include <cstddef>
#include <vector>

#include "player/platform/audio_source.h"

// The mixer's own rate conversion of interleaved stereo float frames: a
// Kaiser-windowed sinc low-pass, so that neither the copies of a low rate's
// spectrum above its Nyquist frequency (images) nor, going down, what lies
// above the new one (aliases) reach the output.  Everything outside the
// band is at least 80 dB down.
namespace platform {

class ResamplingFilter {
 public:
  ResamplingFilter(int fromRate, int toRate);

  // Input frames per output frame.
  double step() const { return mStep; }
  // How far from an output frame's position input frames count.
  double reach() const { return mReach; }
  // The stereo frame at input position `position` of count frames; frames
  // outside are silence, or the frames again from the other end when the
  // frames repeat (a loop).
  void filter(double position, const float* frames, size_t count, bool repeating, float* out) const;

 private:
  float weight(double distance) const;

  double mStep;
  double mCutoff;  // of the input's Nyquist frequency
  double mReach;
  std::vector<float> mTable;  // the kernel over zero crossings, finely sampled
};

// Frames a held sound of `frames` frames has at the other rate.
size_t resampledFrameCount(size_t frames, int fromRate, int toRate);

// A sound held in memory at the mixer's rate, and how its ends sound when it
// loops (its end running into its start).
struct ResampledSound {
  std::vector<float> frames;
  PcmLoopSeam seam;
};
// Converts the whole sound ahead, once.  Its length at the new rate is whole
// frames, and a loop of it repeats exactly that many.
ResampledSound resampleSound(const std::vector<float>& frames, int fromRate, int toRate);

// Converts a stream handed over in pieces (cut-scene sound): the pieces join
// without a seam.  The filter's reach of the last piece stays held until
// the next comes.
class StreamResampler {
 public:
  StreamResampler(int fromRate, int toRate);
  // Appends what frames frames make at the new rate to out.
  void push(const float* frames, size_t count, std::vector<float>& out);
  // Forgets what went before: the next piece starts a new stream.
  void reset();

 private:
  ResamplingFilter mFilter;
  bool mSameRate;
  std::vector<float> mHistory;  // input frames still in reach
  double mPosition = 0;         // of the next output frame, in mHistory
};

}  // namespace platform
