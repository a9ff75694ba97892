#pragma once
#include <chrono>
#include <string>

#include "player/platform/messages.h"

// An OpenGL context on a window made by createWindow, with the pixel format
// the OpenGL device asks for (RGB of 24 bits, 16-bit depth, double-buffered).
namespace platform {

struct GlContext;

// A new context, made current on this thread; nullptr (see glErrorText)
// when the window is not a real one or the driver refuses.
GlContext* createGlContext(WindowHandle window);
bool makeGlContextCurrent(WindowHandle window, GlContext* context);
// Releases the context (it must not be current on another thread).
void deleteGlContext(GlContext* context);

// GLEW's entry points and extension flags for the current context; false
// with GLEW's own error text in error.
bool loadGlEntryPoints(std::string& error);

// Asks the driver to wait for this many display refreshes per swap.
// False when the driver offers no swap interval.  The current context
// keeps the interval either way: where the driver does not wait, the
// devices' present steps wait for it (PresentPacer).
bool setSwapInterval(int interval);
// The interval last asked for on the current context; 0 when none was
// asked for or no context made here is current.
int requestedSwapInterval();

void swapBuffers(WindowHandle window);
// How long the last swapBuffers on this thread kept it waiting: the swap's
// time less the processor time this thread spent meanwhile.  A driver that
// holds the swap for the display's refresh waits, whatever the process's
// other threads do; a software driver drawing the frame in the swap on this
// thread does not.
std::chrono::nanoseconds lastSwapWait();

// SDL's text for the last failure.
std::string glErrorText();

}  // namespace platform
