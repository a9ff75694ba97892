#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

#include "player/platform/audio_source.h"
#include "player/platform/band_limited_resampler.h"
#include "player/platform/video_source.h"

// The filter graph's sound of a video, at the mixer's rate, stereo: the
// graph's decoding thread appends the file's 16-bit frames, converted
// band-limited there, and the mixer's thread reads them.  Converted pieces
// move between lists by splicing, so the mixer's thread neither allocates
// nor frees: pieces are made and freed on the appending thread.
namespace platform {

class VideoSound : public AudioSource {
 public:
  VideoSound(const AudioStreamInfo& format, int mixerRate);

  size_t read(float* out, size_t frames, bool& ended) override;
  void rewind() override {}
  void setLooping(bool) override {}

  // Interleaved 16-bit frames of the file's format.
  void append(const int16_t* pcm, int32_t frames);
  // No more frames follow: what the converter holds is added, and the voice
  // ends once everything has played.
  void finish();
  bool drained() const;
  // Finished and played to its end (any thread).
  bool ended() const;
  int channels() const { return channels_; }
  // Frames of the mixer's rate played so far (any thread).
  int64_t playedFrames() const { return playedFrames_; }

 private:
  // Queues a converted piece and frees the played ones, on the caller's thread.
  void queue(std::list<std::vector<float>>& piece);

  const int channels_;
  StreamResampler resampler_;  // the appending thread's
  bool flushed_ = false;
  mutable std::mutex lock_;
  std::list<std::vector<float>> queued_;
  std::list<std::vector<float>> played_;
  size_t position_ = 0;  // frames into the first queued piece
  bool finished_ = false;
  std::atomic<int64_t> playedFrames_{0};
};

}  // namespace platform
