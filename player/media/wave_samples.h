#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/media/wave_file.h"
#include "player/platform/band_limited_resampler.h"

// PCM samples of a WAV file (8-bit unsigned or 16-bit signed, mono or
// stereo) as interleaved stereo floats at the mixer's rate, with their loop
// seam.  Another rate is converted band-limited, once, when the sound is
// loaded.
platform::ResampledSound convertWaveSamples(const TWaveFormat& format, const std::vector<uint8_t>& data, int rate);
// Frames that convertWaveSamples makes of dataBytes bytes: the mixer's copy
// takes 8 bytes a frame.
size_t convertedWaveFrames(const TWaveFormat& format, size_t dataBytes, int rate);
