#pragma once
#include <cstdint>
#include <memory>
#include <string>

// Writes AVI videos through FFmpeg's encoders: the project's own test and
// demo videos.  Frames are given as top-down BGRX rows, sound as
// interleaved 16-bit samples.
namespace videogen {

enum class VideoCodec { Mjpeg, Mpeg4 };
enum class AudioCodec { None, Pcm, Vorbis };

struct VideoSpec {
  int width = 16;
  int height = 16;
  // Frames per second are rate / scale.
  int rate = 25;
  int scale = 1;
  VideoCodec codec = VideoCodec::Mjpeg;
  // A key frame every keyInterval frames (MPEG-4 only; 0: only the first).
  int keyInterval = 1;
  // The coder's fixed quantiser: 1 keeps most, larger values make smaller
  // files and coarser pictures.
  int quality = 3;
  AudioCodec audio = AudioCodec::Pcm;
  int audioRate = 22050;
  int audioChannels = 1;
  // How many of the first frames a numbered video's sound covers; -1: all.
  int soundFrames = -1;
};

class VideoWriter {
 public:
  VideoWriter();
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // False, with the reason in error(), when the file or an encoder cannot be made.
  bool open(const std::string& path, const VideoSpec& spec);
  // One frame of width * height * 4 bytes.
  bool writeFrame(const uint8_t* bgrx);
  // Sample frames of the sound (audioChannels values each).
  bool writeAudio(const int16_t* samples, int frames);
  // Flushes the encoders and writes the index.
  bool finish();
  const std::string& error() const { return mError; }

 private:
  struct Streams;
  std::unique_ptr<Streams> mStreams;
  std::string mError;
};

// The colour of frame n of the numbered test videos, as 0xRRGGBB: far apart
// from each other so that lossy coding cannot turn one into another.
uint32_t numberedColour(int frame);
// Index of the numbered colour nearest to rgb among count frames, or -1
// when none is within tolerance in every channel.
int nearestNumberedColour(uint32_t rgb, int count, int tolerance);

// A video of count frames filled with numberedColour, and a sine of
// frequency Hz for its whole length (when the spec has sound).
bool writeNumberedVideo(const std::string& path, const VideoSpec& spec, int count, int frequency, std::string& error);

}  // namespace videogen
