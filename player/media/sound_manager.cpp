/*
 * Routes each request for a sound, by file name, to the memory player or the streaming player, and
 * keeps track of which name is the current music. The manager owns the output, the mixer and both
 * players; the players hold plain pointers to the mixer, so it is created before them and
 * destroyed last. Requests before initialize or after release find null players and do nothing or
 * return false. The ends of streamed sounds arrive on the audio thread and come back as window
 * messages through handleGraphEvent.
 */
#include "player/media/sound_manager.h"

#include "player/files/log.h"
#include "player/media/direct_show_player.h"
#include "player/media/direct_sound_player.h"
#include "player/platform/audio_mixer.h"
#include "player/platform/audio_output.h"
#include "player/platform/message_queue.h"
#include "player/platform/silent_audio_output.h"

namespace {

// Without a sound card the mixer still runs, at a card's pace, so that
// videos, speech and waits on sounds behave as with one.
std::unique_ptr<platform::AudioOutput> openDeviceOrSilentOutput() {
  if (auto device = platform::openAudioOutput()) return device;
  logLine("TSoundManager::initialize: no audio device found, sound plays on a silent output");
  return platform::openSilentAudioOutput();
}

}  // namespace

TSoundManager::TSoundManager() : TSoundManager(openDeviceOrSilentOutput) {}

TSoundManager::TSoundManager(OutputFactory outputFactory) : mOutputFactory(std::move(outputFactory)) {}

// A virtual call in a destructor runs this class's own release. Calling it after an earlier
// release does no harm, as the pointers are null by then.
TSoundManager::~TSoundManager() { release(); }

bool TSoundManager::initialize(platform::WindowHandle window) {
  mWindow = window;
  mOutput = mOutputFactory ? mOutputFactory() : nullptr;
  if (!mOutput) {
    logLine("TSoundManager::initialize: no audio device, the game runs silent");
    return false;
  }
  mMixer = std::make_unique<platform::AudioMixer>(mOutput->rate());
  // The end of a streamed sound, on the audio thread: its event goes to the
  // window's queue and is handled on the main thread.
  mMixer->setEndListener([window](int64_t id) {
    // Only positive ids are posted. The listener captures the window by value and not the manager,
    // so it touches no manager state from the audio thread.
    if (id > 0) platform::postMessage(window, platform::kMessageSoundEvent, 0, static_cast<platform::LParam>(id));
  });
  mDirectShow = std::make_unique<TDirectShowPlayer>(mMixer.get());
  mDirectShow->initialize(window);
  mDirectSound = std::make_unique<TDirectSoundPlayer>(mMixer.get());
  const bool ready = mDirectSound->initialize(window);
  // Attached last, so that the device starts pulling only when the mixer and both players are set
  // up. The result reflects the memory player alone.
  mOutput->attach(mMixer.get());
  return ready;
}

void TSoundManager::release() {
  // The device stops pulling before the voices go, the voices before the mixer.
  if (mOutput) mOutput->attach(nullptr);
  mDirectSound.reset();
  mDirectShow.reset();
  mOutput.reset();
  mMixer.reset();
}

bool TSoundManager::isWaveName(const std::string& name) { return name.find(".wav") != std::string::npos; }

bool TSoundManager::hasExtension(const std::string& name) { return name.size() > 1 && name.find('.', 1) != std::string::npos; }

bool TSoundManager::play(const std::string& name, int pan, int volume, bool loop, int kind) {
  if (!hasExtension(name) || mBlocked) return false;
  // A sound that is already playing is not restarted: it takes the new volume and pan, while loop
  // and kind are ignored.
  if (isPlaying(name)) {
    setVolume(name, volume, pan);
    return true;
  }
  // Walking sounds that once went to the streaming player stay there.
  if (kind == 2 && mDirectShow && mDirectShow->exists(name)) {
    mDirectShow->play(name, pan, volume, loop);
    return true;
  }
  // A WAV that the memory player refuses falls through to the streaming player.
  if (isWaveName(name) && mDirectSound && mDirectSound->play(name, pan, volume, loop)) return true;
  return mDirectShow && mDirectShow->play(name, pan, volume, loop);
}

bool TSoundManager::isPlaying(const std::string& name) {
  if (isWaveName(name) && mDirectSound && mDirectSound->isPlaying(name)) return true;
  return mDirectShow && mDirectShow->isPlaying(name);
}

// The first player that accepts the change ends the search, so a WAV held by the memory player
// never reaches the other.
bool TSoundManager::setLevel(const std::string& name, int volume, int pan) {
  if (isWaveName(name) && mDirectSound && mDirectSound->setVolume(name, volume, pan)) return true;
  return mDirectShow && mDirectShow->setVolume(name, volume, pan);
}

void TSoundManager::setVolume(const std::string& name, int volume, int balance) { setLevel(name, volume, balance); }

// Changes only what is heard; the stored base volume and pan keep the values given to playMusic.
bool TSoundManager::setMusicVolume(int volume, int pan) { return setLevel(mMusicName, volume, pan); }

// Both players are asked, since a WAV may have ended up in either.
void TSoundManager::stop(const std::string& name) {
  if (name.empty()) return;
  if (isWaveName(name) && mDirectSound) mDirectSound->stop(name);
  if (mDirectShow) mDirectShow->stop(name);
}

// The order of checks matters. While blocked, the current music is left alone. Otherwise a
// different name stops it, even one without an extension: an empty name therefore ends the music
// and returns false. The same name again reaches play, which only adjusts the levels if it is
// still sounding. baseVolume is just stored for getMusicBaseVolume; volume is what is played.
bool TSoundManager::playMusic(const std::string& name, int balance, int volume, int baseVolume) {
  const bool named = hasExtension(name);
  if (mBlocked) return false;
  if (!mMusicName.empty() && mMusicName != name) stopMusic();
  if (!named) return false;
  mMusicName = name;
  mMusicBaseVolume = baseVolume;
  mMusicPan = balance;
  return play(name, balance, volume, true, 0);
}

void TSoundManager::stopMusic() {
  if (mMusicName.empty()) return;
  stop(mMusicName);
  mMusicName.clear();
}

void TSoundManager::preload(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (isWaveName(file) && mDirectSound && mDirectSound->preload(file)) continue;
    if (mDirectShow) mDirectShow->load(file);
  }
}

void TSoundManager::releaseAllExcept(const std::string& name, bool keepMusic) {
  // With keepMusic the passed name is ignored, and when no music is set the kept name is empty.
  const std::string kept = keepMusic ? mMusicName : name;
  if (mDirectSound) mDirectSound->releaseAllExcept(kept);
  if (mDirectShow) mDirectShow->releaseAllExcept(kept);
}

void TSoundManager::pauseAll() {
  if (mDirectSound) mDirectSound->pauseAll();
  if (mDirectShow) mDirectShow->pauseAll();
}

void TSoundManager::resumeAll() {
  if (mDirectSound) mDirectSound->resumeAll();
  if (mDirectShow) mDirectShow->resumeAll();
}

void TSoundManager::handleGraphEvent(long eventParameter) {
  if (mDirectShow) mDirectShow->handleGraphEvent(static_cast<int>(eventParameter));
}
