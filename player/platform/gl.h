#pragma once
// The one header of the platform layer that passes a system library on: the
// OpenGL device draws with OpenGL itself, through GLEW's declarations and
// entry points.  Only player/graphics includes it; everything else reaches
// OpenGL through gl_context.h.
#include <GL/glew.h>
