/*
 * Opens an SDL playback device and lets SDL's audio thread pull stereo float frames from whichever
 * mixer is attached. The factory hands out an output only once a device is open at 44100 or 48000
 * Hz; it starts paused, and attaching a mixer sets it running. The mixer pointer is shared with
 * the callback, and SDL's device lock keeps the two apart.
 */
#include "player/platform/audio_output.h"

#include <SDL.h>

#include <cstring>

#include "player/platform/audio_mixer.h"

namespace platform {
namespace {

// About 23 ms at 44.1 kHz: short enough for a click to be heard at once,
// long enough for PulseAudio and PipeWire not to underrun.
constexpr int kDeviceFrames = 1024;

class SdlAudioOutput : public AudioOutput {
 public:
  // Undoes only the steps that open got through, the device first, since its callback uses this
  // object.
  ~SdlAudioOutput() override {
    if (mDevice != 0) SDL_CloseAudioDevice(mDevice);
    if (mInitialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool open(int preferredRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    mInitialised = true;
    SDL_AudioSpec wanted;
    std::memset(&wanted, 0, sizeof(wanted));
    wanted.freq = preferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceFrames;
    wanted.callback = &SdlAudioOutput::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained;
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (mDevice == 0) return false;
    // The device converts anything but these two rates itself.
    mRate = obtained.freq == 48000 ? 48000 : 44100;
    // A device obtained at 96000 sets mRate to 44100 and is opened again with no change allowed,
    // which leaves the conversion to SDL.
    if (obtained.freq != mRate) {
      SDL_CloseAudioDevice(mDevice);
      wanted.freq = mRate;
      mDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
      if (mDevice == 0) return false;
    }
    return true;
  }

  int rate() const override { return mRate; }

  void attach(AudioMixer* mixer) override {
    // Waits for a running callback to finish, so once this returns the previous mixer is no longer
    // rendered.
    SDL_LockAudioDevice(mDevice);
    mMixer = mixer;
    SDL_UnlockAudioDevice(mDevice);
    SDL_PauseAudioDevice(mDevice, mixer ? 0 : 1);
  }

 private:
  static void callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudioOutput*>(userdata);
    auto* out = reinterpret_cast<float*>(stream);
    // length is in bytes and a stereo float frame takes 8, so 8192 bytes are 1024 frames.
    const size_t frames = static_cast<size_t>(length) / (2 * sizeof(float));
    if (self->mMixer) {
      self->mMixer->render(out, frames);
    } else {
      std::memset(stream, 0, static_cast<size_t>(length));
    }
  }

  bool mInitialised = false;
  SDL_AudioDeviceID mDevice = 0;
  int mRate = 44100;
  AudioMixer* mMixer = nullptr;  // changed only with the device locked
};

}  // namespace

std::unique_ptr<AudioOutput> openAudioOutput(int preferredRate) {
  auto output = std::make_unique<SdlAudioOutput>();
  if (!output->open(preferredRate)) return nullptr;
  return output;
}

}  // namespace platform
