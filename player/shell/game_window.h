#pragma once
#include "player/game/window_state.h"
#include "player/platform/messages.h"

// The game window: its creation with the resolution check, the client-size
// fit and the window procedure that turns messages into flags and a
// pending mouse event for the main loop.

inline constexpr const char* kGameWindowClassName = "Win Quillarden Marionex";
inline constexpr const char* kGameWindowTitle = "Quillarden Game Player";
// Releases within this many milliseconds of the previous short release are
// double clicks.
inline constexpr int kDoubleClickMilliseconds = 450;

bool createGameWindow(TWindowState& state, void* instance);
void fitWindowToClient();
platform::MessageResult mainWndProc(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                    platform::LParam lParam);
bool forwardToMovie(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                    platform::LParam lParam);

// The double-click timing starts again with the next message.
void resetWindowProcedureForTests();
