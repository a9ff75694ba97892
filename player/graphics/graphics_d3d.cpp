/*
 * Draws through Direct3D 9, covering the device's life, its frames, its texture pages and copies
 * of the screen. initialize both creates the device and resets a lost one, with mFirstInit
 * choosing the path. A frame runs from beginScene to endScene, and both go through checkDevice,
 * which retries the reset while mDeviceLost is set. Vertex and index buffers and the default
 * render target are released before a reset and made again after it, while page textures live in
 * the managed pool and survive. Snapshots are kept in ordinary memory, outside the device.
 */
#include "player/graphics/graphics_d3d.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "player/files/log.h"
#include "player/graphics/software_device.h"
#include "player/graphics/sprite.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/display.h"
#include "player/platform/window.h"

using namespace platform;

// Bits of one whole pixel for a D3DFORMAT value, such as 16 for format 23. A format outside the
// table gives -1, which makes initialize give up.
int d3dBitsPerPixel(uint32_t format) {
  switch (format) {
    case 20: return 24;
    case 21: case 22: case 31: case 32: case 33: case 34: case 35: return 32;
    case 23: case 24: case 25: case 26: case 29: case 30: case 40: case 51: return 16;
    case 27: case 28: case 41: case 50: case 52: return 8;
    case 36: return 64;
  }
  return -1;
}

void logDirectXError(HResult result) { logPrintf("  %s: %s\n", resultName(result), resultDescription(result)); }

namespace {
// The buffers the particle drawing writes, with their formats.
struct TBufferPlan {
  uint32_t bytes;
  uint32_t fvf;
  const char* logText;
};
// The rows stand in the order of mBuffers: row i describes buffer i. Each size is a whole number
// of vertices of its format. The first has 16 bytes of position, 4 of colour and 8 of texture
// coordinates, 28 in all, so 112 bytes hold 4 vertices; a point takes 12 + 4 + 4 = 20 bytes, so
// 496640 bytes hold 24832.
constexpr TBufferPlan kBufferPlans[] = {
    {112, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, "  Vertex-buffer created\n"},
    {496640, D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE, "  Points vertex-buffer created\n"},
    {893952, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, "  Quads vertex-buffer created\n"},
    {893952, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2, "  Blended quads vertex-buffer created\n"},
    {397312, D3DFVF_XYZ | D3DFVF_DIFFUSE, "  Lines vertex-buffer created\n"},
};
// Indexes are 16 bits wide, so this holds 24576 of them, enough for 4096 quads at six each.
constexpr uint32_t kIndexBufferBytes = 49152;
// Tried in this order, so a 32-bit format wins over a 16-bit one when the adapter takes both.
constexpr D3DFORMAT kFullscreenFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5,
                                            D3DFMT_X1R5G5B5};
}  // namespace

TGraphicsD3D::TGraphicsD3D() {
  mSnapshot.keyX = mSnapshot.keyY = -1;
  // Blue first and top row first, the layout of A8R8G8B8 surfaces. The call has an effect only if
  // this device made the software device, which the base constructor has settled by now.
  setSoftwarePixelLayout(false, false);
  clearTextureCache();
}

TGraphicsD3D::~TGraphicsD3D() {
  // Has to happen here: once the base destructor runs, virtual calls no longer reach this class's
  // overrides.
  if (mDirect3D) cleanup();
  freeSnapshot();
}

// Forgets what is bound without releasing it; the textures belong to their pages.
void TGraphicsD3D::clearTextureCache() {
  mStageTextures[0] = mStageTextures[1] = nullptr;
  mMaterialSet = false;
}

// The common way out of a failed initialize. A first creation is torn down completely, while a
// failed reset keeps the device for another try.
bool TGraphicsD3D::failInitialize() {
  if (!mFirstInit) return failReset();
  cleanup();
  logPrintf("  Device not created\n");
  return false;
}

bool TGraphicsD3D::failReset() {
  // A reset whose set-up fails leaves the device lost, not gone: its
  // textures and a playing video's surface live on, and the next frame
  // start tries the reset again.
  releaseUnmanagedResources();
  // Direct3D refuses a reset while a reference to the old render target is held.
  releaseOnce(mDefaultTarget);
  mDeviceLost = true;
  logPrintf("  Device still lost\n");
  return false;
}

// Creates the device when mFirstInit is set, otherwise resets the existing one with fresh
// parameters. A true result does not promise a usable device: if Reset itself fails, the method
// still returns true and leaves mDeviceLost set for checkDevice to act on.
bool TGraphicsD3D::initialize(int width, int height, bool fullscreen, WindowHandle focusWindow,
                              WindowHandle deviceWindow, const TRect*) {
  logPrintf("TGraphicsD3D::initialize(%d,%d,fullscreen=%d,...)\n", width, height, fullscreen ? 1 : 0);
  mTransformMode = 1;
  clearTextureCache();
  setSize(width, height);
  mWindowed = !fullscreen;
  mWindow = deviceWindow;
  // Neither creation nor reset leaves a scene open. Clearing this also keeps cleanup, when called
  // from a failure below, from ending and presenting one.
  mInScene = false;
  mGrabbing = false;

  Direct3DCreateFunction create = nullptr;
  if (!mLibrary) {
    mLibrary = loadDirect3DLibrary("d3d9");
    if (!mLibrary) {
      logPrintf("  ERROR: Direct3D 9 is not available\n");
      return failInitialize();
    }
  }
  create = findDirect3DFunction(mLibrary, "Direct3DCreate9");
  if (!create) {
    logPrintf("  ERROR: Function \"Direct3DCreate9\" is not available\n");
    return failInitialize();
  }
  logPrintf("  firstInit=%d, deviceLost=%d\n", mFirstInit ? 1 : 0, mDeviceLost ? 1 : 0);
  if (mFirstInit) {
    mDirect3D = create(D3D_SDK_VERSION);
    if (!mDirect3D) return failInitialize();
  }
  if (!mDirect3D) return failInitialize();

  D3DDISPLAYMODE mode;
  if (HResult r = mDirect3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode); failed(r)) {
    logPrintf("  ERROR: GetAdapterDisplayMode() failed\n");
    logDirectXError(r);
    return failInitialize();
  }

  mParameters = D3DPRESENT_PARAMETERS();
  if (mWindowed) {
    // The windowed parameters leave the back buffer size at zero, which tells Direct3D to take it
    // from the client area. The window therefore needs its size before the device is created or
    // reset.
    if (isWindow(deviceWindow)) deviceWindow->setClientSize(width, height);
    mParameters.Windowed = true;
    mParameters.SwapEffect = D3DSWAPEFFECT_COPY;
    mParameters.BackBufferFormat = mode.Format;
  } else {
    mParameters.Windowed = false;
    mParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    mParameters.BackBufferWidth = static_cast<uint32_t>(width);
    mParameters.BackBufferHeight = static_cast<uint32_t>(height);
    bool found = false;
    for (D3DFORMAT candidate : kFullscreenFormats) {
      const HResult r = mDirect3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, candidate,
                                                     D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, candidate);
      if (!failed(r)) {
        mParameters.BackBufferFormat = candidate;
        found = true;
        break;
      }
      logPrintf("  CheckDeviceFormat(%s) failed\n", formatName(candidate));
      logDirectXError(r);
    }
    if (!found) {
      logPrintf("  ERROR: Could not find a usable supported device-format\n");
      return failInitialize();
    }
  }
  mParameters.EnableAutoDepthStencil = false;
  mParameters.hDeviceWindow = deviceWindow;
  // grabBackBuffer locks the back buffer directly, which Direct3D allows only with this flag.
  mParameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  mParameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  mFormat = mParameters.BackBufferFormat;
  logPrintf("  sformat = %s\n", formatName(mFormat));
  mBitsPerPixel = d3dBitsPerPixel(mFormat);
  if (mBitsPerPixel == -1) {
    logPrintf("  sformat %s has unsupported bit-size\n", formatName(mFormat));
    return failInitialize();
  }

  // Remembered because mFirstInit is cleared before the closing messages, which still have to tell
  // a creation from a reset.
  const bool firstInit = mFirstInit;
  bool resetFailed = false;
  if (firstInit) {
    if (HResult r = mDirect3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &mCaps); failed(r)) {
      logPrintf("  ERROR: GetDeviceCaps() failed\n");
      return failInitialize();
    }
    bool created = false;
    // Hardware vertex processing is chosen only if points can be larger than one pixel and carry
    // their size in the vertex, as the points buffer's format does. Otherwise, or if that creation
    // fails, the device is made with software vertex processing.
    if (mCaps.MaxPointSize > 1.0f && (mCaps.FVFCaps & D3DFVFCAPS_PSIZE)) {
      logPrintf("  vp=hw\n");
      mBehaviourFlags = D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING;
      const HResult r =
          mDirect3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, focusWindow, mBehaviourFlags, &mParameters, &mDevice);
      created = !failed(r);
      if (!created) {
        logPrintf("  ERROR: CreateDevice failed\n");
        logDirectXError(r);
      }
    } else {
      logPrintf("  vp=sw\n");
    }
    if (!created) {
      mBehaviourFlags = D3DCREATE_MULTITHREADED | D3DCREATE_SOFTWARE_VERTEXPROCESSING;
      if (failed(mDirect3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, focusWindow, mBehaviourFlags,
                                         &mParameters, &mDevice))) {
        mDevice = nullptr;
        logPrintf("  ERROR: CreateDevice failed\n");
        return failInitialize();
      }
    }
    spriteState.cullMode = 0;
    spriteState.zEnable = false;
    spriteState.textured = true;
    spriteState.twoStage = false;
    spriteState.filtered = true;
    spriteState.blendType = 1;
    particleState.alphaBlend = true;
    particleState.cullMode = 0;
    particleState.zEnable = false;
    particleState.filtered = true;
  } else {
    logPrintf("  Freeing all unmanaged resources:\n");
    logPrintf("    Releasing vertex/index buffers\n");
    // These buffers are in the default pool, and Reset fails as long as one of them exists.
    releaseUnmanagedResources();
    logPrintf("    Releasing AVI-surface\n");
    logPrintf("    Releasing default render-target\n");
    releaseOnce(mDefaultTarget);
    logPrintf("    Releasing query\n");
    logPrintf("  Resetting device\n");
    // Having no device counts as a failed reset, so the code below skips the set-up instead of
    // using a null pointer.
    if (HResult r = mDevice ? mDevice->Reset(&mParameters) : D3DERR_INVALIDCALL; failed(r)) {
      logPrintf("  Reset failed\n");
      logDirectXError(r);
      resetFailed = true;
    }
  }

  if (firstInit || !resetFailed) {
    logPrintf("  (Re)Creating unmanaged resources\n");
    if (!createUnmanagedResources()) return firstInit ? false : failReset();
    // GetRenderTarget adds a reference, so mDefaultTarget has to be released before the next reset
    // and in cleanup.
    if (HResult r = mDevice->GetRenderTarget(0, &mDefaultTarget); failed(r)) {
      mDefaultTarget = nullptr;
      logPrintf("  GetRenderTarget failed\n");
      return failInitialize();
    }
    if (failed(mDevice->SetRenderTarget(0, mDefaultTarget))) {
      logPrintf("  ERROR: Could not set default render-target\n");
      return failInitialize();
    }
    // A reset puts render states back to their defaults, so these are set after every creation and
    // reset. Lighting is off because the vertices carry finished colours and no normals.
    setRenderState(D3DRS_LIGHTING, 0, "lpDevice->SetRenderState(D3DRS_LIGHTING,false)");
    setRenderState(D3DRS_COLORVERTEX, 1, "lpDevice->SetRenderState(D3DRS_COLORVERTEX,true)");
  }
  mFirstInit = false;
  if (firstInit) {
    logPrintf("  Device created\n");
  } else {
    mDeviceLost = resetFailed;
    logPrintf(resetFailed ? "  Device still lost\n" : "  Device restored\n");
  }
  restoreVideoSurface();
  updateWindowRect();
  return true;
}

// Makes the default-pool buffers after a creation or a reset. On failure the buffers made so far
// stay in their members for releaseUnmanagedResources, and the failed one is set to null.
bool TGraphicsD3D::createUnmanagedResources() {
  for (int i = 0; i < kBufferCount; ++i) {
    const TBufferPlan& plan = kBufferPlans[i];
    if (HResult r = mDevice->CreateVertexBuffer(plan.bytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, plan.fvf,
                                                D3DPOOL_DEFAULT, &mBuffers[i]);
        failed(r)) {
      mBuffers[i] = nullptr;
      logDirectXError(r);
      return false;
    }
    logPrintf("%s", plan.logText);
    if (i == kBlendedBuffer) {
      // The index buffer is made between the blended quads and the lines.
      if (HResult r = mDevice->CreateIndexBuffer(kIndexBufferBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                                 D3DFMT_INDEX16, D3DPOOL_DEFAULT, &mIndexBuffer);
          failed(r)) {
        mIndexBuffer = nullptr;
        logDirectXError(r);
        return false;
      }
      logPrintf("  Quads index-buffer created\n");
    }
  }
  // The buffers are new and empty, so writing starts again at their beginning.
  mPointPosition = mQuadPosition = mBlendedPosition = mLinePosition = mIndexPosition = 0;
  return true;
}

void TGraphicsD3D::releaseUnmanagedResources() {
  for (auto*& buffer : mBuffers) releaseOnce(buffer);
  releaseOnce(mIndexBuffer);
}

// Releases from the inside out: pages, buffers and render target first, then the device, then the
// Direct3D object. Afterwards mFirstInit is set, so a later initialize starts from nothing.
bool TGraphicsD3D::cleanup() {
  logPrintf("TGraphicsD3D::cleanup()\n");
  if (mInScene) endScene();
  // A cleanup while a video plays (a reset that failed) keeps the frame
  // memory the movie draws into until endVideo; only the device's surface goes.
  if (mVideo) releaseOnce(mVideo->surface);
  if (mDirect3D) {
    releaseAllTexturePages();
    releaseUnmanagedResources();
    releaseOnce(mDefaultTarget);
    // One release of each: the objects above held the device, so this one
    // frees it.
    releaseOnce(mDevice);
    releaseOnce(mDirect3D);
    // Comes last because the code of the released objects, their Release included, lives in this
    // library.
    freeDirect3DLibrary(mLibrary);
    mLibrary = nullptr;
  }
  mInScene = false;
  freeSnapshot();
  mDeviceLost = false;
  mFirstInit = true;
  return true;
}

// Tells whether the device can be used, and may reset it on the way. Callers must therefore expect
// the buffers and the render target to be new afterwards, and an open scene to be gone.
bool TGraphicsD3D::checkDevice() {
  // A device whose reset went through but whose set-up then failed reports
  // itself ready: it is reset again as well.
  const auto resettable = [this] {
    // While the device is still lost, a reset cannot succeed; this level matches neither value,
    // and the next call asks again.
    const HResult level = mDevice->TestCooperativeLevel();
    return level == D3DERR_DEVICENOTRESET || level == D3D_OK;
  };
  if (mDeviceLost && mDevice && resettable()) {
    logPrintf("Direct3D: Trying to reset device\n");
    // The focus window may be null because only CreateDevice takes it. The result is not needed
    // either: initialize leaves the outcome in mDeviceLost.
    initialize(getWidth(), getHeight(), !mWindowed, nullptr, mWindow, nullptr);
  }
  return !mDeviceLost;
}

// Returns false while the device is lost, when a scene is already open, or when BeginScene fails;
// there is then no new scene to draw into.
bool TGraphicsD3D::beginScene() {
  if (!checkDevice() || mInScene || !mDevice) return false;
  clear();
  clearTextureCache();
  mInScene = !failed(mDevice->BeginScene());
  // Copied at the start of the scene, since setTextureFilters changes only the base class's
  // values.
  mMinFilter = getMinificationFilter();
  mMagFilter = getMagnificationFilter();
  return mInScene;
}

void TGraphicsD3D::clear() {
  if (!mDevice || mDeviceLost) return;
  // Clears colour only, to black. The device has no depth buffer, and Clear would fail if asked
  // for one.
  if (HResult r = mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0); failed(r)) {
    logPrintf("%s failed\n", "lpDevice->Clear( 0, NULL, flags, dwColor, 1.0f, 0 )");
    logDirectXError(r);
  }
}

// Closes the scene if one is open and then presents, so a call without a scene still shows the
// back buffer.
bool TGraphicsD3D::endScene() {
  if (!checkDevice() || !mDevice) return false;
  if (mInScene) {
    mDevice->EndScene();
    mInScene = false;
  }
  // Presenting here would give up the picture grabBackBuffer is about to read, since the
  // fullscreen swap effect discards the back buffer.
  if (mGrabbing) return true;
  const HResult r = mDevice->Present(nullptr, nullptr, nullptr, nullptr);
  if (r == D3DERR_DRIVERINTERNALERROR) {
    logPrintf("Direct3D: Fatal error in driver!\n");
    std::exit(1);
  }
  if (r == D3DERR_DEVICELOST) {
    if (!mDeviceLost) logPrintf("Direct3D: Device lost\n");
    mDeviceLost = true;
    // A lost device is no failure of the frame: the flag makes the next checkDevice try a reset.
    return true;
  }
  if (r == D3DERR_INVALIDCALL) {
    logPrintf("Direct3D: Invalid call to Present()\n");
    return false;
  }
  // The parameters ask for immediate presents, which the window shows at
  // the display's refresh: without vertical sync the frame waits for it
  // here, so the main loop never runs faster than the display.
  mPacer.presented(mWindow);
  return true;
}

// The back buffer keeps its size, and Present stretches it to the window. Only the remembered
// rectangle has to follow.
bool TGraphicsD3D::resize(int, int) {
  if (mWindowed) updateWindowRect();
  return true;
}

void TGraphicsD3D::updateWindowRect() {
  if (!mWindowed) {
    DisplayMode mode;
    currentDisplayMode(mode);
    mWindowRect = TRect(0, 0, mode.width, mode.height);
    return;
  }
  // Without a window the last known rectangle stays.
  if (!isWindow(mWindow)) return;
  // The client area placed at the window's position on the screen.
  const WindowRect outer = mWindow->windowRect();
  const WindowRect client = mWindow->clientRect();
  // The corner comes from the outer window and the size from the client area: a window at (100,
  // 50) with an 800 x 600 client area gives (100, 50, 900, 650).
  mWindowRect = TRect(outer.left, outer.top, outer.left + client.width(), outer.top + client.height());
}

// Describes and allocates a blue-first, top-down picture with 4 bytes per pixel, whatever the
// alpha argument says. The result refers to mBuffer, which the next call overwrites. An empty or
// oversized picture comes back before memory is allocated.
const TImageBuffer& TGraphicsD3D::createImageBuffer(const TMotiv& picture, bool) {
  mBuffer = TImageBuffer();
  mBuffer.width = picture.getWidth();
  mBuffer.height = picture.getHeight();
  mBuffer.bytesPerPixel = 4;
  mBuffer.redFirst = false;
  mBuffer.bottomUp = false;
  const TPoint& key = picture.getTransparent();
  // The key is a position in the picture, so it is taken over only if neither coordinate is
  // negative.
  if (picture.hasColorKey() && key.x >= 0 && key.y >= 0) {
    mBuffer.keyX = key.x;
    mBuffer.keyY = key.y;
  }
  if (mBuffer.width <= 0 || mBuffer.height <= 0) return mBuffer;
  // Worked out in 64 bits, because 30000 x 30000 pixels would need 3600000000 bytes, more than an
  // int holds. The limit is checked before the stride is narrowed.
  const int64_t stride = int64_t{mBuffer.width} * 4;
  if (stride * mBuffer.height > kMaxImageBytes) return mBuffer;
  mBuffer.stride = static_cast<int>(stride);
  mBuffer.pixels = allocateImageBytes(stride * mBuffer.height);
  return mBuffer;
}

void TGraphicsD3D::releaseSprite(TImageHandle handle) { releaseTiledSprite(static_cast<TTiledSprite*>(handle)); }

Direct3DTexture* TGraphicsD3D::newPageTexture(int width, int height) {
  if (!mDevice) return nullptr;
  Direct3DTexture* texture = nullptr;
  // The managed pool keeps a copy in system memory, so a reset loses no page. There is one level
  // only, without mipmaps.
  if (HResult r = mDevice->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
                                         D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
      failed(r)) {
    logPrintf("  ERROR: CreateTexture failed\n");
    logDirectXError(r);
    return nullptr;
  }
  return texture;
}

bool TGraphicsD3D::createTexture(int width, int height, TTexturePage* page) {
  page->texture = newPageTexture(width, height);
  return page->texture != nullptr;
}

// Gives a page its second texture, of the same size, on first request. A failed creation leaves a
// null entry, so the next call tries again. Entries are found by the page's address and stay until
// releaseTexture removes them.
Direct3DTexture* TGraphicsD3D::ownColourTexture(const TTexturePage& page) {
  Direct3DTexture*& own = mOwnColourTextures[&page];
  if (!own) own = newPageTexture(static_cast<int>(page.width), static_cast<int>(page.height));
  return own;
}

// Material modes 1 and 2 take the page's second texture if it has been made; otherwise the
// ordinary one serves. Nothing is created here, and the tile's page index must name an existing
// page.
Direct3DTexture* TGraphicsD3D::particleTexture(const TSpriteTile& tile, int materialMode) const {
  const TTexturePage* page = gTexturePages[static_cast<size_t>(tile.pageIndex)];
  if (materialMode == 1 || materialMode == 2)
    if (auto own = mOwnColourTextures.find(page); own != mOwnColourTextures.end() && own->second) return own->second;
  return static_cast<Direct3DTexture*>(page->texture);
}

void TGraphicsD3D::releaseTexture(TTexturePage* page) {
  Direct3DTexture* own = nullptr;
  if (auto found = mOwnColourTextures.find(page); found != mOwnColourTextures.end()) {
    own = found->second;
    mOwnColourTextures.erase(found);
  }
  for (Direct3DTexture* texture : {static_cast<Direct3DTexture*>(page->texture), own}) {
    // A later texture may get the same address, and a stale entry would make it look already
    // bound.
    for (auto*& cached : mStageTextures)
      if (cached == texture) cached = nullptr;
    releaseOnce(texture);
  }
  // The loop released through a copy of the pointer, so the page's own has to be cleared
  // separately.
  page->texture = nullptr;
}

// Makes a sprite from what has been drawn but not yet presented. An open scene is ended for this
// and not begun again, and the handle stays null if the back buffer cannot be reached.
bool TGraphicsD3D::grabBackBuffer(TImageHandle& handle) {
  handle = nullptr;
  mGrabbing = true;
  endScene();
  mGrabbing = false;
  if (!mDevice) return false;
  Direct3DSurface* surface = nullptr;
  if (failed(mDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) return false;
  D3DLOCKED_RECT locked;
  if (failed(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    surface->Release();
    return false;
  }
  TImageBuffer grabbed;
  // The smaller size on each axis keeps createSprite from reading past the locked surface.
  grabbed.width = std::min(getWidth(), surface->width());
  grabbed.height = std::min(getHeight(), surface->height());
  grabbed.bytesPerPixel = 4;
  // The driver may pad its rows, so the pitch can be more than width x 4.
  grabbed.stride = locked.Pitch;
  grabbed.redFirst = false;
  grabbed.bottomUp = false;
  // Borrowed memory, valid only until UnlockRect; createSprite has to be done with it by then.
  grabbed.pixels = locked.pBits;
  const bool made = createSprite(handle, grabbed, false, false);
  surface->UnlockRect();
  // GetBackBuffer added a reference, and holding it would make the next reset fail.
  surface->Release();
  return made;
}

// Copies the last presented picture into mSnapshot. If the device is not ready the snapshot turns
// black, but if a later step up to the lock fails, the earlier snapshot is left as it was.
void TGraphicsD3D::makeSnapshot() {
  if (mInScene) logPrintf("WARNING: TGraphicsD3D::makeSnapshot() called during scene.\n");
  const int width = getWidth();
  const int height = getHeight();
  auto* software = static_cast<TGraphicsSoftware*>(gSoftwareDevice);
  if (!checkDevice() || !mDevice) {
    // A black picture of the window's size: nothing is known of the screen.
    freeSnapshot();
    software->setPixelLayout(false, false);
    mSnapshot = gSoftwareDevice->createViewportImage(width, height);
    if (mSnapshot.pixels) std::memset(mSnapshot.pixels, 0, static_cast<size_t>(mSnapshot.stride) * mSnapshot.height);
    logPrintf("ERROR: TGraphicsD3D::makeSnapshot() canceled. Device not ready.\n");
    return;
  }
  // The front buffer is the last presented back buffer, in both modes.
  const int surfaceWidth = mDevice->backBufferWidth();
  const int surfaceHeight = mDevice->backBufferHeight();
  Direct3DSurface* surface = nullptr;
  // GetFrontBufferData writes 32-bit A8R8G8B8 and needs a surface the processor can read, hence
  // the scratch pool.
  if (HResult r = mDevice->CreateOffscreenPlainSurface(static_cast<uint32_t>(surfaceWidth),
                                                       static_cast<uint32_t>(surfaceHeight), D3DFMT_A8R8G8B8,
                                                       D3DPOOL_SCRATCH, &surface);
      failed(r)) {
    logPrintf("ERROR: TGraphicsD3D::makeSnapshot() canceled. CreateOffscreenPlainSurface() failed.\n");
    logDirectXError(r);
    return;
  }
  if (HResult r = mDevice->GetFrontBufferData(0, surface); failed(r)) {
    surface->Release();
    logPrintf("ERROR: TGraphicsD3D::makeSnapshot() canceled. GetFrontBufferData() failed.\n");
    logDirectXError(r);
    return;
  }
  D3DLOCKED_RECT locked;
  if (HResult r = surface->LockRect(&locked, nullptr, D3DLOCK_NOSYSLOCK); failed(r)) {
    logPrintf(mWindowed ? "ERROR: TGraphicsD3D::makeSnapshot() Could not lock front-buffer (windowed mode)\n"
                        : "ERROR: TGraphicsD3D::makeSnapshot() Could not lock front-buffer (fullscreen)\n");
    logDirectXError(r);
    surface->Release();
    return;
  }
  // The old picture is given up only now that the new one is locked and readable.
  freeSnapshot();
  // Matches the byte and row order of the locked surface, so that rows can be copied without
  // converting pixels.
  software->setPixelLayout(false, false);
  mSnapshot = gSoftwareDevice->createViewportImage(width, height);
  if (mSnapshot.pixels) {
    mSnapshot.stride = width * 4;
    // Copies only the area both pictures share: with a 1024 x 768 snapshot and an 800 x 600 back
    // buffer, that is 600 rows of 3200 bytes. Rows go one at a time because the two strides may
    // differ.
    const int rows = std::min(height, surfaceHeight);
    const size_t bytes = static_cast<size_t>(std::min(width, surfaceWidth)) * 4;
    for (int y = 0; y < rows; ++y)
      std::memcpy(mSnapshot.bytes() + static_cast<size_t>(y) * mSnapshot.stride,
                  static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch, bytes);
  }
  surface->UnlockRect();
  surface->Release();
}

void TGraphicsD3D::getSnapshot(TSprite& out) { out.setImage(mSnapshot); }

void TGraphicsD3D::freeSnapshot() {
  freeImageBytes(mSnapshot.pixels);
  // cleanup and the destructor both come through here, and the cleared pointer keeps the same
  // memory from being freed twice.
  mSnapshot.pixels = nullptr;
}
