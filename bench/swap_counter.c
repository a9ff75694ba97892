// Loaded into the player with LD_PRELOAD by bench/still_room: counts the
// frames the player shows (SDL_GL_SwapWindow) into the first 8 bytes of
// the file QUELP_SWAP_COUNT names, which the script reads while it runs.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;

static _Atomic uint64_t* counter(void) {
  static _Atomic uint64_t* mapped;
  static int tried;
  if (!tried) {
    tried = 1;
    const char* path = getenv("QUELP_SWAP_COUNT");
    const int file = path ? open(path, O_RDWR | O_CREAT, 0644) : -1;
    if (file >= 0 && ftruncate(file, sizeof(uint64_t)) == 0) {
      void* memory = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
      if (memory != MAP_FAILED) mapped = memory;
    }
    if (file >= 0) close(file);
  }
  return mapped;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
  static void (*next)(SDL_Window*);
  if (!next) next = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  next(window);
  _Atomic uint64_t* count = counter();
  if (count) atomic_fetch_add(count, 1);
}
