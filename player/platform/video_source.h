#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// One video file opened for playback: its first video stream and, when it
// has one, its first audio stream.  Positions count samples as a video
// file's streams count them: frames for the video, sample frames (one value
// per channel) for the sound.  An object is used by one thread at a time.
namespace platform {

struct VideoStreamInfo {
  // Frames per second are rate / scale.
  uint32_t rate = 0;
  uint32_t scale = 1;
  int32_t start = 0;
  int32_t length = 0;  // frames
  int32_t width = 0;
  int32_t height = 0;
};

// The sound as the file gives it after conversion to 16-bit PCM.
struct AudioStreamInfo {
  uint32_t samplesPerSecond = 0;
  uint16_t channels = 0;
  uint16_t bitsPerSample = 16;
  int64_t start = 0;
  int64_t length = 0;  // sample frames
};

class VideoSource {
 public:
  virtual ~VideoSource() = default;

  // Null, with the reason in error, when the file cannot be read or holds
  // no video stream that can be decoded.  Goes through the opener tests
  // set, where there is one.
  static std::unique_ptr<VideoSource> open(const std::string& path, std::string& error);
  // The file itself, whatever opener is set.
  static std::unique_ptr<VideoSource> openFile(const std::string& path, std::string& error);

  virtual const VideoStreamInfo& video() const = 0;
  virtual bool hasAudio() const = 0;
  virtual const AudioStreamInfo& audio() const = 0;

  // Frame `sample` as top-down rows of width * 4 bytes (blue, green, red,
  // unused), valid until the next call; null when it cannot be decoded.
  // Frames are decoded in order; an earlier sample seeks back.
  virtual const uint8_t* frame(int32_t sample) = 0;
  // The first key frame at or after sample, or -1 when there is none.
  virtual int32_t nextKeyFrame(int32_t sample) = 0;
  // Up to `samples` sample frames of interleaved 16-bit PCM from position
  // into out; how many were read (0 at the end or after an error).
  virtual int32_t readAudio(int64_t position, int32_t samples, int16_t* out) = 0;
};

using VideoSourceOpener = std::function<std::unique_ptr<VideoSource>(const std::string& path, std::string& error)>;
// Tests give every open the sources they make (empty: the files themselves).
void setVideoSourceOpenerForTests(VideoSourceOpener opener);

}  // namespace platform
