/*
 * Builds WAV bytes as strings from the inside out: fields become bodies, bodies become chunks, and
 * the RIFF header wraps the chunks, with stored sizes that a caller can make disagree with the
 * content.
 */
#include "tests/media/wave_bytes.h"

std::string le16(uint16_t value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string waveChunk(const char* id, const std::string& body, int64_t storedSize) {
  // The 64-bit parameter lets 0xFFFFFFFF pass as a stored size while -1 still means the real one.
  const uint32_t size = storedSize < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(storedSize);
  std::string chunk = std::string(id, 4) + le32(size) + body;
  if (body.size() % 2 == 1) chunk += '\0';
  return chunk;
}

std::string waveFormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool withExtraSize) {
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  std::string body = le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
  if (withExtraSize) body += le16(0);
  return body;
}

std::string riffWave(const std::string& chunks, int64_t storedSize) {
  // The size counts "WAVE" and the chunks, not the eight bytes before.
  const uint32_t size = storedSize < 0 ? static_cast<uint32_t>(chunks.size() + 4) : static_cast<uint32_t>(storedSize);
  return "RIFF" + le32(size) + "WAVE" + chunks;
}

std::string pcmWave(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate) {
  std::string data;
  for (int16_t sample : samples) data += le16(static_cast<uint16_t>(sample));
  return riffWave(waveChunk("fmt ", waveFormatBody(1, channels, rate, 16, false)) + waveChunk("data", data));
}
