#pragma once
#include <cstdint>

#include "player/platform/window_handle.h"

// The messages a window procedure receives.  The numbers and the packing of
// wParam and lParam are Windows' own, so the shell's window procedure reads
// them exactly as it was written against.
namespace platform {

using WParam = uintptr_t;
using LParam = intptr_t;
using MessageResult = intptr_t;

// Called on the program's thread, synchronously from the layer (create,
// resize, destroy) or from dispatchMessage.
using WindowProcedure = MessageResult (*)(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

inline constexpr uint32_t kMessageCreate = 0x0001;
inline constexpr uint32_t kMessageDestroy = 0x0002;
inline constexpr uint32_t kMessageMove = 0x0003;  // lParam: client area's screen position
inline constexpr uint32_t kMessageSize = 0x0005;  // lParam: client width, height
inline constexpr uint32_t kMessagePaint = 0x000F;
inline constexpr uint32_t kMessageClose = 0x0010;
inline constexpr uint32_t kMessageQuit = 0x0012;  // wParam: exit code
inline constexpr uint32_t kMessageKeyDown = 0x0100;  // wParam: virtual key
inline constexpr uint32_t kMessageKeyUp = 0x0101;
inline constexpr uint32_t kMessageMouseMove = 0x0200;  // wParam: kMouse* flags, lParam: x, y
inline constexpr uint32_t kMessageLeftButtonDown = 0x0201;
inline constexpr uint32_t kMessageLeftButtonUp = 0x0202;
inline constexpr uint32_t kMessageLeftButtonDoubleClick = 0x0203;
inline constexpr uint32_t kMessageRightButtonDown = 0x0204;
inline constexpr uint32_t kMessageRightButtonUp = 0x0205;
inline constexpr uint32_t kMessageRightButtonDoubleClick = 0x0206;
inline constexpr uint32_t kMessageApp = 0x8000;
inline constexpr uint32_t kMessageSoundEvent = kMessageApp + 1;

// wParam of mouse messages: buttons held and modifier keys down.
inline constexpr WParam kMouseLeftButton = 0x0001;
inline constexpr WParam kMouseRightButton = 0x0002;
inline constexpr WParam kMouseShift = 0x0004;
inline constexpr WParam kMouseControl = 0x0008;
inline constexpr WParam kMouseMiddleButton = 0x0010;

// wParam of the size message.
inline constexpr WParam kSizeRestored = 0;

// lParam of key messages: repeat count 1 in the low word, bit 30 set when
// the key was down before (auto-repeat and key up), bit 31 set on key up.
inline constexpr LParam kKeyWasDown = LParam{1} << 30;
inline constexpr LParam kKeyReleased = LParam{1} << 31;

struct Message {
  WindowHandle window = nullptr;
  uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
};

// Two 16-bit words in one lParam, low first (x and y, width and height).
constexpr LParam packWords(int low, int high) {
  return static_cast<LParam>((static_cast<uint32_t>(high & 0xFFFF) << 16) | static_cast<uint32_t>(low & 0xFFFF));
}
constexpr int lowWord(LParam value) { return static_cast<int>(static_cast<uint32_t>(value) & 0xFFFFu); }
constexpr int highWord(LParam value) { return static_cast<int>((static_cast<uint32_t>(value) >> 16) & 0xFFFFu); }

}  // namespace platform
