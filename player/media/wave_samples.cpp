#include "player/media/wave_samples.h"

#include <cmath>

namespace {

float sampleAt(const TWaveFormat& format, const uint8_t* frame, int channel) {
  if (format.bitsPerSample == 8) return (static_cast<float>(frame[channel]) - 128.0f) / 128.0f;
  const uint8_t* p = frame + channel * 2;
  return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)))) / 32768.0f;
}

}  // namespace

size_t convertedWaveFrames(const TWaveFormat& format, size_t dataBytes, int rate) {
  const size_t frames = format.blockAlign ? dataBytes / format.blockAlign : 0;
  if (static_cast<int>(format.samplesPerSecond) == rate || frames == 0) return frames;
  const double step = static_cast<double>(format.samplesPerSecond) / rate;
  return static_cast<size_t>(std::floor(frames / step));
}

std::vector<float> convertWaveSamples(const TWaveFormat& format, const std::vector<uint8_t>& data, int rate) {
  const size_t frameBytes = format.blockAlign;
  const size_t frames = frameBytes ? data.size() / frameBytes : 0;
  std::vector<float> source(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const uint8_t* frame = data.data() + i * frameBytes;
    const float left = sampleAt(format, frame, 0);
    source[2 * i] = left;
    source[2 * i + 1] = format.channels == 2 ? sampleAt(format, frame, 1) : left;
  }
  if (static_cast<int>(format.samplesPerSecond) == rate || frames == 0) return source;
  const double step = static_cast<double>(format.samplesPerSecond) / rate;
  const size_t outFrames = convertedWaveFrames(format, data.size(), rate);
  std::vector<float> out(outFrames * 2);
  for (size_t i = 0; i < outFrames; ++i) {
    const double position = i * step;
    const size_t at = static_cast<size_t>(position);
    const size_t next = at + 1 < frames ? at + 1 : at;
    const float t = static_cast<float>(position - static_cast<double>(at));
    for (int c = 0; c < 2; ++c) {
      out[2 * i + c] = source[2 * at + c] + (source[2 * next + c] - source[2 * at + c]) * t;
    }
  }
  return out;
}
