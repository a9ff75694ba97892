#pragma once
#include <cstdint>
#include <span>

// Keys reach the game as Windows virtual-key numbers, because game data
// stores them (a key action's key is such a number).
namespace platform {

struct VirtualKeyEntry {
  int32_t sdlKey;  // an SDL key code (layout-dependent, as Windows' keys are)
  uint8_t virtualKey;
};

// The one table from SDL key codes to virtual keys.  Letters and digits are
// not listed: 'a'..'z' become 'A'..'Z' and '0'..'9' stay.  The keypad's
// digits and its decimal point are listed as they are with Num Lock on.
std::span<const VirtualKeyEntry> virtualKeyTable();

// The virtual key of an SDL key code, 0 for a key Windows has no code for.
// With Num Lock off the keypad gives the navigation keys, as on Windows.
uint8_t virtualKeyFor(int32_t sdlKey, bool numLock);

}  // namespace platform
