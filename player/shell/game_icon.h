#pragma once
#include "player/platform/window.h"

// The player's own window icon, drawn in code: a light quill on a blue
// tile with rounded corners, 64 x 64 pixels.
const platform::WindowIcon& gameWindowIcon();
