/*
 * Turns the command line into a VideoSpec plus a frame count and hands both to writeNumberedVideo,
 * which does all the encoding; options apply left to right, so a later one overrides an earlier
 * one.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/videogen/video_writer.h"

// write_video OUT.avi [--size WxH] [--rate RATE/SCALE] [--frames N] [--mpeg4 KEYINTERVAL] [--silent] [--vorbis]
// Writes a video of numbered colour frames with a 440 Hz tone.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: write_video OUT.avi [--size WxH] [--rate R/S] [--frames N] [--mpeg4 K] [--silent] [--vorbis]\n");
    return 2;
  }
  videogen::VideoSpec spec;
  int frames = 25;
  for (int i = 2; i < argc; ++i) {
    // An option that needs a value but comes last fails this test and ends in the unknown option
    // branch.
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--size") && hasValue) {
      std::sscanf(argv[++i], "%dx%d", &spec.width, &spec.height);
    } else if (!std::strcmp(argv[i], "--rate") && hasValue) {
      // Reset first because sscanf leaves scale untouched when there is no slash: "30000/1001"
      // then "30" gives 30/1, not 30/1001.
      spec.scale = 1;
      std::sscanf(argv[++i], "%d/%d", &spec.rate, &spec.scale);
    } else if (!std::strcmp(argv[i], "--frames") && hasValue) {
      frames = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--mpeg4") && hasValue) {
      spec.codec = videogen::VideoCodec::Mpeg4;
      spec.keyInterval = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--silent")) {
      spec.audio = videogen::AudioCodec::None;
    } else if (!std::strcmp(argv[i], "--vorbis")) {
      spec.audio = videogen::AudioCodec::Vorbis;
    } else {
      std::fprintf(stderr, "write_video: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  std::string error;
  // Exit status 1 means writing failed; 2 is kept for bad usage.
  if (!videogen::writeNumberedVideo(argv[1], spec, frames, 440, error)) {
    std::fprintf(stderr, "write_video: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
