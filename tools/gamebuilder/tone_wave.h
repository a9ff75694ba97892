#pragma once
#include <string>

// The sample rate and sample size of the tones the game builder writes:
// mono, 16-bit PCM.
constexpr int kToneSampleRate = 22050;
constexpr int kToneBitsPerSample = 16;

// Writes a RIFF WAVE file of a sine tone of frequency Hz lasting
// milliseconds, peaking at amplitude (of 32767), faded in and out over its
// first and last 10 ms so that it starts and ends without a click.  The
// samples come from integer arithmetic alone, so every run on every machine
// writes the same bytes.  False when the file cannot be written.
bool writeToneWave(const std::string& path, int frequency, int milliseconds, int amplitude);
