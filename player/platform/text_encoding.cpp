/*
 * Converts text between one byte per character and UTF-8. Both directions walk the bytes once, and
 * the way back gives up at the first character that has no Latin-1 byte.
 */
#include "player/platform/text_encoding.h"

namespace platform {

std::string latin1ToUtf8(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string utf8ToLatin1(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // Only the two-byte forms of U+0080..U+00FF map to Latin-1.
    if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      const unsigned char next = static_cast<unsigned char>(utf8[i + 1]);
      if ((next & 0xC0) == 0x80) {
        // The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9.
        out.push_back(static_cast<char>(((c & 0x1F) << 6) | (next & 0x3F)));
        ++i;
        continue;
      }
    }
    // The partly built result is dropped, so the caller gets the text either converted throughout
    // or untouched.
    return utf8;
  }
  return out;
}

}  // namespace platform
