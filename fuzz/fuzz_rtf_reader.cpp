// Reads arbitrary bytes as the launcher's licence text: the reader must
// end, stay within its input and give valid UTF-8 in sizes it allows.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "launcher/rtf_reader.h"

namespace {

// Whether the text is well-formed UTF-8 without surrogates.
bool isUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const TRtfRun& run : readRtf(bytes)) {
    if (run.text.empty() || !isUtf8(run.text)) std::abort();
    if (run.format.halfPoints < kRtfMinHalfPoints || run.format.halfPoints > kRtfMaxHalfPoints) std::abort();
  }
  return 0;
}
