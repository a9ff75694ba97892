#pragma once
#include <memory>

#include "player/platform/audio_output.h"

namespace platform {

// A device that plays nothing: a thread of its own pulls the mixer's frames
// at the pace a sound card would, so that whatever waits on sound (a
// video's clock, the end of a sound) runs as it does with a device.
std::unique_ptr<AudioOutput> openSilentAudioOutput(int rate = 44100);

}  // namespace platform
