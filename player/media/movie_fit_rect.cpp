/*
 * Works out where a video goes inside a target rectangle and by what factor its width changes. It
 * either keeps the video's own size or takes the largest size of the same proportions that fits,
 * and centres the result both ways.
 */
#include <cstdint>

#include "player/files/log.h"
#include "player/media/movie.h"

namespace {

int centredStart(int from, int to, int size) { return (from + to) / 2 - size / 2; }

}  // namespace

void TMovie::fitVideoRect(bool scaleVideo, const TRect& target, int videoWidth, int videoHeight, TRect& out,
                          float& scale) {
  const int targetWidth = target.right - target.left;
  const int targetHeight = target.bottom - target.top;
  // A video without a size cannot be fitted; it is placed as it is.
  if (!scaleVideo || videoWidth <= 0 || videoHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) {
    out.left = centredStart(target.left, target.right, videoWidth);
    out.right = out.left + videoWidth;
    out.top = centredStart(target.top, target.bottom, videoHeight);
    out.bottom = out.top + videoHeight;
    scale = 1.0f;
    logPrintf("Video is not scaled\n");
    return;
  }
  int width = targetWidth;
  int height = targetHeight;
  // A video narrower in proportion than the target fills its height, any other fills its width.
  // For 1920x1080 in 1024x768 the width stays 1024, the height becomes 1024 * 1080 / 1920 = 576,
  // and top is 384 - 288 = 96.
  if (static_cast<double>(videoWidth) / videoHeight < static_cast<double>(targetWidth) / targetHeight) {
    // The product is formed in 64 bits, since two large sizes multiplied could overflow an int
    // before the division.
    width = static_cast<int>(int64_t{targetHeight} * videoWidth / videoHeight);
  } else {
    height = static_cast<int>(int64_t{targetWidth} * videoHeight / videoWidth);
  }
  out.left = centredStart(target.left, target.right, width);
  out.right = out.left + width;
  out.top = centredStart(target.top, target.bottom, height);
  out.bottom = out.top + height;
  scale = static_cast<float>(width) / static_cast<float>(videoWidth);
  logPrintf("Video is scaled by factor %g, rendering video (%dx%d) into (%dx%d)\n", static_cast<double>(scale),
            videoWidth, videoHeight, targetWidth, targetHeight);
}
