/*
 * Keeps a copy of the window's picture in an off-screen frame buffer and reads it back on request.
 * create() picks a set of entry points and makes a colour renderbuffer with a frame buffer around
 * it; keep() then blits the back buffer into it, and read() fetches the pixels. All of these need
 * the same context to be current, and each leaves the window's frame buffer bound for what it
 * used.
 */
#include "player/graphics/presented_frame.h"

#include "player/platform/gl.h"

// The frame buffer entry points: OpenGL 3.0 and GL_ARB_framebuffer_object
// name them without a suffix, the older EXT extensions with one; both
// take the same arguments.
struct TFramebufferCalls {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;

  // One missing entry rules out the whole set, so later calls need no checks of their own.
  bool complete() const {
    return genFramebuffers && deleteFramebuffers && bindFramebuffer && checkFramebufferStatus &&
           framebufferRenderbuffer && genRenderbuffers && deleteRenderbuffers && bindRenderbuffer &&
           renderbufferStorage && blitFramebuffer;
  }
};

namespace {
// Prefers the names without suffix and falls back to the EXT ones when a function is missing
// there. The empty result fails complete(), which is how create() notices that there is no
// support.
TFramebufferCalls availableCalls() {
  TFramebufferCalls calls;
  if (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) {
    calls = {glGenFramebuffers,        glDeleteFramebuffers, glBindFramebuffer,   glCheckFramebufferStatus,
             glFramebufferRenderbuffer, glGenRenderbuffers,   glDeleteRenderbuffers, glBindRenderbuffer,
             glRenderbufferStorage,     glBlitFramebuffer};
    if (calls.complete()) return calls;
  }
  if (GLEW_EXT_framebuffer_object && GLEW_EXT_framebuffer_blit) {
    calls = {glGenFramebuffersEXT,        glDeleteFramebuffersEXT, glBindFramebufferEXT,
             glCheckFramebufferStatusEXT, glFramebufferRenderbufferEXT, glGenRenderbuffersEXT,
             glDeleteRenderbuffersEXT,    glBindRenderbufferEXT,   glRenderbufferStorageEXT,
             glBlitFramebufferEXT};
    if (calls.complete()) return calls;
  }
  return {};
}
}  // namespace

void packPixelsTightly() {
  // The default alignment of 4 would pad a row of 5 RGB pixels from 15 to 16 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
}

TPresentedFrame::TPresentedFrame() = default;

// The frame buffer goes with its context; release() runs while that is current.
TPresentedFrame::~TPresentedFrame() = default;

bool TPresentedFrame::create(int width, int height) {
  // Frees the objects of an earlier size first; their names would be overwritten below.
  release();
  if (width <= 0 || height <= 0) return false;
  auto calls = std::make_unique<TFramebufferCalls>(availableCalls());
  if (!calls->complete()) return false;
  calls->genRenderbuffers(1, &mRenderbuffer);
  calls->bindRenderbuffer(GL_RENDERBUFFER, mRenderbuffer);
  calls->renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  calls->bindRenderbuffer(GL_RENDERBUFFER, 0);
  calls->genFramebuffers(1, &mFramebuffer);
  calls->bindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  calls->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mRenderbuffer);
  const bool complete = calls->checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  calls->bindFramebuffer(GL_FRAMEBUFFER, 0);
  // Stored before the result is checked, because release() needs these functions to delete what
  // was just made.
  mCalls = std::move(calls);
  mWidth = width;
  mHeight = height;
  if (!complete) {
    release();
    return false;
  }
  return true;
}

// May be called at any time, even twice: without stored calls there is nothing to delete and just
// the fields are reset.
void TPresentedFrame::release() {
  if (mCalls) {
    if (mFramebuffer != 0) mCalls->deleteFramebuffers(1, &mFramebuffer);
    if (mRenderbuffer != 0) mCalls->deleteRenderbuffers(1, &mRenderbuffer);
  }
  mCalls.reset();
  mFramebuffer = mRenderbuffer = 0;
  mWidth = mHeight = 0;
  mHoldsFrame = false;
}

// Has to run before the buffer swap, while the back buffer still holds the finished frame.
void TPresentedFrame::keep(const platform::Viewport& shown) {
  if (!isCreated() || shown.width <= 0 || shown.height <= 0) return;
  mCalls->bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // The read buffer setting belongs to the bound frame buffer, so it follows the bind.
  glReadBuffer(GL_BACK);
  mCalls->bindFramebuffer(GL_DRAW_FRAMEBUFFER, mFramebuffer);
  // Blit takes corners, not sizes: x 160 with width 960 reads from 160 to 1120 and fills 0 to
  // mWidth.
  mCalls->blitFramebuffer(shown.x, shown.y, shown.x + shown.width, shown.y + shown.height, 0, 0, mWidth, mHeight,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
  mCalls->bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  mHoldsFrame = true;
}

// The buffer must hold width x height pixels of 3 or 4 bytes, depending on the format. Nothing is
// scaled here, so a different size is refused.
bool TPresentedFrame::read(int width, int height, unsigned format, void* pixels) const {
  if (!mHoldsFrame || width != mWidth || height != mHeight) return false;
  mCalls->bindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  packPixelsTightly();
  glReadPixels(0, 0, mWidth, mHeight, format, GL_UNSIGNED_BYTE, pixels);
  mCalls->bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return true;
}
