#pragma once
#include <memory>

#include "player/platform/letterbox.h"

struct TFramebufferCalls;

// A copy of the last frame shown on the window, kept in a frame buffer
// object of the game's size.  After a swap the back buffer holds nothing
// defined, so the device copies each finished frame here just before it.
class TPresentedFrame {
 public:
  TPresentedFrame();
  ~TPresentedFrame();
  TPresentedFrame(const TPresentedFrame&) = delete;
  TPresentedFrame& operator=(const TPresentedFrame&) = delete;

  // Makes the frame buffer on the current context.  False when the driver
  // offers no frame buffer objects or cannot make this one.
  bool create(int width, int height);
  // Frees the frame buffer; the context it was made on must be current.
  void release();
  bool isCreated() const { return mFramebuffer != 0; }

  // Copies the part of the back buffer that shows the game, scaled to the
  // kept size (nearest pixel).  Nothing when the part is empty.
  void keep(const platform::Viewport& shown);
  // The kept frame into pixels, bottom row first, as GL_RGB or GL_RGBA
  // bytes.  False, with nothing read, when no frame is kept or it is not
  // of width x height.
  bool read(int width, int height, unsigned format, void* pixels) const;

 private:
  std::unique_ptr<TFramebufferCalls> mCalls;
  unsigned mFramebuffer = 0;
  unsigned mRenderbuffer = 0;
  int mWidth = 0;
  int mHeight = 0;
  bool mHoldsFrame = false;
};

// Pixel reads write exactly width x height pixels, rows without padding,
// whatever pixel-pack settings other code left behind.
void packPixelsTightly();
