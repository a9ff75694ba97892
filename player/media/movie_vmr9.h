#pragma once
#include <atomic>

class TMovie;
namespace platform {
class AudioMixer;
}

// What the DirectShow way of playing shares with the rest of the movie:
// the play loop's end and cancel flags (the movie window's keys set
// cancelled while the loop runs) and the mixer the video's sound goes to
// (none: the video plays without sound).
struct TMoviePlayShared {
  std::atomic<bool> done{false};
  std::atomic<bool> cancelled{false};
  platform::AudioMixer* mixer = nullptr;
};

// The one movie's shared state.
TMoviePlayShared& moviePlayShared(const TMovie& movie);

namespace platform {
class FilterGraph;
}
// Logs the graph's filters by name.
void EnumFilters(platform::FilterGraph* graph);
