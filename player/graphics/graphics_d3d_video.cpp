// Low-level video frames on the Direct3D device: the movie draws each frame
// into memory of the device's, and a present copies it into a plain surface
// that is stretched onto the cleared back buffer and shown.
#include <algorithm>
#include <cstring>

#include "player/files/log.h"
#include "player/graphics/graphics_d3d.h"
#include "player/platform/d3d9like/stretch_clip.h"
#include "player/platform/letterbox.h"

using namespace platform;

TGraphicsD3D::TVideoRecord::~TVideoRecord() { releaseOnce(surface); }

bool TGraphicsD3D::beginVideo(TVideoFrameTarget*& target, const TVideoFrameFormat& format, bool scale) {
  endVideo();
  if (!mDevice || format.width <= 0 || format.height <= 0) return false;
  auto video = std::make_unique<TVideoRecord>();
  video->scale = scale;
  // Top-down rows of four bytes, as the surface holds them.
  video->target.width = format.width;
  video->target.height = format.height;
  video->target.stride = format.width * 4;
  video->target.bottomUp = false;
  if (!makeVideoSurface(*video)) return false;
  video->pixels.assign(static_cast<size_t>(video->target.stride) * format.height, 0);
  video->target.pixels = video->pixels.data();
  mVideo = std::move(video);
  target = &mVideo->target;
  return true;
}

bool TGraphicsD3D::makeVideoSurface(TVideoRecord& video) {
  const int width = mDevice->backBufferWidth();
  const int height = mDevice->backBufferHeight();
  const int frameWidth = video.target.width;
  const int frameHeight = video.target.height;
  if (width <= 0 || height <= 0) return false;
  if (HResult r = mDevice->CreateOffscreenPlainSurface(static_cast<uint32_t>(frameWidth),
                                                       static_cast<uint32_t>(frameHeight), D3DFMT_X8R8G8B8,
                                                       D3DPOOL_SYSTEMMEM, &video.surface);
      failed(r)) {
    logPrintf("TGraphicsD3D::beginVideo() CreateOffscreenPlainSurface() failed\n");
    logDirectXError(r);
    video.surface = nullptr;
    return false;
  }
  // Scaled, the frame is fitted keeping its aspect ratio; otherwise it is
  // centred at its size, and of a frame larger than the back buffer the
  // middle shows.
  Viewport place{width / 2 - frameWidth / 2, height / 2 - frameHeight / 2, frameWidth, frameHeight};
  if (video.scale) place = letterbox(width, height, frameWidth, frameHeight);
  const D3DRECT wanted{place.x, place.y, place.x + place.width, place.y + place.height};
  if (!clipStretch(frameWidth, frameHeight, wanted, width, height, video.source, video.destination)) {
    releaseOnce(video.surface);
    return false;
  }
  video.wholeSource = video.source.left == 0 && video.source.top == 0 && video.source.right == frameWidth &&
                      video.source.bottom == frameHeight;
  return true;
}

void TGraphicsD3D::presentVideoFrame() {
  if (!mVideo || !mVideo->surface || !mDevice || mInScene) return;
  const TVideoRecord& video = *mVideo;
  D3DLOCKED_RECT locked;
  if (HResult r = video.surface->LockRect(&locked, nullptr, 0); failed(r)) {
    logPrintf("TGraphicsD3D::presentVideoFrame() LockRect() failed\n");
    logDirectXError(r);
    return;
  }
  const size_t row = static_cast<size_t>(video.target.stride);
  for (int y = 0; y < video.target.height; ++y)
    std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                video.pixels.data() + y * row, row);
  video.surface->UnlockRect();
  // The scene clears the back buffer: the bars beside the frame are black.
  if (!beginScene()) return;
  Direct3DSurface* backBuffer = nullptr;
  if (!failed(mDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
    if (HResult r = mDevice->StretchRect(video.surface, video.wholeSource ? nullptr : &video.source, backBuffer,
                                                &video.destination, D3DTEXF_LINEAR);
        failed(r)) {
      logPrintf("StretchRect() failed: ");
      logDirectXError(r);
    }
    backBuffer->Release();
  }
  endScene();
}

void TGraphicsD3D::endVideo() { mVideo.reset(); }

void TGraphicsD3D::restoreVideoSurface() {
  // A device made anew while a video plays: the frames it draws on get a
  // surface again, so the rest of the video shows.
  if (mVideo && !mVideo->surface && mDevice) makeVideoSurface(*mVideo);
}
