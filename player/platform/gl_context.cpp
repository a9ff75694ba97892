#include "player/platform/gl_context.h"

#include <GL/glew.h>
#include <SDL.h>

#include "player/platform/sdl_window.h"

namespace platform {

struct GlContext {
  SDL_GLContext context;
};

namespace {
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
  return new GlContext{context};
}

bool makeGlContextCurrent(WindowHandle window, GlContext* context) {
  SDL_Window* sdl = sdlWindowOf(window);
  if (!sdl || !context) return false;
  return SDL_GL_MakeCurrent(sdl, context->context) == 0;
}

void deleteGlContext(GlContext* context) {
  if (!context) return;
  if (SDL_GL_GetCurrentContext() == context->context) SDL_GL_MakeCurrent(nullptr, nullptr);
  SDL_GL_DeleteContext(context->context);
  delete context;
}

bool loadGlEntryPoints(std::string& error) {
  const GLenum result = glewInit();
  if (result == GLEW_OK) return true;
  error = reinterpret_cast<const char*>(glewGetErrorString(result));
  return false;
}

bool setSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void swapBuffers(WindowHandle window) {
  if (SDL_Window* sdl = sdlWindowOf(window)) SDL_GL_SwapWindow(sdl);
}

std::string glErrorText() { return SDL_GetError(); }

}  // namespace platform
