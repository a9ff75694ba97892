/*
 * Carries decoded frames from the video renderer to the screen. StartPresenting must come first:
 * it fetches the graphics device and a back buffer reference that PresentImage needs. The first
 * frame then reads the swap chain and surface description, fits the target rectangle and picks
 * Direct3D or GDI, and later frames reuse these results from the members. StopPresenting gives the
 * back buffer and the window's device context back.
 */
#include "player/media/movie_image_presenter.h"

#include "player/files/log.h"
#include "player/graphics/graphics.h"
#include "player/graphics/graphics_d3d.h"
#include "player/media/movie.h"
#include "player/platform/d3d9like/stretch_clip.h"

using namespace platform;

IMovieImagePresenter gMovieImagePresenter;

bool movieClientRect(WindowHandle window, TRect& rect) {
  // The handle is checked before it is dereferenced; on false, rect keeps what it held.
  if (!isWindow(window)) return false;
  const WindowRect client = window->clientRect();
  rect.set(client.left, client.top, client.right, client.bottom);
  return true;
}

HResult logMovieFailure(const char* text, HResult result) {
  logPrintf("%s", text);
  logDirectXError(result);
  // The caller gets E_FAIL whatever the error was, so the original code is found in the log alone.
  return E_FAIL;
}

IMovieImagePresenter::~IMovieImagePresenter() {
  // Only reports a reference that StopPresenting did not give back; nothing is released here.
  if (backBuffer) logPrintf("~IMovieImagePresenter() Memory-leak: Back-buffer still referenced\n");
}

void IMovieImagePresenter::resetForTests() {
  StopPresenting(0);
  scaleVideo = false;
  useGdi = false;
  firstFrame = true;
}

void IMovieImagePresenter::releaseGdiDC() {
  // A device context goes back with the window it was taken from, which is why gdiWindow is kept
  // beside gdiDC. Clearing both makes a second call harmless.
  if (gdiDC) releaseDC(gdiWindow, gdiDC);
  gdiDC = nullptr;
  gdiWindow = nullptr;
}

HResult IMovieImagePresenter::QueryInterface(InterfaceId, void** object) {
  if (object) *object = nullptr;
  return E_NOINTERFACE;
}

HResult IMovieImagePresenter::StartPresenting(uintptr_t) {
  device = gGraphicsDevice ? gGraphicsDevice->getDirect3DDevice() : nullptr;
  // The old reference goes before GetBackBuffer stores a new one in the same pointer, so starting
  // twice in a row does not leak a back buffer.
  releaseOnce(backBuffer);
  if (!device || failed(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
    backBuffer = nullptr;
    return E_FAIL;
  }
  // Makes the next PresentImage measure the window again and choose the drawing path anew.
  firstFrame = true;
  releaseGdiDC();
  return D3D_OK;
}

HResult IMovieImagePresenter::StopPresenting(uintptr_t) {
  device = nullptr;
  releaseOnce(backBuffer);
  releaseGdiDC();
  return D3D_OK;
}

HResult IMovieImagePresenter::PresentImage(uintptr_t, VMR9PresentationInfo* info) {
  // A frame that comes before StartPresenting or after StopPresenting is dropped with a log line,
  // and the renderer still gets success.
  if (!device || !backBuffer) {
    logPrintf("IMovieImagePresenter::PresentImage() Call StartPresenting first\n");
    return D3D_OK;
  }
  if (!info || !info->lpSurf) return E_FAIL;
  Direct3DSurface* video = info->lpSurf;
  // An early return inside this block leaves firstFrame set, so the next frame tries the whole
  // setup again.
  if (firstFrame) {
    Direct3DSwapChain* chain = nullptr;
    if (HResult r = device->GetSwapChain(0, &chain); failed(r))
      return logMovieFailure("IMovieImagePresenter::PresentImage() GetSwapChain() failed\n", r);
    const HResult read = chain->GetPresentParameters(&presentParameters);
    // The chain is released before the result is checked, so the failing path gives it back too.
    chain->Release();
    if (failed(read)) return logMovieFailure("IMovieImagePresenter::PresentImage() GetPresentParameters() failed\n", read);
    if (HResult r = video->GetDesc(&videoDesc); failed(r))
      return logMovieFailure("IMovieImagePresenter::PresentImage() GetDesc() failed\n", r);
    if (movieClientRect(presentParameters.hDeviceWindow, clientRect)) {
      TMovie::fitVideoRect(scaleVideo, clientRect, static_cast<int>(videoDesc.Width),
                           static_cast<int>(videoDesc.Height), targetRect, scale);
      releaseGdiDC();
      gdiWindow = presentParameters.hDeviceWindow;
      gdiDC = getDC(gdiWindow);
      // GDI is chosen when either size differs: a back buffer of 800x600 in a client area of
      // 1024x768 sets useGdi, equal sizes leave the Direct3D path.
      useGdi = static_cast<int>(presentParameters.BackBufferWidth) != clientRect.right - clientRect.left ||
               static_cast<int>(presentParameters.BackBufferHeight) != clientRect.bottom - clientRect.top;
      if (useGdi) logPrintf("Using GDI workaround to stretch video.\n");
    }
  }

  // Full screen clears for every frame; a window is cleared before its first frame only, and what
  // surrounds the picture then stays black on its own.
  const bool fullscreen = !presentParameters.Windowed;
  if (fullscreen) {
    gGraphicsDevice->clear();
  } else if (firstFrame) {
    if (useGdi) {
      fillRectBlack(gdiDC, {clientRect.left, clientRect.top, clientRect.right, clientRect.bottom});
    } else {
      gGraphicsDevice->clear();
    }
  }

  D3DRECT target{targetRect.left, targetRect.top, targetRect.right, targetRect.bottom};
  if (useGdi) {
    D3DLOCKED_RECT locked;
    // When the lock fails this frame is skipped without an error, and the window keeps the picture
    // it had.
    if (!failed(video->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      // A bottom-up header over the top-down rows, drawn upward from the
      // target's bottom: the picture comes out upright.
      DibHeader header;
      header.width = static_cast<int>(videoDesc.Width);
      header.height = static_cast<int>(videoDesc.Height);
      stretchDIBits(gdiDC, targetRect.left, targetRect.bottom, targetRect.right - targetRect.left,
                    -(targetRect.bottom - targetRect.top), 0, 0, header.width, header.height, locked.pBits, header);
      video->UnlockRect();
    }
  } else {
    // A video larger than the back buffer shows the part of it that lies
    // on the buffer: its middle, when it is centred.
    const int videoWidth = static_cast<int>(videoDesc.Width);
    const int videoHeight = static_cast<int>(videoDesc.Height);
    D3DRECT source;
    D3DRECT shown;
    if (clipStretch(videoWidth, videoHeight, target, static_cast<int>(presentParameters.BackBufferWidth),
                    static_cast<int>(presentParameters.BackBufferHeight), source, shown)) {
      target = shown;
      // A null source stands for the whole surface in StretchRect, so the rectangle is passed only
      // when clipping cut something off.
      const bool whole = source.left == 0 && source.top == 0 && source.right == videoWidth &&
                         source.bottom == videoHeight;
      // A failed copy is logged but does not stop playback: the present below still runs and the
      // method returns success.
      if (HResult r = device->StretchRect(video, whole ? nullptr : &source, backBuffer, &target, D3DTEXF_NONE);
          failed(r)) {
        logPrintf("StretchRect() failed: ");
        logDirectXError(r);
      }
    }
    if (fullscreen || firstFrame) {
      device->Present(nullptr, nullptr, nullptr, nullptr);
    } else {
      device->Present(nullptr, &target, nullptr, nullptr);
    }
  }
  firstFrame = false;
  return D3D_OK;
}
