#include "player/media/movie.h"

// Playback through the Direct3D device's presenter is not built yet.
bool TMovie::PlayVMR9Renderless(const std::string&, int, bool) { return false; }
