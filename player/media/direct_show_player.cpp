/*
 * Streams named sounds through the mixer. A first play goes through load, which gives the name its
 * entry, decoder, stream and voice; later calls look the entry up and act on its voice. Looping is
 * done here rather than by the mixer: when a play ends, handleGraphEvent gets the sound's id,
 * finds the entry and starts it again. Without a mixer nothing loads and the list stays empty,
 * which is why other methods use the mixer unchecked once they hold a sound with a stream.
 */
#include "player/media/direct_show_player.h"

#include "player/files/log.h"
#include "player/media/sound_errors.h"
#include "player/media/sound_file_reader.h"
#include "player/media/sound_levels.h"
#include "player/platform/audio_stream.h"
#include "player/platform/media_decoder.h"

TDirectShowPlayer::~TDirectShowPlayer() { releaseAllExcept(std::string()); }

bool TDirectShowPlayer::initialize(platform::WindowHandle window) {
  mWindow = window;
  return true;
}

TDirectShowSound* TDirectShowPlayer::find(const std::string& name) {
  for (auto& sound : mSounds) {
    if (sound->name == name) return sound.get();
  }
  return nullptr;
}

TDirectShowSound* TDirectShowPlayer::findId(int id) {
  for (auto& sound : mSounds) {
    if (sound->id == id) return sound.get();
  }
  return nullptr;
}

TDirectShowSound* TDirectShowPlayer::load(const std::string& name) {
  if (name.size() < 2 || !mMixer) return nullptr;
  if (TDirectShowSound* found = find(name)) return found;
  std::unique_ptr<platform::ByteReader> reader = openSoundFileReader(name);
  if (!reader) return nullptr;
  // The entry is listed before its decoder opens, so a file that cannot be decoded stays known
  // without a stream, and later plays fail without opening it again. A missing file leaves no
  // entry and is looked for anew.
  mSounds.push_back(std::make_unique<TDirectShowSound>());
  TDirectShowSound& sound = *mSounds.back();
  sound.name = name;
  sound.id = ++mIdCounter;
  std::string error;
  std::unique_ptr<platform::MediaDecoder> decoder = platform::openMediaDecoder(std::move(reader), mMixer->rate(), error);
  if (!decoder) {
    logSoundError(kSoundFormatNotSupported);
    logLine("TDirectShowPlayer::load: " + name + ": " + error);
    return nullptr;
  }
  sound.stream = std::make_shared<platform::AudioStream>(std::move(decoder), mMixer->rate() / kAheadDivisor);
  sound.voice = mMixer->add(sound.stream, sound.id);
  return &sound;
}

bool TDirectShowPlayer::isRunning(const TDirectShowSound& sound) const {
  return sound.stream && mMixer->isPlaying(sound.voice);
}

bool TDirectShowPlayer::play(const std::string& name, int pan, int volume, bool loop) {
  TDirectShowSound* sound = find(name);
  if (sound) {
    // A sound that could not be rendered is never playing.
    if (!sound->stream) return false;
    // A running sound keeps its position and its loop setting; only the levels change.
    if (isRunning(*sound)) return setVolumeAndPan(*sound, volume, pan);
    sound->looping = loop;
    sound->stopped = false;
    setVolumeAndPan(*sound, volume, pan);
    rewindAndRun(*sound);
    return true;
  }
  sound = load(name);
  if (!sound) return false;
  sound->looping = loop;
  sound->stopped = false;
  setVolumeAndPan(*sound, volume, pan);
  // A freshly opened stream is at its start and needs no rewinding. The mixer's loop flag stays
  // false, since handleGraphEvent does the looping.
  mMixer->play(sound->voice, false, false);
  return true;
}

void TDirectShowPlayer::rewindAndRun(TDirectShowSound& sound) { mMixer->play(sound.voice, true, false); }

bool TDirectShowPlayer::stopEntry(TDirectShowSound& sound) {
  if (!sound.stream) return false;
  mMixer->stop(sound.voice);
  // Keeps handleGraphEvent from restarting a looping sound whose end was already reported when it
  // was stopped.
  sound.stopped = true;
  return true;
}

bool TDirectShowPlayer::stop(const std::string& name) {
  TDirectShowSound* sound = find(name);
  return sound && stopEntry(*sound);
}

bool TDirectShowPlayer::isPlaying(const std::string& name) {
  TDirectShowSound* sound = find(name);
  return sound && isRunning(*sound);
}

bool TDirectShowPlayer::setVolumeAndPan(TDirectShowSound& sound, int volume, int pan) {
  if (!sound.stream) return false;
  // The volume is kept in percent but the balance converted; setPan works the attenuation out
  // again from the stored volume.
  sound.volume = volume;
  sound.balance = panToBalance(pan);
  mMixer->setLevels(sound.voice, volumeToAttenuation(volume), sound.balance);
  return true;
}

bool TDirectShowPlayer::setVolume(const std::string& name, int volume, int pan) {
  TDirectShowSound* sound = find(name);
  return sound && setVolumeAndPan(*sound, volume, pan);
}

bool TDirectShowPlayer::setPan(const std::string& name, int pan) {
  TDirectShowSound* sound = find(name);
  if (!sound || !sound->stream) return false;
  sound->balance = panToBalance(pan);
  mMixer->setLevels(sound->voice, volumeToAttenuation(sound->volume), sound->balance);
  return true;
}

bool TDirectShowPlayer::handleGraphEvent(int id) {
  // Ids are not reused, so an event that arrives after its sound was released finds nothing.
  TDirectShowSound* sound = findId(id);
  if (!sound || !sound->stream) return false;
  // The events of a play that was restarted since are gone with it.
  if (mMixer->takeEndEvents(sound->voice) == 0) return true;
  if (sound->looping && !sound->stopped) {
    rewindAndRun(*sound);
  } else {
    stopEntry(*sound);
  }
  return true;
}

void TDirectShowPlayer::pauseAll() {
  for (auto& sound : mSounds) {
    if (!isRunning(*sound)) continue;
    // Not stopEntry: stopped must stay false, or a looping sound would not restart at its end once
    // resumed.
    mMixer->stop(sound->voice);
    sound->paused = true;
  }
}

void TDirectShowPlayer::resumeAll() {
  for (auto& sound : mSounds) {
    if (!sound->paused) continue;
    // No rewind: the sound goes on from where pauseAll stopped it.
    mMixer->play(sound->voice, false, false);
    sound->paused = false;
  }
}

void TDirectShowPlayer::releaseAllExcept(const std::string& name) {
  for (auto it = mSounds.begin(); it != mSounds.end();) {
    if ((*it)->name == name) {
      ++it;
      continue;
    }
    // Out of the mixer first, so the audio thread no longer reads the
    // stream; the stream then ends its decoder thread.
    if (mMixer && (*it)->voice) mMixer->remove((*it)->voice);
    it = mSounds.erase(it);
  }
}
