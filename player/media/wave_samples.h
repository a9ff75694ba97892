#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "player/media/wave_file.h"

// PCM samples of a WAV file (8-bit unsigned or 16-bit signed, mono or
// stereo) as interleaved stereo floats at the mixer's rate.  Another rate is
// converted by linear interpolation, once, when the sound is loaded.
std::vector<float> convertWaveSamples(const TWaveFormat& format, const std::vector<uint8_t>& data, int rate);
// Frames that convertWaveSamples makes of dataBytes bytes: the mixer's copy
// takes 8 bytes a frame.
size_t convertedWaveFrames(const TWaveFormat& format, size_t dataBytes, int rate);
