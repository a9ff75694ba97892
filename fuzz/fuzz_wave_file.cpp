// Reads arbitrary bytes as a WAV file on a memory stream, through the
// reader's chunk walk, and converts what it accepts to the mixer's samples
// as the sound player does.  The first byte picks the mixer's rate; the
// second places the file in the stream as an entry lies in its archive: its
// low half is how many bytes come before the file, its high half how many
// after it.
#include <cstdint>
#include <memory>
#include <vector>

#include "player/files/mmio_file.h"
#include "player/media/wave_file.h"
#include "player/media/wave_samples.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static constexpr int kRates[] = {44100, 48000, 22050, 8000};
  const int rate = kRates[data[0] & 3];
  const uint8_t* bytes = data + 2;
  const int64_t length = static_cast<int64_t>(size - 2);
  int64_t start = data[1] & 15;
  int64_t end = length - (data[1] >> 4);
  if (start >= end) {
    start = 0;
    end = length;
  }
  std::unique_ptr<TMmioFile> reader(TMmioFile::openMemory(bytes, static_cast<size_t>(length)));
  if (!reader) return 0;

  TWaveFile wave;
  if (!wave.read(*reader, start, end)) return 0;
  // The samples come from inside the entry, never from around it.
  if (static_cast<int64_t>(wave.data().size()) > end - start) __builtin_trap();
  if (!wave.isPlayablePcm()) return 0;
  const std::vector<float> samples = convertWaveSamples(wave.format(), wave.data(), rate).frames;
  if (samples.size() % 2 != 0) __builtin_trap();
  for (const float sample : samples) {
    if (!(sample >= -1.0f && sample <= 1.0f)) __builtin_trap();
  }
  return 0;
}
