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

// Frames held in memory; loops wrap sample-exactly.
class PcmSource : public AudioSource {
 public:
  // samples: interleaved stereo frames.
  explicit PcmSource(std::shared_ptr<const std::vector<float>> samples);

  size_t read(float* out, size_t frames, bool& ended) override;
  void rewind() override { mPosition = 0; }
  void setLooping(bool looping) override { mLooping = looping; }

  size_t frameCount() const { return mFrames; }
  size_t position() const { return mPosition; }

 private:
  std::shared_ptr<const std::vector<float>> mSamples;
  size_t mFrames;
  size_t mPosition = 0;
  bool mLooping = false;
};

}  // namespace platform
