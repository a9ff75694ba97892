/*
 * Turns an SDL key code into a Windows virtual-key number by trying arithmetic for letters and
 * digits, then the navigation codes for the keypad while Num Lock is off, then a search of one
 * constant table. The first match decides, so the table's keypad digits and decimal point are
 * reached only with Num Lock on. Nothing here changes at run time, so calls share no state that
 * needs a lock.
 */
#include "player/platform/virtual_keys.h"

#include <SDL.h>

#include <array>

namespace platform {
namespace {
// Each SDL code has one row, so row order does not matter, but several rows may give the same
// virtual key: both Shift keys give 0x10.
constexpr VirtualKeyEntry kTable[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09}, {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D},
    {SDLK_LSHIFT, 0x10}, {SDLK_RSHIFT, 0x10}, {SDLK_LCTRL, 0x11}, {SDLK_RCTRL, 0x11},
    {SDLK_LALT, 0x12}, {SDLK_RALT, 0x12}, {SDLK_PAUSE, 0x13}, {SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, 0x1B}, {SDLK_SPACE, 0x20},
    {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22}, {SDLK_END, 0x23}, {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25}, {SDLK_UP, 0x26}, {SDLK_RIGHT, 0x27}, {SDLK_DOWN, 0x28},
    {SDLK_PRINTSCREEN, 0x2C}, {SDLK_INSERT, 0x2D}, {SDLK_DELETE, 0x2E},
    {SDLK_LGUI, 0x5B}, {SDLK_RGUI, 0x5C}, {SDLK_APPLICATION, 0x5D},
    {SDLK_KP_0, 0x60}, {SDLK_KP_1, 0x61}, {SDLK_KP_2, 0x62}, {SDLK_KP_3, 0x63}, {SDLK_KP_4, 0x64},
    {SDLK_KP_5, 0x65}, {SDLK_KP_6, 0x66}, {SDLK_KP_7, 0x67}, {SDLK_KP_8, 0x68}, {SDLK_KP_9, 0x69},
    {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E},
    {SDLK_KP_DIVIDE, 0x6F},
    {SDLK_F1, 0x70}, {SDLK_F2, 0x71}, {SDLK_F3, 0x72}, {SDLK_F4, 0x73}, {SDLK_F5, 0x74}, {SDLK_F6, 0x75},
    {SDLK_F7, 0x76}, {SDLK_F8, 0x77}, {SDLK_F9, 0x78}, {SDLK_F10, 0x79}, {SDLK_F11, 0x7A}, {SDLK_F12, 0x7B},
    {SDLK_F13, 0x7C}, {SDLK_F14, 0x7D}, {SDLK_F15, 0x7E}, {SDLK_F16, 0x7F},
    {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91},
    // Punctuation keys: the codes Windows gives them on a US layout, and the
    // German layout's own keys.
    {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB}, {SDLK_PLUS, 0xBB}, {SDLK_COMMA, 0xBC}, {SDLK_MINUS, 0xBD},
    {SDLK_PERIOD, 0xBE}, {SDLK_SLASH, 0xBF}, {SDLK_HASH, 0xBF}, {SDLK_BACKQUOTE, 0xC0},
    {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC}, {SDLK_CARET, 0xDC}, {SDLK_RIGHTBRACKET, 0xDD},
    {SDLK_QUOTE, 0xDE}, {SDLK_LESS, 0xE2},
    {0xFC /* u umlaut */, 0xBA}, {0xF6 /* o umlaut */, 0xC0}, {0xE4 /* a umlaut */, 0xDE},
    {0xDF /* sharp s */, 0xDB}, {0xB4 /* acute accent */, 0xDD},
};

// The keypad without Num Lock: 0..9 and the decimal point.
constexpr std::array<uint8_t, 10> kKeypadNavigation = {0x2D, 0x23, 0x28, 0x22, 0x25, 0x0C, 0x27, 0x24, 0x26, 0x21};
}  // namespace

std::span<const VirtualKeyEntry> virtualKeyTable() { return kTable; }

uint8_t virtualKeyFor(int32_t sdlKey, bool numLock) {
  // SDLK_c is 2 past SDLK_a, so it gives 'A' + 2 = 0x43.
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return static_cast<uint8_t>('A' + (sdlKey - SDLK_a));
  if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return static_cast<uint8_t>(sdlKey);
  if (!numLock) {
    // The array is indexed by digit: keypad 7 gives 6 + 1 = 7, which holds 0x24, the code of Home.
    // SDL numbers keypad 0 after 9, so it needs its own test.
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9) return kKeypadNavigation[sdlKey - SDLK_KP_1 + 1];
    if (sdlKey == SDLK_KP_0) return kKeypadNavigation[0];
    if (sdlKey == SDLK_KP_PERIOD) return 0x2E;
  }
  for (const VirtualKeyEntry& e : kTable)
    if (e.sdlKey == sdlKey) return e.virtualKey;
  return 0;
}

}  // namespace platform
