#pragma once

namespace platform {

// The game window as the layers above the platform see it: an opaque handle
// that only the platform's window code looks into.
class Window;
using WindowHandle = Window*;

}  // namespace platform
