#include "player/platform/band_limited_resampler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "player/platform/resampler_engine.h"

namespace platform {
namespace {

// How far, in frames of the lower rate, the converter's filter reaches to
// either side (it reaches about 110).
constexpr size_t kReach = 128;
// Frames handed to the converter at a time: it copies each piece into
// buffers of its own, which stay small and warm this way.
constexpr size_t kPiece = size_t{1} << 16;

struct SwrFree {
  void operator()(SwrContext* context) const { swr_free(&context); }
};
using SwrPointer = std::unique_ptr<SwrContext, SwrFree>;

SwrPointer makeStereoConverter(int fromRate, int toRate) {
  SwrContext* made = nullptr;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (swr_alloc_set_opts2(&made, &stereo, AV_SAMPLE_FMT_FLT, toRate, &stereo, AV_SAMPLE_FMT_FLT, fromRate, 0,
                          nullptr) < 0)
    return nullptr;
  SwrPointer converter(made);
  if (!initBandLimitedResampler(made)) return nullptr;
  return converter;
}

// A band-limited step rings past full scale; the samples the mixer gets stay
// within it, as they were.
void clampToFullScale(std::vector<float>& samples, size_t from = 0) {
  for (size_t i = from; i < samples.size(); ++i) samples[i] = std::clamp(samples[i], -1.0f, 1.0f);
}

// Appends what count frames (null: the end) make to out.
void append(SwrContext* converter, const float* frames, size_t count, std::vector<float>& out) {
  const size_t had = out.size() / 2;
  // Room to spare: what does not fit, swresample keeps by copying the input
  // aside.
  const int room = std::max(swr_get_out_samples(converter, static_cast<int>(count)), 0) + 4096;
  out.resize((had + static_cast<size_t>(room)) * 2);
  auto* output = reinterpret_cast<uint8_t*>(out.data() + had * 2);
  const auto* input = reinterpret_cast<const uint8_t*>(frames);
  const int made = swr_convert(converter, &output, room, frames ? &input : nullptr, static_cast<int>(count));
  out.resize((had + static_cast<size_t>(std::max(made, 0))) * 2);
  clampToFullScale(out, had * 2);
}

// What the converter makes of a sound with silence before it, in two
// parts: the frames before the sound's first (the ringing of its start,
// which only a loop's seam uses) and the sound's own frames from its first
// on.  Until the first frame has been made the output goes to a buffer of
// its own, from which it is parted; after that the sound's frames are made
// where they stay, so that they are never moved.
struct SplitOutput {
  SplitOutput(size_t firstFrame, size_t roomFrames) : first(firstFrame), room(roomFrames) {}

  // Converts count frames (null: the end).
  void convert(SwrContext* converter, const float* input, size_t count) {
    const auto* in = reinterpret_cast<const uint8_t*>(input);
    std::vector<float>& to = parted ? frames : before;
    const size_t at = parted ? total - first : total;
    if (!parted) {
      const int coming = std::max(swr_get_out_samples(converter, static_cast<int>(count)), 0);
      to.resize((at + static_cast<size_t>(coming) + 4096) * 2);
    }
    auto* output = reinterpret_cast<uint8_t*>(to.data() + at * 2);
    const int made = swr_convert(converter, &output, static_cast<int>(to.size() / 2 - at), input ? &in : nullptr,
                                 static_cast<int>(count));
    total += static_cast<size_t>(std::max(made, 0));
    if (!parted && total >= first) part();
  }
  // The frames made so far past the first go to their place.
  void part() {
    frames.assign(std::max(room, total - first) * 2, 0.0f);
    if (total > first) std::copy(before.begin() + static_cast<std::ptrdiff_t>(first * 2),
                                 before.begin() + static_cast<std::ptrdiff_t>(total * 2), frames.begin());
    before.resize(first * 2);
    parted = true;
  }
  const float* at(size_t frame) const { return frame < first ? &before[frame * 2] : &frames[(frame - first) * 2]; }

  const size_t first;
  const size_t room;
  std::vector<float> before;
  std::vector<float> frames;
  size_t total = 0;  // frames made, both parts
  bool parted = false;
};

}  // namespace

size_t resampledFrameCount(size_t frames, int fromRate, int toRate) {
  if (frames == 0 || fromRate == toRate) return frames;
  const auto count = std::llround(static_cast<double>(frames) * toRate / fromRate);
  return static_cast<size_t>(std::max<long long>(1, count));
}

ResampledSound resampleSound(const std::vector<float>& frames, int fromRate, int toRate) {
  const size_t count = frames.size() / 2;
  if (fromRate == toRate || count == 0) return {frames, {}};
  const size_t made = resampledFrameCount(count, fromRate, toRate);
  // Converted at the ratio of the two lengths, so that a loop repeats whole
  // frames on one sample grid: the first frame of every pass sits where the
  // first of the sound does.
  size_t inRate = count;
  size_t outRate = made;
  const size_t common = std::gcd(inRate, outRate);
  inRate /= common;
  outRate /= common;
  // Near the real rates, for which the converter is at its quickest (at
  // 147:160 it takes several times as long as at 44100:48000).
  const size_t scale = std::max<size_t>(1, static_cast<size_t>(std::llround(static_cast<double>(fromRate) / inRate)));
  if (outRate * scale <= INT_MAX && inRate * scale <= INT_MAX) {
    inRate *= scale;
    outRate *= scale;
  }
  if (inRate > INT_MAX || outRate > INT_MAX) return {};
  SwrPointer converter = makeStereoConverter(static_cast<int>(inRate), static_cast<int>(outRate));
  if (!converter) return {};

  // Silence on both sides, as far as the filter reaches: the output then
  // holds the sound's ringing before its start and after its end too.
  const size_t lead = static_cast<size_t>(std::ceil(kReach * std::max(1.0, static_cast<double>(count) / made)));
  const std::vector<float> silence(lead * 2, 0.0f);
  // The output frame nearest after the sound's first, less than a frame of
  // the new rate later.
  const size_t first = (lead * made + count - 1) / count;
  // Made once with room for all of it (what does not fit, swresample keeps
  // by copying the input aside).
  const size_t room = made + static_cast<size_t>(std::ceil(static_cast<double>(lead) * made / count)) + 8192;
  SplitOutput out(first, room);
  out.convert(converter.get(), silence.data(), lead);
  for (size_t at = 0; at < count; at += kPiece)
    out.convert(converter.get(), frames.data() + at * 2, std::min(kPiece, count - at));
  out.convert(converter.get(), silence.data(), lead);
  out.convert(converter.get(), nullptr, 0);
  if (!out.parted) {
    out.before.resize(std::max(out.total, first) * 2);
    out.total = std::max(out.total, first);
    out.part();
  }
  const size_t total = std::max(out.total, first + made);

  // A loop sounds as every pass's output added up on the one grid: a
  // pass's ringing after its end falls on the next pass's start, its
  // ringing before its start on the previous pass's end.
  ResampledSound sound;
  const size_t head = std::min(total - first - made, made / 2);
  const size_t tail = std::min(first, made - head);
  const auto looped = [&](size_t frame, float* to) {
    double left = 0;
    double right = 0;
    for (size_t at = (first + frame) % made; at < total; at += made) {
      left += out.at(at)[0];
      right += out.at(at)[1];
    }
    to[0] = static_cast<float>(left);
    to[1] = static_cast<float>(right);
  };
  sound.seam.head.resize(head * 2);
  for (size_t i = 0; i < head; ++i) looped(i, &sound.seam.head[2 * i]);
  sound.seam.tail.resize(tail * 2);
  for (size_t i = 0; i < tail; ++i) looped(made - tail + i, &sound.seam.tail[2 * i]);
  out.frames.resize(made * 2);
  clampToFullScale(out.frames);
  clampToFullScale(sound.seam.head);
  clampToFullScale(sound.seam.tail);
  sound.frames = std::move(out.frames);
  return sound;
}

struct StreamResampler::Converter {
  SwrPointer context;
};

StreamResampler::StreamResampler(int fromRate, int toRate) {
  if (fromRate == toRate) return;
  mConverter = std::make_unique<Converter>();
  mConverter->context = makeStereoConverter(fromRate, toRate);
}

StreamResampler::~StreamResampler() = default;

void StreamResampler::push(const float* frames, size_t count, std::vector<float>& out) {
  if (!mConverter) {
    out.insert(out.end(), frames, frames + count * 2);
    return;
  }
  if (mConverter->context && count > 0) append(mConverter->context.get(), frames, count, out);
}

void StreamResampler::flush(std::vector<float>& out) {
  if (mConverter && mConverter->context) append(mConverter->context.get(), nullptr, 0, out);
}

void StreamResampler::reset() {
  if (mConverter && mConverter->context && !initBandLimitedResampler(mConverter->context.get()))
    mConverter->context.reset();
}

}  // namespace platform
