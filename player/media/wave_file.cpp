/*
 * Loads the format and samples of a WAV into memory. open picks the source, a plain file first and
 * then an archive entry, and hands read the byte range that belongs to the sound; read walks the
 * chunks inside it. After a failure data() is empty, but format() may already be filled, so
 * callers must go by the result.
 */
#include "player/media/wave_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/mmio_file.h"

namespace {

// Built from single bytes, so neither alignment nor the host's byte order matters.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool readAt(TMmioFile& reader, int64_t position, void* buffer, int length) {
  return reader.seek(position, 0) == position && reader.read(buffer, length) == length;
}

}  // namespace

bool TWaveFile::open(const std::string& name, int64_t& offset) {
  const TFilePath path(name);
  std::unique_ptr<TMmioFile> reader(TMmioFile::open(path.getFullText()));
  if (reader) {
    // A plain file that exists settles the matter: if it is empty or no WAV, the archive is not
    // tried.
    offset = 0;
    const int64_t end = reader->seek(0, 2);
    return end > 0 && read(*reader, 0, end);
  }
  const int index = gComposedDirectory.findEntry(path, true);
  if (index < 0) return false;
  reader = gComposedDirectory.openEntryMmio(path, offset);
  if (!reader) return false;
  return read(*reader, offset, offset + gComposedDirectory.entry(index).size);
}

bool TWaveFile::read(TMmioFile& reader, int64_t start, int64_t end) {
  mFormat = TWaveFormat();
  mData.clear();
  uint8_t header[12];
  if (end - start < 12 || !readAt(reader, start, header, 12)) return false;
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return false;
  // The stored size does not count the first 8 bytes: a size of 36 puts the end at start + 44.
  const int64_t formEnd = std::min<int64_t>(end, start + 8 + le32(header + 4));
  bool haveFormat = false;
  bool haveData = false;
  int64_t dataStart = 0;
  int64_t dataSize = 0;
  for (int64_t chunk = start + 12; chunk + 8 <= formEnd && !(haveFormat && haveData);) {
    uint8_t chunkHeader[8];
    if (!readAt(reader, chunk, chunkHeader, 8)) return false;
    const int64_t body = chunk + 8;
    // The loop condition leaves at least 8 bytes for the chunk header, so the clamped size is
    // never negative.
    const int64_t size = std::min<int64_t>(le32(chunkHeader + 4), formEnd - body);
    if (!haveFormat && std::memcmp(chunkHeader, "fmt ", 4) == 0) {
      // 16 bytes for plain PCM, 18 with the extra size; missing bytes stay 0.
      uint8_t block[18] = {};
      const int length = static_cast<int>(std::min<int64_t>(size, 18));
      if (length < 16 || !readAt(reader, body, block, length)) return false;
      mFormat.formatTag = le16(block);
      mFormat.channels = le16(block + 2);
      mFormat.samplesPerSecond = le32(block + 4);
      mFormat.averageBytesPerSecond = le32(block + 8);
      mFormat.blockAlign = le16(block + 12);
      mFormat.bitsPerSample = le16(block + 14);
      mFormat.extraSize = le16(block + 16);
      haveFormat = true;
    } else if (!haveData && std::memcmp(chunkHeader, "data", 4) == 0) {
      // Only the place is noted, because the "fmt " chunk may follow the samples. The first chunk
      // of each kind counts.
      dataStart = body;
      dataSize = std::min(size, kMaximumDataSize);
      haveData = true;
    }
    // Chunks are padded to an even size.
    chunk = body + size + (size & 1);
  }
  if (!haveFormat || !haveData) return false;
  mData.resize(static_cast<size_t>(dataSize));
  // The cap on dataSize also keeps it within an int for this call.
  if (dataSize > 0 && !readAt(reader, dataStart, mData.data(), static_cast<int>(dataSize))) {
    mData.clear();
    return false;
  }
  return true;
}

// The block size must match the other fields, 2 channels * 16 bits / 8 = 4, because the sample
// conversion steps by it and reads every channel inside it.
bool TWaveFile::isPlayablePcm() const {
  const TWaveFormat& f = mFormat;
  return f.formatTag == kFormatPcm && (f.channels == 1 || f.channels == 2) &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSecond >= 1000 &&
         f.samplesPerSecond <= 384000 && f.blockAlign == f.channels * f.bitsPerSample / 8;
}
