#include "tools/gamebuilder/tone_wave.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "player/platform/native_files.h"

namespace {

constexpr int64_t kFullTurn = 360000;  // millidegrees
constexpr int64_t kHalfTurn = kFullTurn / 2;
constexpr int kFadeMilliseconds = 10;

// sin(t) * scale for t in millidegrees, by Bhaskara's rational
// approximation (within 0.2 % of the sine), in integers only.
int64_t sine(int64_t t, int64_t scale) {
  t %= kFullTurn;
  const int64_t sign = t < kHalfTurn ? 1 : -1;
  if (t >= kHalfTurn) t -= kHalfTurn;
  const int64_t p = t * (kHalfTurn - t);
  return sign * scale * 4 * p / (kHalfTurn * kHalfTurn * 5 / 4 - p);
}

void put16(std::vector<uint8_t>& bytes, int value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Byte by byte, like the numbers: GCC 12 takes the inlined range insert
// under ThreadSanitizer for a write past the end (-Wstringop-overflow).
void putTag(std::vector<uint8_t>& bytes, const char* tag) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

bool writeToneWave(const std::string& path, int frequency, int milliseconds, int amplitude) {
  const int samples = kToneSampleRate * milliseconds / 1000;
  const int fade = kToneSampleRate * kFadeMilliseconds / 1000;
  const int blockAlign = kToneBitsPerSample / 8;
  const uint32_t dataSize = static_cast<uint32_t>(samples * blockAlign);
  // The format chunk holds the whole 18-byte format with an empty extra
  // part, as readers that always take 18 bytes expect.
  constexpr uint32_t kFormatSize = 18;

  std::vector<uint8_t> bytes;
  putTag(bytes, "RIFF");
  put32(bytes, 4 + 8 + kFormatSize + 8 + dataSize);
  putTag(bytes, "WAVE");
  putTag(bytes, "fmt ");
  put32(bytes, kFormatSize);
  put16(bytes, 1);  // PCM
  put16(bytes, 1);  // mono
  put32(bytes, kToneSampleRate);
  put32(bytes, static_cast<uint32_t>(kToneSampleRate * blockAlign));
  put16(bytes, blockAlign);
  put16(bytes, kToneBitsPerSample);
  put16(bytes, 0);
  putTag(bytes, "data");
  put32(bytes, dataSize);
  for (int i = 0; i < samples; ++i) {
    const int64_t t = int64_t{i} * frequency * kFullTurn / kToneSampleRate;
    int64_t sample = sine(t, amplitude);
    const int edge = i < samples - 1 - i ? i : samples - 1 - i;
    if (edge < fade) sample = sample * edge / fade;
    put16(bytes, static_cast<int>(sample));
  }

  FILE* file = platform::openFile(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}
