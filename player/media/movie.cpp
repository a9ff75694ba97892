#include "player/media/movie.h"

int gMoviePlaying = 0;

bool TMovie::PlayCutScene(const std::string&, int, bool) { return false; }

bool TMovie::PlayLowLevel(const std::string&, int, bool) { return false; }

platform::MessageResult TMovie::MovieWndProc(platform::WindowHandle, uint32_t, platform::WParam, platform::LParam) {
  return 0;
}
