#pragma once
#include <cstddef>
#include <string>
#include <vector>

// What SDL's disk audio driver wrote for the player: its raw device
// stream, stereo 32-bit floats at 44.1 kHz, growing in real time.
constexpr int kDiskAudioRate = 44100;

// How many whole frames the file holds now (0 when there is none yet).
size_t diskAudioFrames(const std::string& file);
// The left channel from frame `first` on.
std::vector<float> diskAudioLeft(const std::string& file, size_t first);

// The amplitude of the frequency in samples[first, first + count), by
// Goertzel's filter: a full-scale sine of that pitch gives about 1.
double toneAmplitude(const std::vector<float>& samples, size_t first, size_t count, double hertz);
// The first start, in steps of a quarter window, of a window of `window`
// samples in which the tone stands out above the amplitude; SIZE_MAX when
// none does.
size_t firstToneWindow(const std::vector<float>& samples, size_t window, double hertz, double amplitude);
