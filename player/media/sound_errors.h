#pragma once
#include <cstdint>

// Result codes of the sound players and their log texts.
inline constexpr uint32_t kSoundFormatInvalid = 0x8004022F;
inline constexpr uint32_t kSoundSourceNotLoaded = 0x80040241;
inline constexpr uint32_t kSoundCannotRender = 0x80040218;
inline constexpr uint32_t kSoundFormatNotSupported = 0x80040265;
inline constexpr uint32_t kSoundWaveFormatNotSupported = 0x88780064;
inline constexpr uint32_t kSoundOutOfMemory = 0x8007000E;

// The text of a listed code; null for any other.
const char* soundErrorText(uint32_t code);
// Logs the text of a listed code; other codes are not logged.
void logSoundError(uint32_t code);
