/*
 * A decoding thread fills a ring of stereo frames that read empties, both under one lock that is
 * released while decoding. read and rewind wake the thread; after storing a chunk or reaching the
 * end it wakes waitForFrames. Each rewind raises the epoch, which tells the thread that the chunk
 * in hand belongs to the old position.
 */
#include "player/platform/audio_stream.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace platform {
namespace {
constexpr size_t kChunkFrames = 2048;
}

// The thread waits for a whole chunk of free space, so a ring smaller than one would never be
// filled.
AudioStream::AudioStream(std::unique_ptr<MediaDecoder> decoder, size_t ringFrames)
    : mDecoder(std::move(decoder)), mCapacity(std::max(ringFrames, kChunkFrames)), mRing(mCapacity * 2) {
  mThread = std::thread([this] { decodeLoop(); });
}

AudioStream::~AudioStream() {
  {
    std::lock_guard<std::mutex> guard(mLock);
    // Set under the lock so that the thread cannot miss the wake between testing its condition and
    // going to sleep.
    mQuit = true;
  }
  mWake.notify_all();
  mThread.join();
}

size_t AudioStream::read(float* out, size_t frames, bool& ended) {
  size_t given = 0;
  bool dry = false;
  {
    std::lock_guard<std::mutex> guard(mLock);
    while (given < frames && mFill > 0) {
      // Stops at the ring's end: with capacity 4096, read frame 4000 and 512 frames wanted and
      // held, 96 are copied, then 416 from index 0.
      const size_t count = std::min({frames - given, mFill, mCapacity - mReadFrame});
      std::memcpy(out + given * 2, mRing.data() + mReadFrame * 2, count * 2 * sizeof(float));
      given += count;
      mFill -= count;
      mReadFrame = (mReadFrame + count) % mCapacity;
    }
    ended = mFill == 0 && mDecoderEnded && !mRewindPending;
    dry = given < frames && !ended;
  }
  if (dry) mUnderruns.fetch_add(1);
  mWake.notify_one();
  return given;
}

void AudioStream::rewind() {
  {
    std::lock_guard<std::mutex> guard(mLock);
    ++mEpoch;
    mRewindPending = true;
    mDecoderEnded = false;
    mFill = 0;
    mReadFrame = 0;
  }
  mWake.notify_one();
}

bool AudioStream::waitForFrames(size_t frames, int timeoutMilliseconds) {
  std::unique_lock<std::mutex> lock(mLock);
  return mFilled.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), [&] {
    // Capped at the capacity, since a larger request could never be met.
    return (mFill >= std::min(frames, mCapacity) || mDecoderEnded) && !mRewindPending;
  });
}

void AudioStream::decodeLoop() {
  std::vector<float> chunk(kChunkFrames * 2);
  while (true) {
    uint64_t epoch = 0;
    bool seek = false;
    {
      std::unique_lock<std::mutex> lock(mLock);
      mWake.wait(lock, [&] { return mQuit || mRewindPending || (!mDecoderEnded && freeFrames() >= kChunkFrames); });
      if (mQuit) return;
      seek = mRewindPending;
      mRewindPending = false;
      epoch = mEpoch;
    }
    bool ended = false;
    size_t made = 0;
    // A successful rewind clears an earlier failure; a failed one ends the stream without reading.
    if (seek) mDecodeFailed.store(!mDecoder->rewind());
    if (mDecodeFailed.load()) {
      ended = true;
    } else {
      made = mDecoder->read(chunk.data(), kChunkFrames);
      if (made == 0) {
        ended = true;
        if (mDecoder->failed()) mDecodeFailed.store(true);
      }
    }
    {
      std::lock_guard<std::mutex> guard(mLock);
      // A rewind while decoding makes these frames stale.
      if (epoch != mEpoch || mRewindPending) continue;
      // There is still room for the chunk: since the wait found it, read can only have freed more.
      size_t write = (mReadFrame + mFill) % mCapacity;
      for (size_t done = 0; done < made;) {
        const size_t count = std::min(made - done, mCapacity - write);
        std::memcpy(mRing.data() + write * 2, chunk.data() + done * 2, count * 2 * sizeof(float));
        done += count;
        write = (write + count) % mCapacity;
      }
      mFill += made;
      if (ended) mDecoderEnded = true;
    }
    mFilled.notify_all();
  }
}

}  // namespace platform
