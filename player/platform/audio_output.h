#pragma once
#include <memory>

// The sound card side of the mixer: a device that pulls the mixer's frames.
namespace platform {

class AudioMixer;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Frames per second the device plays.
  virtual int rate() const = 0;
  // From now on the device plays what mixer renders; null stops it.  The
  // mixer must outlive its use here.
  virtual void attach(AudioMixer* mixer) = 0;
};

// SDL's audio device (the driver SDL_AUDIODRIVER names, disk and dummy
// included): stereo float at 44.1 or 48 kHz, the preferred one where the
// device lets us choose.  Null when no device opens.
std::unique_ptr<AudioOutput> openAudioOutput(int preferredRate = 44100);

}  // namespace platform
