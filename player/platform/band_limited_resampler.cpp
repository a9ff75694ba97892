#include "player/platform/band_limited_resampler.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Zero crossings of the sinc on each side, and the Kaiser window's shape:
// together about 80 dB of stop band, with the band's edge at 91% of the
// lower rate's Nyquist frequency.
constexpr int kZeroCrossings = 16;
constexpr double kKaiserBeta = 8.6;
constexpr double kPassedBand = 0.91;
// Table points per zero crossing; interpolated linearly between them.
constexpr int kTableResolution = 512;

double besselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < sum * 1e-12) break;
  }
  return sum;
}

}  // namespace

ResamplingFilter::ResamplingFilter(int fromRate, int toRate)
    : mStep(static_cast<double>(fromRate) / toRate),
      mCutoff(kPassedBand * std::min(1.0, static_cast<double>(toRate) / fromRate)),
      mReach(kZeroCrossings / mCutoff),
      mTable(kZeroCrossings * kTableResolution + 2) {
  const double scale = besselI0(kKaiserBeta);
  for (size_t i = 0; i < mTable.size(); ++i) {
    const double u = static_cast<double>(i) / kTableResolution;
    const double x = std::min(1.0, u / kZeroCrossings);
    const double sinc = i == 0 ? 1.0 : std::sin(M_PI * u) / (M_PI * u);
    mTable[i] = static_cast<float>(mCutoff * sinc * besselI0(kKaiserBeta * std::sqrt(1.0 - x * x)) / scale);
  }
  mTable.back() = 0.0f;
}

float ResamplingFilter::weight(double distance) const {
  const double at = std::fabs(distance) * mCutoff * kTableResolution;
  const size_t index = static_cast<size_t>(at);
  if (index + 1 >= mTable.size()) return 0.0f;
  const float t = static_cast<float>(at - static_cast<double>(index));
  return mTable[index] + (mTable[index + 1] - mTable[index]) * t;
}

void ResamplingFilter::filter(double position, const float* frames, size_t count, bool repeating,
                              float* out) const {
  const auto first = static_cast<long long>(std::ceil(position - mReach));
  const auto last = static_cast<long long>(std::floor(position + mReach));
  const auto frameCount = static_cast<long long>(count);
  float left = 0.0f;
  float right = 0.0f;
  if (!repeating && first >= 0 && last < frameCount) {
    // Inside the frames, as nearly every output frame is: no ends to mind.
    const float* frame = frames + 2 * first;
    for (long long k = first; k <= last; ++k, frame += 2) {
      const float w = weight(position - static_cast<double>(k));
      left += w * frame[0];
      right += w * frame[1];
    }
  } else {
    for (long long k = first; k <= last; ++k) {
      long long at = k;
      if (repeating) {
        at %= frameCount;
        if (at < 0) at += frameCount;
      } else if (at < 0 || at >= frameCount) {
        continue;
      }
      const float w = weight(position - static_cast<double>(k));
      left += w * frames[2 * at];
      right += w * frames[2 * at + 1];
    }
  }
  out[0] = left;
  out[1] = right;
}

size_t resampledFrameCount(size_t frames, int fromRate, int toRate) {
  if (frames == 0 || fromRate == toRate) return frames;
  const auto count = std::llround(static_cast<double>(frames) * toRate / fromRate);
  return static_cast<size_t>(std::max<long long>(1, count));
}

ResampledSound resampleSound(const std::vector<float>& frames, int fromRate, int toRate) {
  const size_t count = frames.size() / 2;
  if (fromRate == toRate || count == 0) return {frames, {}};
  const ResamplingFilter filter(fromRate, toRate);
  const size_t made = resampledFrameCount(count, fromRate, toRate);
  // Whole frames a pass: the step is what makes the length exact.
  const double step = static_cast<double>(count) / static_cast<double>(made);
  // A full-scale square's overshoot would only clip later, in the mixer.
  const auto convert = [&](size_t frame, bool repeating, float* out) {
    filter.filter(static_cast<double>(frame) * step, frames.data(), count, repeating, out);
    out[0] = std::clamp(out[0], -1.0f, 1.0f);
    out[1] = std::clamp(out[1], -1.0f, 1.0f);
  };
  ResampledSound sound;
  sound.frames.resize(made * 2);
  for (size_t i = 0; i < made; ++i) convert(i, false, &sound.frames[2 * i]);
  // Only frames within the filter's reach of an end hear the other end.
  const size_t reach = static_cast<size_t>(std::ceil(filter.reach() / step)) + 2;
  const size_t head = std::min(reach, made / 2);
  const size_t tail = std::min(reach, made - head);
  sound.seam.head.resize(head * 2);
  for (size_t i = 0; i < head; ++i) convert(i, true, &sound.seam.head[2 * i]);
  sound.seam.tail.resize(tail * 2);
  for (size_t i = 0; i < tail; ++i) convert(made - tail + i, true, &sound.seam.tail[2 * i]);
  return sound;
}

StreamResampler::StreamResampler(int fromRate, int toRate)
    : mFilter(fromRate, toRate), mSameRate(fromRate == toRate) {
  reset();
}

void StreamResampler::reset() {
  // Silence before the first frame, so that the first output frame sits on it.
  const auto lead = static_cast<size_t>(std::ceil(mFilter.reach()));
  mHistory.assign(lead * 2, 0.0f);
  mPosition = static_cast<double>(lead);
}

void StreamResampler::push(const float* frames, size_t count, std::vector<float>& out) {
  if (mSameRate) {
    out.insert(out.end(), frames, frames + count * 2);
    return;
  }
  mHistory.insert(mHistory.end(), frames, frames + count * 2);
  const size_t held = mHistory.size() / 2;
  const double reach = mFilter.reach();
  out.reserve(out.size() + 2 * (static_cast<size_t>(static_cast<double>(count) / mFilter.step()) + 2));
  while (mPosition + reach <= static_cast<double>(held - 1)) {
    out.resize(out.size() + 2);
    mFilter.filter(mPosition, mHistory.data(), held, false, out.data() + out.size() - 2);
    mPosition += mFilter.step();
  }
  // Frames that no later output frame reaches go.
  const double firstNeeded = std::floor(mPosition - reach);
  if (firstNeeded > 0) {
    const auto drop = std::min(static_cast<size_t>(firstNeeded), held);
    mHistory.erase(mHistory.begin(), mHistory.begin() + static_cast<long>(drop * 2));
    mPosition -= static_cast<double>(drop);
  }
}

}  // namespace platform
