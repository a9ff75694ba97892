#include "player/platform/gl_context.h"

#include <GL/glew.h>
#include <SDL.h>
#include <time.h>

#include <algorithm>

#include "player/platform/sdl_window.h"

namespace platform {

struct GlContext {
  SDL_GLContext context;
  int swapInterval = 0;  // as last asked for, whether the driver took it or not
};

namespace {
// The context of ours made current on this thread last.  SDL may have made
// another one current since (a program's own), so it is checked before use.
thread_local GlContext* tCurrent = nullptr;
thread_local std::chrono::nanoseconds tLastSwapWait{};

GlContext* currentGlContext() {
  return tCurrent && SDL_GL_GetCurrentContext() == tCurrent->context ? tCurrent : nullptr;
}

// The processor time of the calling thread: a driver that draws in the
// swap (Mesa's software renderer) draws on it, while the player's other
// threads (a video's decoder, the synthesiser) work on regardless of the
// swap, and their time is no drawing of this one's.
std::chrono::nanoseconds processorTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

SDL_Window* sdlWindowOf(WindowHandle window) {
  auto* real = isWindow(window) ? dynamic_cast<SdlWindow*>(window) : nullptr;
  return real ? real->sdlWindow() : nullptr;
}
}  // namespace

GlContext* createGlContext(WindowHandle window) {
  SDL_Window* sdl = sdlWindowOf(window);
  if (!sdl) {
    SDL_SetError("not a window on the display");
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(sdl);
  if (!context) return nullptr;
  tCurrent = new GlContext{context};
  return tCurrent;
}

bool makeGlContextCurrent(WindowHandle window, GlContext* context) {
  SDL_Window* sdl = sdlWindowOf(window);
  if (!sdl || !context) return false;
  if (SDL_GL_MakeCurrent(sdl, context->context) != 0) return false;
  tCurrent = context;
  return true;
}

void deleteGlContext(GlContext* context) {
  if (!context) return;
  if (SDL_GL_GetCurrentContext() == context->context) SDL_GL_MakeCurrent(nullptr, nullptr);
  SDL_GL_DeleteContext(context->context);
  if (tCurrent == context) tCurrent = nullptr;
  delete context;
}

bool loadGlEntryPoints(std::string& error) {
  const GLenum result = glewInit();
  if (result == GLEW_OK) return true;
  error = reinterpret_cast<const char*>(glewGetErrorString(result));
  return false;
}

bool setSwapInterval(int interval) {
  if (GlContext* current = currentGlContext()) current->swapInterval = interval;
  return SDL_GL_SetSwapInterval(interval) == 0;
}

int requestedSwapInterval() {
  const GlContext* current = currentGlContext();
  return current ? current->swapInterval : 0;
}

void swapBuffers(WindowHandle window) {
  tLastSwapWait = {};
  SDL_Window* sdl = sdlWindowOf(window);
  if (!sdl) return;
  const auto called = std::chrono::steady_clock::now();
  const std::chrono::nanoseconds processorBefore = processorTime();
  SDL_GL_SwapWindow(sdl);
  const std::chrono::nanoseconds processor = processorTime() - processorBefore;
  tLastSwapWait = std::max(std::chrono::nanoseconds::zero(), std::chrono::steady_clock::now() - called - processor);
}

std::chrono::nanoseconds lastSwapWait() { return tLastSwapWait; }

std::string glErrorText() { return SDL_GetError(); }

}  // namespace platform
