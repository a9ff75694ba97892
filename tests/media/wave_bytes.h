#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files_fixture.h"  // le32

// WAV files built byte by byte for the reader's tests.
std::string le16(uint16_t value);
// A chunk: id, the stored size (the body's size unless given), the body and
// its pad byte when the body is odd.
std::string waveChunk(const char* id, const std::string& body, int64_t storedSize = -1);
// A "fmt " body of 16 bytes (plain PCM), 18 with the extra size.
std::string waveFormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool withExtraSize);
// "RIFF" size "WAVE" and the chunks; the stored size is the true one unless given.
std::string riffWave(const std::string& chunks, int64_t storedSize = -1);
// A whole 16-bit PCM file of the samples (interleaved when stereo).
std::string pcmWave(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate);
