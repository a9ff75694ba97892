/*
 * Mixes the playing voices into interleaved stereo floats. Control calls and the audio thread's
 * render share the voice list under mLock, and render takes the lock afresh for each block, so a
 * control call need not wait for a whole request. A voice is known by a handle that goes stale
 * once it is removed. Ends are reported in two ways: a count on the voice, fetched with
 * takeEndEvents, and a cookie passed to the listener.
 */
#include "player/platform/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

// Divides by 2000 because 20 dB is a factor of ten in amplitude and the unit is a hundredth: -2000
// gives 0.1, -600 about 0.5.
float gainOfAttenuation(int hundredthsOfDecibel) {
  if (hundredthsOfDecibel <= AudioMixer::kMinimumAttenuation) return 0.0f;
  if (hundredthsOfDecibel >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

namespace {
// The low half of a handle is slot + 1, so 0 can mean "no voice"; the high half is the generation.
// Slot 0 in generation 3 is 0x0000000300000001.
constexpr uint32_t slotOf(VoiceHandle voice) { return static_cast<uint32_t>(voice & 0xFFFFFFFFu) - 1; }
constexpr uint32_t generationOf(VoiceHandle voice) { return static_cast<uint32_t>(voice >> 32); }
}  // namespace

AudioMixer::AudioMixer(int rate) : mRate(rate), mScratch(kBlockFrames * 2) {
  // Room for every voice's end in one block without allocating in render.
  mEnded.reserve(256);
  mEndedOut.reserve(256);
}

void AudioMixer::setEndListener(EndListener listener) {
  std::lock_guard<std::mutex> guard(mLock);
  mListener = std::move(listener);
}

// The caller must hold mLock, which cannot be taken twice by one thread. Use the pointer only
// under that lock, as add may move or reuse the voices.
AudioMixer::Voice* AudioMixer::find(VoiceHandle voice) {
  const uint32_t slot = slotOf(voice);
  if (voice == 0 || slot >= mVoices.size()) return nullptr;
  Voice& found = mVoices[slot];
  if (!found.source || found.generation != generationOf(voice)) return nullptr;
  return &found;
}

const AudioMixer::Voice* AudioMixer::find(VoiceHandle voice) const {
  return const_cast<AudioMixer*>(this)->find(voice);
}

VoiceHandle AudioMixer::add(std::shared_ptr<AudioSource> source, int64_t cookie) {
  if (!source) return 0;
  std::lock_guard<std::mutex> guard(mLock);
  size_t slot = 0;
  while (slot < mVoices.size() && mVoices[slot].source) ++slot;
  if (slot == mVoices.size()) {
    mVoices.emplace_back();
    if (mEnded.capacity() < mVoices.size()) mEnded.reserve(mVoices.size() * 2);
  }
  Voice& voice = mVoices[slot];
  // Taken before the reset wipes it. Counting on from the old value is what makes handles to the
  // slot's former voice fail in find.
  const uint32_t generation = voice.generation + 1;
  voice = Voice();
  voice.source = std::move(source);
  voice.cookie = cookie;
  voice.generation = generation;
  return (static_cast<VoiceHandle>(generation) << 32) | (slot + 1);
}

std::shared_ptr<AudioSource> AudioMixer::remove(VoiceHandle handle) {
  std::lock_guard<std::mutex> guard(mLock);
  Voice* voice = find(handle);
  if (!voice) return nullptr;
  voice->playing = false;
  // Moving the source out frees the slot, and if the caller drops the result, the source is
  // destroyed after the lock is released.
  return std::move(voice->source);
}

bool AudioMixer::play(VoiceHandle handle, bool fromStart, bool loop) {
  std::lock_guard<std::mutex> guard(mLock);
  Voice* voice = find(handle);
  if (!voice) return false;
  if (fromStart) voice->source->rewind();
  voice->source->setLooping(loop);
  // An end left over from an earlier run must not be taken for the end of this one.
  voice->endEvents = 0;
  voice->playing = true;
  return true;
}

bool AudioMixer::stop(VoiceHandle handle) {
  std::lock_guard<std::mutex> guard(mLock);
  Voice* voice = find(handle);
  if (!voice) return false;
  voice->playing = false;
  return true;
}

bool AudioMixer::isPlaying(VoiceHandle handle) const {
  std::lock_guard<std::mutex> guard(mLock);
  const Voice* voice = find(handle);
  return voice && voice->playing;
}

bool AudioMixer::setLevels(VoiceHandle handle, int attenuation, int balance) {
  std::lock_guard<std::mutex> guard(mLock);
  Voice* voice = find(handle);
  if (!voice) return false;
  const float gain = gainOfAttenuation(attenuation);
  // Balance only attenuates: full right leaves the left at -100 dB, not silent.
  const int clamped = std::clamp(balance, -kMaximumBalance, kMaximumBalance);
  const float farSide = static_cast<float>(std::pow(10.0, -std::abs(clamped) / 2000.0));
  // Only the side away from the pan is lowered: balance 2000 keeps the right at gain and puts the
  // left at a tenth of it.
  voice->gainLeft = clamped > 0 ? gain * farSide : gain;
  voice->gainRight = clamped < 0 ? gain * farSide : gain;
  return true;
}

int AudioMixer::takeEndEvents(VoiceHandle handle) {
  std::lock_guard<std::mutex> guard(mLock);
  Voice* voice = find(handle);
  if (!voice) return 0;
  const int events = voice->endEvents;
  voice->endEvents = 0;
  return events;
}

int AudioMixer::playingCount() const {
  std::lock_guard<std::mutex> guard(mLock);
  return static_cast<int>(std::count_if(mVoices.begin(), mVoices.end(), [](const Voice& v) { return v.playing; }));
}

// Needs mLock held and at most kBlockFrames frames, the room in mScratch. A playing voice has a
// source, since remove clears both together.
void AudioMixer::mixBlock(float* out, size_t frames) {
  std::memset(out, 0, frames * 2 * sizeof(float));
  float* scratch = mScratch.data();
  for (Voice& voice : mVoices) {
    if (!voice.playing) continue;
    bool ended = false;
    const size_t given = voice.source->read(scratch, frames, ended);
    const float left = voice.gainLeft;
    const float right = voice.gainRight;
    for (size_t i = 0; i < given; ++i) {
      out[2 * i] += scratch[2 * i] * left;
      out[2 * i + 1] += scratch[2 * i + 1] * right;
    }
    // Handled after the frames are added, so the last part of a sound is still heard.
    if (ended) {
      voice.playing = false;
      ++voice.endEvents;
      // The capacity test keeps push_back from allocating on the audio thread; endEvents counts
      // the end in either case.
      if (mEnded.size() < mEnded.capacity()) mEnded.push_back(voice.cookie);
    }
  }
  // Clamped after all voices are summed, so loud voices can still cancel each other out.
  for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::render(float* out, size_t frames) {
  while (frames > 0) {
    const size_t block = std::min(frames, kBlockFrames);
    EndListener listener;
    {
      std::lock_guard<std::mutex> guard(mLock);
      mixBlock(out, block);
      // Copied, not swapped: the storage of mEnded stays the lock's.  The
      // copy grows only in the rare block that ends more voices than ever.
      mEndedOut.assign(mEnded.begin(), mEnded.end());
      mEnded.clear();
      if (!mEndedOut.empty()) listener = mListener;
    }
    // Called with the lock released, so a listener may call back into the mixer without a
    // deadlock. mEndedOut is read here unlocked, so render must run on one thread at a time.
    if (listener) {
      for (int64_t cookie : mEndedOut) listener(cookie);
    }
    out += block * 2;
    frames -= block;
  }
}

}  // namespace platform
