/*
 * Converts PCM bytes to stereo floats and resamples them; both functions expect a format that
 * passed isPlayablePcm.
 */
#include "player/media/wave_samples.h"

namespace {

// 8-bit samples are centred on 128: 0 gives -1.0, 128 gives 0. For 16 bits the cast to int16_t
// restores the sign, so 0x8000 gives -1.0.
float sampleAt(const TWaveFormat& format, const uint8_t* frame, int channel) {
  if (format.bitsPerSample == 8) return (static_cast<float>(frame[channel]) - 128.0f) / 128.0f;
  const uint8_t* p = frame + channel * 2;
  return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)))) / 32768.0f;
}

}  // namespace

size_t convertedWaveFrames(const TWaveFormat& format, size_t dataBytes, int rate) {
  const size_t frames = format.blockAlign ? dataBytes / format.blockAlign : 0;
  return platform::resampledFrameCount(frames, static_cast<int>(format.samplesPerSecond), rate);
}

platform::ResampledSound convertWaveSamples(const TWaveFormat& format, const std::vector<uint8_t>& data, int rate) {
  const size_t frameBytes = format.blockAlign;
  // A partial last frame is dropped: 10 bytes at 4 a frame make 2 frames.
  const size_t frames = frameBytes ? data.size() / frameBytes : 0;
  std::vector<float> source(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const uint8_t* frame = data.data() + i * frameBytes;
    const float left = sampleAt(format, frame, 0);
    source[2 * i] = left;
    source[2 * i + 1] = format.channels == 2 ? sampleAt(format, frame, 1) : left;
  }
  return platform::resampleSound(source, static_cast<int>(format.samplesPerSecond), rate);
}
