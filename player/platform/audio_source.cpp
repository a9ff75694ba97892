#include "player/platform/audio_source.h"

#include <algorithm>
#include <cstring>

namespace platform {

PcmSource::PcmSource(std::shared_ptr<const std::vector<float>> samples)
    : mSamples(std::move(samples)), mFrames(mSamples ? mSamples->size() / 2 : 0) {}

size_t PcmSource::read(float* out, size_t frames, bool& ended) {
  size_t given = 0;
  while (given < frames) {
    if (mPosition >= mFrames) {
      if (!mLooping || mFrames == 0) break;
      mPosition = 0;
    }
    const size_t count = std::min(frames - given, mFrames - mPosition);
    std::memcpy(out + given * 2, mSamples->data() + mPosition * 2, count * 2 * sizeof(float));
    given += count;
    mPosition += count;
  }
  ended = given < frames || (!mLooping && mPosition >= mFrames);
  return given;
}

}  // namespace platform
