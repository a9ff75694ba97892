#pragma once
#include <cstddef>
#include <memory>
#include <vector>

// What a mixer voice plays: stereo float frames at the mixer's rate,
// interleaved left, right.  The mixer calls read from its rendering thread
// and every other operation from the program's thread, always under its own
// lock, so a source sees one caller at a time.
namespace platform {

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Up to frames frames into out; how many were given.  ended is set when
  // the source will give nothing more until it is rewound.  Fewer frames
  // without ended is an underrun: the rest of the block stays silent.
  virtual size_t read(float* out, size_t frames, bool& ended) = 0;
  // Back to the first frame.
  virtual void rewind() = 0;
  // A looping source wraps to its first frame instead of ending.
  virtual void setLooping(bool looping) = 0;
};

// How a sound converted from another rate sounds where a loop runs its end
// into its start: the frames within the filter's reach of either end, as
// they are when the sound repeats (interleaved stereo).
struct PcmLoopSeam {
  std::vector<float> head;  // the first frames of every pass after the first
  std::vector<float> tail;  // the last frames of a pass that runs on
};

// Frames held in memory; loops wrap sample-exactly, through the seam where
// there is one.
class PcmSource : public AudioSource {
 public:
  // samples: interleaved stereo frames.  A seam longer than the sound is
  // left out.
  explicit PcmSource(std::shared_ptr<const std::vector<float>> samples,
                     std::shared_ptr<const PcmLoopSeam> seam = nullptr);

  size_t read(float* out, size_t frames, bool& ended) override;
  void rewind() override {
    mPosition = 0;
    mWrapped = false;
  }
  void setLooping(bool looping) override { mLooping = looping; }

  size_t frameCount() const { return mFrames; }
  size_t position() const { return mPosition; }

 private:
  // Where the frames at position come from, and how many follow there.
  const float* framesAt(size_t position, size_t& run) const;

  std::shared_ptr<const std::vector<float>> mSamples;
  std::shared_ptr<const PcmLoopSeam> mSeam;
  size_t mFrames;
  size_t mHeadFrames = 0;
  size_t mTailFrames = 0;
  size_t mPosition = 0;
  bool mLooping = false;
  bool mWrapped = false;  // a loop has run past the end since the rewind
};

}  // namespace platform
