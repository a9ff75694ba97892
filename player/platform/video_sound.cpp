/*
 * Hands converted sound from an appending thread to a reading one through two lists under one
 * lock. A piece is built and resampled outside the lock, waits in queued_, moves to played_ once
 * read to its end, and is freed by the next append or finish. The end is reported only after
 * finish has been called and the queue has run empty.
 */
#include "player/platform/video_sound.h"

#include <algorithm>
#include <cstring>

namespace platform {

VideoSound::VideoSound(const AudioStreamInfo& format, int mixerRate)
    : channels_(std::max<int>(format.channels, 1)),
      resampler_(static_cast<int>(format.samplesPerSecond), std::max(mixerRate, 1)) {}

size_t VideoSound::read(float* out, size_t frames, bool& ended) {
  std::lock_guard<std::mutex> hold(lock_);
  size_t given = 0;
  while (given < frames && !queued_.empty()) {
    const std::vector<float>& piece = queued_.front();
    // Pieces hold two floats per frame, so size / 2 is their length in frames.
    const size_t count = std::min(frames - given, piece.size() / 2 - position_);
    std::memcpy(out + 2 * given, piece.data() + 2 * position_, count * 2 * sizeof(float));
    given += count;
    position_ += count;
    if (position_ == piece.size() / 2) {
      position_ = 0;
      played_.splice(played_.end(), queued_, queued_.begin());
    }
  }
  // An empty queue before finish is only a shortage: fewer frames are returned and the voice goes
  // on.
  ended = finished_ && queued_.empty();
  playedFrames_ += static_cast<int64_t>(given);
  return given;
}

void VideoSound::append(const int16_t* pcm, int32_t frames) {
  if (frames <= 0 || flushed_) return;
  std::vector<float> stereo(static_cast<size_t>(frames) * 2);
  for (size_t i = 0; i < static_cast<size_t>(frames); ++i) {
    const int16_t* frame = pcm + i * static_cast<size_t>(channels_);
    stereo[2 * i] = frame[0] / 32768.0f;
    // Mono is doubled to both sides; beyond two channels only the first two are heard.
    stereo[2 * i + 1] = channels_ > 1 ? frame[1] / 32768.0f : stereo[2 * i];
  }
  std::list<std::vector<float>> piece(1);
  resampler_.push(stereo.data(), static_cast<size_t>(frames), piece.front());
  queue(piece);
}

void VideoSound::finish() {
  std::list<std::vector<float>> piece(1);
  if (!flushed_) resampler_.flush(piece.front());
  flushed_ = true;
  queue(piece);
  // Set after the tail is queued, so a reader never sees the end while the last piece is still
  // missing.
  std::lock_guard<std::mutex> hold(lock_);
  finished_ = true;
}

void VideoSound::queue(std::list<std::vector<float>>& piece) {
  std::list<std::vector<float>> played;
  std::lock_guard<std::mutex> hold(lock_);
  // An empty piece, as when the resampler gives nothing yet, would keep drained() false.
  if (!piece.front().empty()) queued_.splice(queued_.end(), piece);
  played.splice(played.end(), played_);
  // Declared before the lock, played is freed after the lock is released.
}

bool VideoSound::drained() const {
  std::lock_guard<std::mutex> hold(lock_);
  return queued_.empty();
}

bool VideoSound::ended() const {
  std::lock_guard<std::mutex> hold(lock_);
  return finished_ && queued_.empty();
}

}  // namespace platform
