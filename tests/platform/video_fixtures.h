#pragma once
#include <cstdint>
#include <string>

#include "tools/videogen/video_writer.h"

// The test videos, written into a folder on demand.  Numbered videos show
// videogen::numberedColour(n) in frame n and carry a kToneFrequency sine.
namespace video_fixtures {

constexpr int kToneFrequency = 1000;
constexpr int kFrames = 20;

// 16x16 MJPEG at 25 fps, a key frame each, 22050 Hz mono PCM.
std::string numbered(const std::string& folder);
// The same without a sound stream.
std::string silent(const std::string& folder);
// 16x16 MPEG-4 whose only key frame is the first.
std::string interFrames(const std::string& folder);
// 16x16 at 29.97 fps (rate 2997, scale 100), silent.
std::string ntsc(const std::string& folder);
// The numbered video cut off before its first frame.
std::string truncated(const std::string& folder);
// Rewrites the frame rate the AVI file's video stream header gives (FFmpeg's
// muxer does not write rates above a few hundred frames per second).
void patchFrameRate(const std::string& path, uint32_t rate, uint32_t scale);
// A text file with a video's name.
std::string notVideo(const std::string& folder);

// Writes path from spec with count frames; fails the calling test on an error.
std::string write(const std::string& path, const videogen::VideoSpec& spec, int count);

}  // namespace video_fixtures
