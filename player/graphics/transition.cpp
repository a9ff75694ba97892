// Screen transitions: tight loops of whole frames until the duration has
// passed.  Every loop draws at least one frame, because the time is looked
// at after the frame.
#include <algorithm>
#include <cmath>
#include <functional>

#include "player/files/stopwatch.h"
#include "player/graphics/graphics.h"

namespace {

constexpr int kIrisSize = 128;

// How far a loop of duration d has come after e milliseconds; a loop
// without duration is at its end.
double progress(double elapsed, double duration) {
  // Negating the comparison makes NaN count as no duration too, and keeps zero out of the
  // division.
  if (!(duration > 0.0)) return 1.0;
  return elapsed / duration;
}

float clampAlpha(double alpha) { return static_cast<float>(std::clamp(alpha, 0.0, 1.0)); }

}  // namespace

// The hole is a circle of radius 63 about (63, 63), as 3969 is 63 squared. In row 63, column 1
// gives 62 * 62 = 3844 and stays clear, while column 0 gives 3969 and is opaque; the outermost
// pixels are all opaque.
bool irisMaskIsOpaque(int column, int row) {
  const int i = 63 - column;
  const int j = 63 - row;
  return i * i + j * j >= 3969;
}

// Takes over both images: they are released at the end whatever the type, even when no frame was
// drawn, so the caller must not use the handles afterwards. Either may be null and is then not
// drawn.
void TGraphics::playTransition(TTransitionType type, double duration, TImageHandle from, TImageHandle to,
                               TTransitionOverlay* engine) {
  TStopwatch stopwatch;
  const TRect full(0, 0, mWidth - 1, mHeight - 1);
  const TColorWord tint = kNoTint;
  auto draw = [&](TImageHandle image, const TRect& source, const TRect& target, double alpha) {
    if (image) drawSprite(image, source, target, clampAlpha(alpha), &tint);
  };
  // Frames until `limit` has passed; the frame gets the progress 0 .. 1.
  auto loop = [&](double limit, const std::function<void(double)>& frame) {
    double elapsed = 0.0;
    do {
      // A scene that cannot begin loses its frame, but the clock runs on, so the loop still ends.
      if (beginScene()) {
        frame(std::min(progress(elapsed, limit), 1.0));
        endScene();
      }
      elapsed = stopwatch.elapsed();
    } while (elapsed < limit);
  };

  switch (type) {
    case kTransitionFadeIn:
      stopwatch.restart();
      loop(duration, [&](double p) { draw(to, full, full, p); });
      break;
    case kTransitionFadeOut:
      stopwatch.restart();
      loop(duration, [&](double p) { draw(from, full, full, 1.0 - p); });
      break;
    case kTransitionFadeOutIn: {
      const double half = duration / 2;
      stopwatch.restart();
      loop(half, [&](double p) { draw(from, full, full, 1.0 - p); });
      // The loop measures from the last restart; without this one the second half would end after
      // a single frame.
      stopwatch.restart();
      loop(half, [&](double p) { draw(to, full, full, p); });
      break;
    }
    case kTransitionCrossFade:
      stopwatch.restart();
      loop(duration, [&](double p) {
        // The new picture is drawn opaque and the old one fades on top; fading both would let the
        // background through midway.
        draw(to, full, full, 1.0);
        draw(from, full, full, 1.0 - p);
      });
      break;
    case kTransitionSlideLeft:
    case kTransitionSlideRight:
      stopwatch.restart();
      loop(duration, [&](double p) {
        int offset = static_cast<int>(p * mWidth);
        if (type == kTransitionSlideLeft) offset = -offset;
        const TRect fromTarget(offset, 0, offset + mWidth - 1, mHeight - 1);
        // The two targets adjoin, with inclusive ends. At a width of 800 and p = 0.25, sliding
        // left puts the old picture at -200 .. 599 and the new one at 600 .. 1399; sliding right
        // gives 200 .. 999 and -600 .. 199.
        const TRect toTarget = type == kTransitionSlideLeft
                                   ? TRect(fromTarget.right + 1, 0, fromTarget.right + mWidth, mHeight - 1)
                                   : TRect(fromTarget.left - mWidth, 0, fromTarget.left - 1, mHeight - 1);
        draw(from, full, fromTarget, 1.0);
        draw(to, full, toTarget, 1.0);
        if (engine) engine->drawBagLayers();
      });
      break;
    case kTransitionIris: {
      TImageBuffer mask = createViewportImage(kIrisSize, kIrisSize);
      if (!mask.pixels) break;
      for (int row = 0; row < kIrisSize; ++row) {
        uint8_t* pixel = getRowPointer(mask, row);
        for (int column = 0; column < kIrisSize; ++column) {
          pixel = putPixel(mask, pixel, 0, 0, 0, irisMaskIsOpaque(column, row) ? 255 : 0);
        }
      }
      TImageHandle maskImage = nullptr;
      if (createSprite(maskImage, mask, true, true)) {
        const float radius = 1.2f * static_cast<float>(mWidth);
        const int cx = mWidth / 2;
        const int cy = mHeight / 2;
        const double half = duration / 2;
        for (int phase = 0; phase < 2; ++phase) {
          stopwatch.restart();
          loop(half, [&](double p) {
            // Phase 0 closes the iris over the old picture, phase 1 opens it on the new one. At a
            // width of 800 the radius is 960 and s, halved below, is at most 480: the mask's
            // square then spans -80 .. 880, past both sides.
            const double size = phase == 0 ? radius - radius * p : radius * p;
            int s = static_cast<int>(size);
            s = std::clamp(s, 0, static_cast<int>(radius));
            s /= 2;
            const TRect square(cx - s, cy - s, cx + s, cy + s);
            const TRect shown(std::max(square.left, 0), std::max(square.top, 0), std::min(square.right, mWidth),
                              std::min(square.bottom, mHeight));
            // Source and target are the same rectangle, so the picture stays in place while the
            // mask is stretched over it.
            draw(phase == 0 ? from : to, shown, shown, 1.0);
            draw(maskImage, TRect(0, 0, kIrisSize - 1, kIrisSize - 1), square, 1.0);
          });
        }
        releaseSprite(maskImage);
      }
      freeImageBytes(mask.pixels);
      break;
    }
    default:
      break;
  }
  if (from) releaseSprite(from);
  if (to) releaseSprite(to);
}
