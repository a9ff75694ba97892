#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TMmioFile;

// The format block of a WAV file, as stored (18 bytes).
struct TWaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t averageBytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

// Reads a RIFF WAVE file, plain or as an entry of a mounted archive: the
// "fmt " and "data" chunks of the "WAVE" form, wherever they lie in it.
// Every chunk size is clamped to the bytes left in the form, the file or the
// entry, and the samples to kMaximumDataSize, so a damaged size never makes
// the reader allocate more than the file holds.
class TWaveFile {
 public:
  static constexpr uint16_t kFormatPcm = 1;
  static constexpr int64_t kMaximumDataSize = 256 * 1024 * 1024;

  // The named file, else the archive entry of that name; offset is where
  // the file starts in what is read (0 for a plain file; set to the entry's
  // start inside an archive).
  bool open(const std::string& name, int64_t& offset);
  // The bytes from start to end of an opened reader.
  bool read(TMmioFile& reader, int64_t start, int64_t end);

  const TWaveFormat& format() const { return mFormat; }
  const std::vector<uint8_t>& data() const { return mData; }
  std::vector<uint8_t> takeData() { return std::move(mData); }
  // PCM the mixer plays from memory: 8 or 16 bits, one or two channels.
  bool isPlayablePcm() const;

 private:
  TWaveFormat mFormat;
  std::vector<uint8_t> mData;
};
