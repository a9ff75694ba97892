/*
 * Plays stereo frames held in memory, copied out in runs that each lie in one buffer. read
 * advances the position and wraps it in a loop; framesAt picks the seam or the plain samples for
 * it.
 */
#include "player/platform/audio_source.h"

#include <algorithm>
#include <cstring>

namespace platform {

PcmSource::PcmSource(std::shared_ptr<const std::vector<float>> samples, std::shared_ptr<const PcmLoopSeam> seam)
    : mSamples(std::move(samples)), mSeam(std::move(seam)), mFrames(mSamples ? mSamples->size() / 2 : 0) {
  // Head and tail may meet but not overlap: in 100 frames 60 and 40 fit, while 60 and 41 leave
  // both lengths 0.
  if (mSeam && mSeam->head.size() / 2 + mSeam->tail.size() / 2 <= mFrames) {
    mHeadFrames = mSeam->head.size() / 2;
    mTailFrames = mSeam->tail.size() / 2;
  }
}

const float* PcmSource::framesAt(size_t position, size_t& run) const {
  const size_t tailStart = mFrames - mTailFrames;
  if (mLooping && mWrapped && position < mHeadFrames) {
    run = mHeadFrames - position;
    return mSeam->head.data() + position * 2;
  }
  if (mLooping && position >= tailStart) {
    run = mFrames - position;
    return mSeam->tail.data() + (position - tailStart) * 2;
  }
  run = (mLooping ? tailStart : mFrames) - position;
  return mSamples->data() + position * 2;
}

size_t PcmSource::read(float* out, size_t frames, bool& ended) {
  size_t given = 0;
  while (given < frames) {
    if (mPosition >= mFrames) {
      // Without the zero check an empty looping sound would spin here forever.
      if (!mLooping || mFrames == 0) break;
      mPosition = 0;
      mWrapped = true;
    }
    size_t run = 0;
    const float* from = framesAt(mPosition, run);
    const size_t count = std::min(frames - given, run);
    std::memcpy(out + given * 2, from, count * 2 * sizeof(float));
    given += count;
    mPosition += count;
  }
  ended = given < frames || (!mLooping && mPosition >= mFrames);
  return given;
}

}  // namespace platform
