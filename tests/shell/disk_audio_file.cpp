/*
 * Measures tones in a raw recording that may still be growing. The file size gives the number of
 * whole frames, the first float of each frame is copied out as the left channel, and a Goertzel
 * filter run over overlapping windows finds where a pitch begins. Nothing is kept between calls,
 * so a caller follows the recording by asking again.
 */
#include "tests/shell/disk_audio_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

constexpr size_t kFrameBytes = 2 * sizeof(float);

}  // namespace

size_t diskAudioFrames(const std::string& file) {
  struct stat info{};
  return ::stat(file.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) / kFrameBytes : 0;
}

std::vector<float> diskAudioLeft(const std::string& file, size_t first) {
  std::vector<float> left;
  const size_t frames = diskAudioFrames(file);
  if (frames <= first) return left;
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(first * kFrameBytes));
  std::string raw((frames - first) * kFrameBytes, '\0');
  in.read(raw.data(), static_cast<std::streamsize>(raw.size()));
  // The count comes from the bytes really read, and a partial frame at the end is dropped: 20
  // bytes give 2 frames.
  const size_t read = static_cast<size_t>(in.gcount()) / kFrameBytes;
  left.resize(read);
  for (size_t i = 0; i < read; ++i) std::memcpy(&left[i], raw.data() + i * kFrameBytes, sizeof(float));
  return left;
}

double toneAmplitude(const std::vector<float>& samples, size_t first, size_t count, double hertz) {
  if (count == 0) return 0;
  const double coefficient = 2 * std::cos(2 * M_PI * hertz / kDiskAudioRate);
  double s1 = 0, s2 = 0;
  const size_t end = std::min(first + count, samples.size());
  for (size_t i = first; i < end; ++i) {
    const double s0 = samples[i] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // Rounding can take a power near zero slightly below it, and the square root would then be NaN.
  const double power = std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2);
  return 2 * std::sqrt(power) / static_cast<double>(count);
}

size_t firstToneWindow(const std::vector<float>& samples, size_t window, double hertz, double amplitude) {
  const size_t step = std::max<size_t>(window / 4, 1);
  for (size_t at = 0; at + window <= samples.size(); at += step) {
    if (toneAmplitude(samples, at, window, hertz) > amplitude) return at;
  }
  return SIZE_MAX;
}
