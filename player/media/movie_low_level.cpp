#include <algorithm>

#include "player/files/log.h"
#include "player/graphics/graphics.h"
#include "player/media/movie.h"
#include "player/platform/manual_reset_event.h"
#include "player/platform/message_queue.h"
#include "player/platform/periodic_timer.h"
#include "player/platform/sound_sync.h"
#include "player/platform/video_source.h"
#include "player/platform/window.h"

// The low-level way: the file is decoded here, a periodic timer draws each
// frame into the device's frame memory (or the window's picture), the
// program's thread presents it and pumps the window's messages, and the
// sound plays from a ring of four buffers refilled as each comes back.
namespace {

// The sizes of the formats the frames and the sound are described by.
constexpr int kBitmapInfoHeaderSize = 40;
constexpr int kWaveFormatExSize = 18;
constexpr int kWaveBufferCount = 4;

}  // namespace

bool TMovie::PlayLowLevel(const std::string& path, int mode, bool scale) {
  logPrintf("TMovie::PlayLowLevel('%s',%d,%d)\n", path.c_str(), mode, scale ? 1 : 0);
  if (!mWindow) {
    logPrintf("  No window-handle\n");
    return false;
  }
  std::string error;
  mVideoStream = platform::VideoSource::open(path, error);
  if (!mVideoStream) {
    logPrintf("  Unable to open video-stream from '%s'\n", path.c_str());
    logPrintf("  %s\n", error.c_str());
    return false;
  }
  mHasAudio = mVideoStream->hasAudio();
  if (!mHasAudio) logPrintf("  Unable to open audio-stream from '%s'\n", path.c_str());

  const platform::VideoStreamInfo info = mVideoStream->video();
  logPrintfMovie("  Video: StreamFormatSize = %d\n", kBitmapInfoHeaderSize);
  const int period = videoTimerPeriod(info.rate, info.scale);
  if (period == 0) {
    logPrintf("  Unsupported frame rate %u/%u\n", info.rate, info.scale);
    mVideoStream.reset();
    return false;
  }

  // The device hands out memory of its own for the frames, or the frames go
  // into the window's picture.
  TVideoFrameTarget* target = nullptr;
  if (gGraphicsDevice && !gGraphicsDevice->beginVideo(target, TVideoFrameFormat{info.width, info.height, 32, true},
                                                      scale)) {
    mVideoStream.reset();
    return false;
  }
  if (target) {
    mVideoSurface = {target->pixels, target->stride, target->width, target->height, 4, target->bottomUp};
    mDestRect = {0, 0, info.width, info.height};
  } else {
    const platform::WindowRect client = mWindow->clientRect();
    const int width = std::max(client.width(), 1);
    const int height = std::max(client.height(), 1);
    mWindowPicture.assign(static_cast<size_t>(width) * height * 4, 0);
    mVideoSurface = {mWindowPicture.data(), width * 4, width, height, 4, false};
    mDestRect = fitVideoGdi(info.width, info.height, scale, width, height);
  }

  if (mHasAudio) openAudio();

  mVideoSample = info.start;
  const int32_t key = mVideoStream->nextKeyFrame(info.start);
  if (key >= 0) mVideoSample = key;
  mCurrentFrame = mVideoStream->frame(mVideoSample);
  mDrawnSample = -1;
  mPresentedSample = -1;
  mDoneEvent = std::make_unique<platform::ManualResetEvent>();
  mFrameReady = std::make_unique<platform::ManualResetEvent>();
  mDone = false;
  mCancelled = false;
  mClosing = false;

  // The cleared frame goes to the window first: a device's first present,
  // which may take several periods, is over before the timer draws frames.
  presentDrawnFrame(false);
  mTimer = std::make_unique<platform::PeriodicTimer>();
  if (mTimer->start(period, [this] { nextVideoFrame(); })) {
    gMoviePlaying = 1;
    while (!mDoneEvent->isSet()) {
      // Each drawn frame is presented once; the wait also bounds the time
      // between two looks at the window's messages.
      mFrameReady->wait(period);
      mFrameReady->reset();
      pumpAndPresent();
    }
    // The last frame may have been drawn while the one before it was being
    // presented.
    presentDrawnFrame(true);
    gMoviePlaying = 0;
  }
  mTimer.reset();
  mDoneEvent.reset();
  mFrameReady.reset();

  if (gGraphicsDevice) gGraphicsDevice->endVideo();
  mVideoSurface = {};
  mWindowPicture.clear();
  mCurrentFrame = nullptr;

  if (mHasAudio) closeAudio();
  mVideoStream.reset();
  return true;
}

void TMovie::pumpAndPresent() {
  platform::Message message;
  while (platform::peekMessage(message, true)) {
    if (message.window == mWindow) {
      platform::dispatchMessage(message);
    } else {
      // Messages of other windows are not this loop's; they wait for the game's.
      platform::postMessage(message.window, message.message, message.wParam, message.lParam);
      break;
    }
  }
  presentDrawnFrame(false);
}

void TMovie::presentDrawnFrame(bool onlyNew) {
  {
    std::lock_guard<std::mutex> lock(mFrameLock);
    if (onlyNew && mPresentedSample == mDrawnSample) return;
    if (gGraphicsDevice) gGraphicsDevice->presentVideoFrame();
    framePresented(mDrawnSample, mVideoSurface);
    mPresentedSample = mDrawnSample;
  }
}

void TMovie::nextVideoFrame() {
  if (mResumeAudio.exchange(false) && mWaveOut) mWaveOut->restart();
  const platform::VideoStreamInfo& info = mVideoStream->video();
  // Ticks the timer catches up after the player stood still come close
  // together and find the sound, which stood still too, behind: the picture
  // waits for it.
  const auto now = std::chrono::steady_clock::now();
  const bool late = now - mLastTick < std::chrono::milliseconds(videoTimerPeriod(info.rate, info.scale)) / 2;
  mLastTick = now;
  if (!mCancelled && mSoundSync &&
      mSoundSync->holdPicture(static_cast<double>(mVideoSample - info.start) * info.scale / info.rate, late, now))
    return;
  if (mCurrentFrame) {
    // The timer never waits for a present: a frame the program's thread has
    // not shown yet is drawn over, so a busy thread loses frames but the
    // picture keeps to its sound.
    std::lock_guard<std::mutex> lock(mFrameLock);
    platform::copyVideoFrame(mCurrentFrame, info.width, info.height, mVideoSurface, mDestRect);
    mDrawnSample = mVideoSample;
  } else {
    logPrintfMovie("  Failed to read video-sample %d\n", static_cast<int>(mVideoSample));
  }
  mFrameReady->set();
  const int32_t sample = ++mVideoSample;
  if (sample >= info.start + info.length || mCancelled) {
    mTimer->kill();
    mDone = true;
    mDoneEvent->set();
    mFrameReady->set();
    return;
  }
  // Every frame in order: inter frames need the ones before them.
  mCurrentFrame = mVideoStream->frame(sample);
}

void TMovie::openAudio() {
  const platform::AudioStreamInfo& audio = mVideoStream->audio();
  logPrintfMovie("  Audio: StreamFormatSize = %d\n", kWaveFormatExSize);
  mAudioFormat = {audio.samplesPerSecond, audio.channels, 16};
  mBufferSize = audio.samplesPerSecond * audio.channels * 2;
  std::string error;
  mWaveOut = platform::WaveOutput::open(
      mMixer, mAudioFormat, [this](int buffer) { onWaveOutDone(buffer); }, error);
  if (!mWaveOut) {
    logPrintf("waveOutOpen() failed(wfx)\n");
    mHasAudio = false;
    return;
  }
  mAudioDrained = std::make_unique<platform::ManualResetEvent>();
  // The sound has ended once every buffer came back after its end was read.
  mSoundSync = std::make_unique<platform::SoundSync>([out = mWaveOut.get()] { return out->playedFrames(); },
                                                     [drained = mAudioDrained.get()] { return drained->isSet(); },
                                                     mMixer->rate());
  mLastBuffer = -1;
  mAudioEnded = false;
  mAudioPosition = audio.start;
  int prepared = 0;
  for (int i = 0; i < kWaveBufferCount; ++i) {
    mWaveBuffers[i].assign(mBufferSize / 2, 0);
    mWaveBytes[i] = fillWaveBuffer(i);
    ++prepared;
    if (audioAtEnd()) {
      mLastBuffer = i;
      break;
    }
  }
  mNextBuffer = 0;
  mPendingBuffers = 0;
  mResumeAudio = true;
  mWaveOut->pause();
  for (int i = 0; i < prepared; ++i) {
    // Only a buffer the output took comes back, so only those are waited for.
    ++mPendingBuffers;
    // An empty last buffer still plays what the converter holds back.
    if (mWaveOut->write(i, mWaveBuffers[i].data(), mWaveBytes[i], i == mLastBuffer)) {
      logPrintfMovie("waveOutWrite(%d)\n", i);
    } else {
      --mPendingBuffers;
    }
  }
  if (mPendingBuffers == 0) mAudioDrained->set();
}

uint32_t TMovie::fillWaveBuffer(int buffer) {
  const int32_t samples = static_cast<int32_t>(mAudioFormat.samplesPerSecond / 2);
  const int32_t read = mVideoStream->readAudio(mAudioPosition, samples, mWaveBuffers[buffer].data());
  mAudioPosition += read;
  const platform::AudioStreamInfo& audio = mVideoStream->audio();
  // A short read is the end, whatever length the file claimed (a length
  // of 0 is unknown).
  if (read < samples || (audio.length > 0 && mAudioPosition >= audio.start + audio.length)) mAudioEnded = true;
  mWaveBytes[buffer] = static_cast<uint32_t>(std::max(read, 0)) * mAudioFormat.channels * 2;
  return mWaveBytes[buffer];
}

bool TMovie::audioAtEnd() const { return mAudioEnded; }

void TMovie::onWaveOutDone(int buffer) {
  if (buffer == mLastBuffer) {
    if (--mPendingBuffers <= 0) mAudioDrained->set();
    return;
  }
  mNextBuffer = (mNextBuffer + 1) % kWaveBufferCount;
  const int pending = --mPendingBuffers;
  if (mCancelled || audioAtEnd()) {
    if (pending <= 0) mAudioDrained->set();
    return;
  }
  ++mPendingBuffers;
  const uint32_t bytes = fillWaveBuffer(buffer);
  // A read that gives nothing is the end of a sound whose length was not
  // known: the empty buffer, as the last, plays what the converter holds
  // back of the one before it.
  if (mWaveOut->write(buffer, mWaveBuffers[buffer].data(), bytes, audioAtEnd())) {
    logPrintfMovie("waveOutWrite(%d)\n", buffer);
  } else if (--mPendingBuffers <= 0) {
    mAudioDrained->set();
  }
  if (audioAtEnd()) mLastBuffer = buffer;
}

void TMovie::closeAudio() {
  logPrintf("  Waiting for audio to complete...\n");
  // The buffers still queued play out, unless the window was closed: then
  // they are dropped and come back at once.  The wait is bounded by how
  // long four half seconds last, with a second to spare, should the output
  // stall.
  if (mClosing) mWaveOut->reset();
  int left = kWaveBufferCount * 500 + 1000;
  while (mPendingBuffers > 0 && left > 0 && !mAudioDrained->wait(500)) left -= 500;
  logPrintf("ok\n");
  mWaveOut->reset();
  mWaveOut->close();
  mSoundSync.reset();
  mWaveOut.reset();
  mAudioDrained.reset();
  for (auto& buffer : mWaveBuffers) std::vector<int16_t>().swap(buffer);
  mWaveBytes = {};
}
