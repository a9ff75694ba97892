/*
 * Keeps short sounds as converted samples, each in a mixer voice of its own. The first play of a
 * name goes through preload and load, which read the file, check it and convert it to the mixer's
 * rate; later calls work on the voice alone. A sound is listed only once it has a voice, which
 * also means that a mixer exists, so pauseAll and resumeAll use it unchecked.
 */
#include "player/media/direct_sound_player.h"

#include <new>

#include "player/media/sound_errors.h"
#include "player/media/sound_levels.h"
#include "player/media/wave_samples.h"
#include "player/platform/audio_source.h"

TDirectSoundPlayer::~TDirectSoundPlayer() { releaseAllExcept(std::string()); }

bool TDirectSoundPlayer::initialize(platform::WindowHandle window) {
  mWindow = window;
  return mMixer != nullptr;
}

TDirectSoundSound* TDirectSoundPlayer::find(const std::string& name) {
  for (auto& sound : mSounds) {
    if (sound->name == name) return sound.get();
  }
  return nullptr;
}

TDirectSoundSound* TDirectSoundPlayer::preload(const std::string& name) {
  if (TDirectSoundSound* found = find(name)) return found;
  auto sound = std::make_unique<TDirectSoundSound>();
  sound->name = name;
  sound->id = ++mIdCounter;
  // A failed load leaves no entry, so the next play of that name tries the file again.
  if (!load(name, *sound)) return nullptr;
  mSounds.push_back(std::move(sound));
  return mSounds.back().get();
}

bool TDirectSoundPlayer::load(const std::string& name, TDirectSoundSound& sound) {
  if (!mMixer) return false;
  try {
    int64_t offset = 0;
    if (!mReader.open(name, offset)) return false;
    // Anything but 8- or 16-bit PCM is left to the streaming player.
    if (!mReader.isPlayablePcm()) {
      logSoundError(kSoundWaveFormatNotSupported);
      return false;
    }
    // The mixer's copy is stereo float at its rate, many times the file at a
    // low rate: it is bounded like the file's samples.
    const size_t frames = convertedWaveFrames(mReader.format(), mReader.data().size(), mMixer->rate());
    // A stereo float frame takes 8 bytes. One second of 8-bit mono at 11025 Hz is 11025 bytes, but
    // at 44100 Hz it becomes 44100 frames or 352800 bytes, 32 times as much. Dividing the limit,
    // rather than multiplying frames, cannot overflow.
    if (frames > static_cast<size_t>(TWaveFile::kMaximumDataSize) / (2 * sizeof(float))) {
      mReader.takeData();
      logSoundError(kSoundOutOfMemory);
      return false;
    }
    platform::ResampledSound converted = convertWaveSamples(mReader.format(), mReader.data(), mMixer->rate());
    mReader.takeData();
    auto samples = std::make_shared<const std::vector<float>>(std::move(converted.frames));
    auto seam = std::make_shared<const platform::PcmLoopSeam>(std::move(converted.seam));
    // The id is 0, not sound.id: no end of play is handled here, as the voice does its own
    // looping.
    sound.voice = mMixer->add(std::make_shared<platform::PcmSource>(std::move(samples), std::move(seam)), 0);
    return sound.voice != 0;
  } catch (const std::bad_alloc&) {
    // The caller sees an ordinary failure and drops the unfinished entry, so running out of memory
    // costs just this sound.
    mReader.takeData();
    logSoundError(kSoundOutOfMemory);
    return false;
  }
}

bool TDirectSoundPlayer::play(const std::string& name, int pan, int volume, bool loop) {
  if (!mMixer) return false;
  TDirectSoundSound* sound = find(name);
  if (!sound) sound = preload(name);
  if (!sound) return false;
  // Stored for resumeAll, which has to hand the loop flag to the mixer again.
  sound->looping = loop;
  if (mMixer->isPlaying(sound->voice)) {
    setVolumeAndPan(*sound, volume, pan);
    return true;
  }
  // Levels go in before the start, so that the sound does not begin at those of its last play.
  setVolumeAndPan(*sound, volume, pan);
  mMixer->play(sound->voice, true, loop);
  return true;
}

bool TDirectSoundPlayer::setVolume(const std::string& name, int volume, int pan) {
  TDirectSoundSound* sound = find(name);
  if (!sound) return false;
  setVolumeAndPan(*sound, volume, pan);
  return true;
}

void TDirectSoundPlayer::setVolumeAndPan(TDirectSoundSound& sound, int volume, int pan) {
  // The attenuation is stored, not the percentage that the streaming player keeps.
  sound.volume = volumeToAttenuation(volume);
  sound.balance = panToBalance(pan);
  mMixer->setLevels(sound.voice, sound.volume, sound.balance);
}

bool TDirectSoundPlayer::stop(const std::string& name) {
  TDirectSoundSound* sound = find(name);
  return sound && mMixer->stop(sound->voice);
}

bool TDirectSoundPlayer::isPlaying(const std::string& name) {
  TDirectSoundSound* sound = find(name);
  return sound && mMixer->isPlaying(sound->voice);
}

void TDirectSoundPlayer::pauseAll() {
  for (auto& sound : mSounds) {
    if (!mMixer->isPlaying(sound->voice)) continue;
    mMixer->stop(sound->voice);
    // Marks just the sounds stopped here, so that resumeAll does not start one that was already
    // silent.
    sound->paused = true;
  }
}

void TDirectSoundPlayer::resumeAll() {
  for (auto& sound : mSounds) {
    if (!sound->paused) continue;
    mMixer->play(sound->voice, false, sound->looping);
    sound->paused = false;
  }
}

void TDirectSoundPlayer::removeVoice(TDirectSoundSound& sound) {
  if (mMixer) mMixer->remove(sound.voice);
  sound.voice = 0;
}

void TDirectSoundPlayer::releaseAllExcept(const std::string& name) {
  for (auto it = mSounds.begin(); it != mSounds.end();) {
    if ((*it)->name == name) {
      ++it;
      continue;
    }
    removeVoice(**it);
    it = mSounds.erase(it);
  }
}
