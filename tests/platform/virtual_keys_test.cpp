/*
 * Checks the translation of SDL key codes to Windows virtual keys from two sides. The first two
 * tests compare single results of the lookup, whose second argument tells whether Num Lock is on,
 * and the last walks the table itself for entries that would clash or be superfluous.
 */
#include "player/platform/virtual_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

using platform::virtualKeyFor;

TEST(VirtualKeys, SdlKeysBecomeWindowsVirtualKeys) {
  struct Case {
    SDL_Keycode sdl;
    int virtualKey;
  };
  // Left and right modifiers share one code, and so do both Enter keys. The bare numbers 0xFC,
  // 0xF6 and 0xE4 are ü, ö and ä, since SDL names a printable key by its character's code. A key
  // without a counterpart gives 0.
  const Case cases[] = {
      {SDLK_a, 0x41}, {SDLK_m, 0x4D}, {SDLK_z, 0x5A}, {SDLK_0, 0x30}, {SDLK_9, 0x39},
      {SDLK_F1, 0x70}, {SDLK_F10, 0x79}, {SDLK_F12, 0x7B},
      {SDLK_ESCAPE, 0x1B}, {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D}, {SDLK_SPACE, 0x20},
      {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},
      {SDLK_LEFT, 0x25}, {SDLK_UP, 0x26}, {SDLK_RIGHT, 0x27}, {SDLK_DOWN, 0x28},
      {SDLK_LSHIFT, 0x10}, {SDLK_RSHIFT, 0x10}, {SDLK_LCTRL, 0x11}, {SDLK_RCTRL, 0x11},
      {SDLK_LALT, 0x12}, {SDLK_RALT, 0x12}, {SDLK_PAUSE, 0x13},
      {SDLK_INSERT, 0x2D}, {SDLK_DELETE, 0x2E}, {SDLK_HOME, 0x24}, {SDLK_END, 0x23},
      {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22},
      {SDLK_KP_0, 0x60}, {SDLK_KP_5, 0x65}, {SDLK_KP_9, 0x69}, {SDLK_KP_MULTIPLY, 0x6A},
      {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E}, {SDLK_KP_DIVIDE, 0x6F},
      {SDLK_COMMA, 0xBC}, {SDLK_PERIOD, 0xBE}, {SDLK_MINUS, 0xBD}, {0xFC, 0xBA}, {0xF6, 0xC0}, {0xE4, 0xDE},
      {SDLK_VOLUMEUP, 0}, {SDLK_UNKNOWN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(virtualKeyFor(c.sdl, true), c.virtualKey) << SDL_GetKeyName(c.sdl);
}

TEST(VirtualKeys, KeypadWithoutNumLockGivesTheNavigationKeys) {
  struct Case {
    SDL_Keycode sdl;
    int virtualKey;
  };
  // Only the digits and the period change their meaning; keypad plus and the letter A give the
  // same codes as with Num Lock on.
  const Case cases[] = {
      {SDLK_KP_0, 0x2D}, {SDLK_KP_1, 0x23}, {SDLK_KP_2, 0x28}, {SDLK_KP_3, 0x22}, {SDLK_KP_4, 0x25},
      {SDLK_KP_5, 0x0C}, {SDLK_KP_6, 0x27}, {SDLK_KP_7, 0x24}, {SDLK_KP_8, 0x26}, {SDLK_KP_9, 0x21},
      {SDLK_KP_PERIOD, 0x2E}, {SDLK_KP_PLUS, 0x6B}, {SDLK_a, 0x41},
  };
  for (const Case& c : cases) EXPECT_EQ(virtualKeyFor(c.sdl, false), c.virtualKey) << SDL_GetKeyName(c.sdl);
}

TEST(VirtualKeys, TableListsEachSdlKeyOnceAndNoLetterOrDigit) {
  std::set<int32_t> seen;
  for (const platform::VirtualKeyEntry& e : platform::virtualKeyTable()) {
    // The insertion reports false for a key already seen.
    EXPECT_TRUE(seen.insert(e.sdlKey).second) << "listed twice: " << e.sdlKey;
    // Zero is the lookup's answer for an unknown key, so an entry must not use it.
    EXPECT_NE(e.virtualKey, 0);
    EXPECT_FALSE(e.sdlKey >= SDLK_a && e.sdlKey <= SDLK_z);
    EXPECT_FALSE(e.sdlKey >= SDLK_0 && e.sdlKey <= SDLK_9);
  }
}
