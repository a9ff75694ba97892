/*
 * Implements a small part of the Direct3D 9 interface on top of a drawing backend. The library
 * lookup yields a create function, which makes an adapter, which in turn makes a device that owns
 * one backend. The device's setters check and store state; its draw calls check the vertex memory,
 * then pass it on with the gathered state, and presenting shows the result. Adapter and device
 * share one script, which can journal calls and supply results queued in advance. Resources
 * register with their device, so that Reset can refuse to run while default-pool ones are alive.
 */
#include <cstdarg>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "player/platform/d3d9like/d3d9_names.h"
#include "player/platform/d3d9like/d3d9like.h"
#include "player/platform/display.h"
#include "player/platform/window.h"

namespace platform {

namespace {
// The attribute makes the compiler check the arguments against the pattern, as it does for printf;
// 1 and 2 are the positions of the pattern and of the first argument.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  // vsnprintf writes at most 511 characters and the terminator, so a longer line is cut short
  // instead of running past the buffer.
  char text[512];
  va_list arguments;
  va_start(arguments, pattern);
  std::vsnprintf(text, sizeof text, pattern, arguments);
  va_end(arguments);
  return text;
}

// Writes the diagonal and nothing else, so it depends on a default-constructed D3DMATRIX being all
// zeros.
D3DMATRIX identity() {
  D3DMATRIX m;
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// Vertices a draw of `count` primitives reads.
uint32_t verticesFor(D3DPRIMITIVETYPE type, uint32_t count) {
  // Strips share vertices between neighbours: 4 triangles take 12 vertices as a list but 6 as a
  // strip, and 4 lines take 8 or 5.
  switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count * 2;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return count * 3;
    case D3DPT_TRIANGLESTRIP: return count + 2;
  }
  // Reached for a type that is none of the above. The public draw calls take 0 as a sign to refuse
  // the call.
  return 0;
}

// The back buffer's size: a windowed device without one takes the
// window's client size.
void settleBackBufferSize(D3DPRESENT_PARAMETERS& p) {
  // Only a dimension that is zero is filled in: 800 x 0 keeps the 800 and takes the client height.
  // In fullscreen, or without a valid window, zeros stay zero and the callers turn them down.
  if (p.Windowed && (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) && isWindow(p.hDeviceWindow)) {
    const WindowRect client = p.hDeviceWindow->clientRect();
    if (p.BackBufferWidth == 0) p.BackBufferWidth = static_cast<uint32_t>(client.width());
    if (p.BackBufferHeight == 0) p.BackBufferHeight = static_cast<uint32_t>(client.height());
  }
}
}  // namespace

// --- script -------------------------------------------------------------

void Direct3DScript::record(const std::string& line) {
  if (journaling) journal.push_back(line);
}

// Hands out the results queued under a call's name, one per call and in queue order, then D3D_OK
// once the queue has run dry. With a failure followed by D3D_OK in the queue, the first call fails
// and the second goes through. A name with no queue gives D3D_OK.
HResult Direct3DScript::take(const char* call) {
  if (results.empty()) return D3D_OK;
  auto found = results.find(call);
  if (found == results.end() || found->second.empty()) return D3D_OK;
  const HResult result = found->second.front();
  found->second.pop_front();
  return result;
}

// Keeps the journal's order. An empty prefix matches every line and so returns the whole journal.
std::vector<std::string> Direct3DScript::linesStartingWith(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const std::string& line : journal)
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  return lines;
}

// --- objects ------------------------------------------------------------

uint32_t Direct3DUnknown::Release() {
  // The new count is kept in a local because references_ no longer exists once the object has
  // deleted itself.
  const uint32_t left = --references_;
  if (left == 0) delete this;
  return left;
}

// Each resource holds a reference on its device, so the device stays alive until its resources are
// gone. adopt() is the counterpart of forget() in the destructor.
Direct3DResource::Direct3DResource(Direct3DDevice& device, D3DPOOL pool, std::string description)
    : device_(device), pool_(pool), description_(std::move(description)) {
  device_.AddRef();
  device_.adopt(this);
}

Direct3DResource::~Direct3DResource() {
  // The order matters: Release() may drop the last reference and delete the device, so the device
  // has to forget this resource before that.
  device_.forget(this);
  device_.Release();
}

Direct3DBuffer::Direct3DBuffer(Direct3DDevice& device, uint32_t length, uint32_t usage, D3DPOOL pool,
                               std::string description)
    : Direct3DResource(device, pool, std::move(description)), bytes_(length), usage_(usage) {}

// Hands out a pointer straight into bytes_, so writes land in the buffer's own memory and Unlock
// has nothing to copy. One lock can be open at a time, and the draw calls refuse a vertex or index
// buffer that is still locked.
HResult Direct3DBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  if (HResult r = device_.begin("Lock", [&] { return std::string(format("Lock(%s, %u, %u, %s)", describe().c_str(), offset, size,
                                       lockName(flags).c_str())); });
      failed(r))
    return r;
  if (!data || locked_) return D3DERR_INVALIDCALL;
  // Size 0 stands for everything from the offset on: a length of 100 and an offset of 40 give 60.
  // An offset past the end gives 0 here and is refused by the next test.
  if (size == 0) size = length() > offset ? length() - offset : 0;
  // Comparing the size with the bytes that are left, instead of adding offset and size, avoids
  // unsigned wrap-around. The offset test must come first, or the subtraction itself could wrap.
  if (offset > length() || size > length() - offset) return D3DERR_INVALIDCALL;
  // Discard and no-overwrite exclude each other and need a dynamic buffer. Beyond these checks
  // they have no effect: the caller gets the same memory either way, with the old bytes still in
  // it.
  const uint32_t placement = flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE);
  if (placement == (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)) return D3DERR_INVALIDCALL;
  if (placement && !(usage_ & D3DUSAGE_DYNAMIC)) return D3DERR_INVALIDCALL;
  locked_ = true;
  *data = bytes_.data() + offset;
  return D3D_OK;
}

HResult Direct3DBuffer::Unlock() {
  if (HResult r = device_.begin("Unlock", [&] { return std::string(format("Unlock(%s)", describe().c_str())); }); failed(r)) return r;
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

Direct3DVertexBuffer::Direct3DVertexBuffer(Direct3DDevice& device, uint32_t length, uint32_t usage, uint32_t fvf,
                                           D3DPOOL pool)
    : Direct3DBuffer(device, length, usage, pool, "vertices " + fvfName(fvf)), fvf_(fvf) {}

// The format parameter is left unnamed because nothing here needs it: CreateIndexBuffer lets
// through 16-bit indices and nothing else.
Direct3DIndexBuffer::Direct3DIndexBuffer(Direct3DDevice& device, uint32_t length, uint32_t usage, D3DFORMAT,
                                         D3DPOOL pool)
    : Direct3DBuffer(device, length, usage, pool, "indices") {}

// Pixels take 4 bytes each, with no padding between rows. A back buffer surface has such memory
// too, but just as a copy, which LockRect fills from the backend.
Direct3DSurface::Direct3DSurface(Direct3DDevice& device, int width, int height, D3DPOOL pool, bool backBuffer,
                                 D3DFORMAT surfaceFormat)
    : Direct3DResource(device, pool, backBuffer ? "back buffer" : format("surface %dx%d", width, height)),
      width_(width),
      height_(height),
      backBuffer_(backBuffer),
      format_(surfaceFormat),
      pixels_(static_cast<size_t>(width) * height * 4) {}

HResult Direct3DSurface::LockRect(D3DLOCKED_RECT* locked, const D3DRECT* area, uint32_t flags) {
  const D3DRECT whole{0, 0, width_, height_};
  const D3DRECT& r = area ? *area : whole;
  if (HResult result = device_.begin("LockRect", [&] { return std::string(format("LockRect(%s, %d, %d, %d, %d, %s)", describe().c_str(), r.left, r.top,
                                            r.right, r.bottom, lockName(flags).c_str())); });
      failed(result))
    return result;
  if (!locked || locked_) return D3DERR_INVALIDCALL;
  // Right and bottom are exclusive, so an area may end exactly at the width and height. Empty and
  // reversed areas are refused.
  if (r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_ || r.left >= r.right || r.top >= r.bottom)
    return D3DERR_INVALIDCALL;
  // The real back buffer lives in the backend, so its current pixels are fetched at each lock. The
  // whole buffer is read even for a small area, because pBits is worked out as a position within
  // the full picture.
  if (backBuffer_) device_.backend().readBackBuffer(pixels_.data());
  locked_ = true;
  // The pitch is that of the whole surface, not of the area, so adding it to pBits moves down one
  // row. In a surface 100 pixels wide, an area at left 10, top 2 starts at byte (2 * 100 + 10) * 4
  // = 840.
  locked->Pitch = width_ * 4;
  locked->pBits = pixels_.data() + (static_cast<size_t>(r.top) * width_ + r.left) * 4;
  return D3D_OK;
}

HResult Direct3DSurface::UnlockRect() {
  if (HResult r = device_.begin("UnlockRect", [&] { return std::string(format("UnlockRect(%s)", describe().c_str())); }); failed(r)) return r;
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return D3D_OK;
}

HResult Direct3DSurface::GetDesc(D3DSURFACE_DESC* description) {
  if (HResult r = device_.begin("GetDesc", [&] { return std::string(format("GetDesc(%s)", describe().c_str())); });
      failed(r))
    return r;
  if (!description) return D3DERR_INVALIDCALL;
  *description = D3DSURFACE_DESC();
  description->Format = format_;
  description->Pool = pool();
  description->Usage = backBuffer_ ? D3DUSAGE_RENDERTARGET : 0;
  description->Width = static_cast<uint32_t>(width_);
  description->Height = static_cast<uint32_t>(height_);
  return D3D_OK;
}

// Holds a reference on the device, but is not entered among its resources, so a swap chain that is
// still held does not make Reset fail.
Direct3DSwapChain::Direct3DSwapChain(Direct3DDevice& device, const D3DPRESENT_PARAMETERS& parameters)
    : device_(device), parameters_(parameters) {
  device_.AddRef();
}

Direct3DSwapChain::~Direct3DSwapChain() { device_.Release(); }

HResult Direct3DSwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* parameters) {
  if (HResult r = device_.begin("GetPresentParameters", [] { return std::string("GetPresentParameters"); }); failed(r))
    return r;
  if (!parameters) return D3DERR_INVALIDCALL;
  *parameters = parameters_;
  return D3D_OK;
}

Direct3DTexture::Direct3DTexture(Direct3DDevice& device, int width, int height, D3DPOOL pool)
    : Direct3DResource(device, pool, format("texture %dx%d", width, height)),
      width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * height * 4) {
  // The raw pointer owns the backend's texture from here on, and the destructor deletes it. The
  // pixels exist twice: pixels_ is what callers lock, and the backend's texture is what draws use.
  backend_ = device_.backend().createTexture(width, height).release();
}

// This body runs before the base destructor gives up its reference on the device, so the backend
// that made the texture still exists when it is deleted.
Direct3DTexture::~Direct3DTexture() { delete backend_; }

// Gives access to the copy in memory. The area and the read-only flag are remembered, because
// UnlockRect is not told them again and needs both to decide what goes to the backend.
HResult Direct3DTexture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* area, uint32_t flags) {
  const D3DRECT whole{0, 0, width_, height_};
  const D3DRECT& r = area ? *area : whole;
  if (HResult result = device_.begin("LockRect", [&] { return std::string(format("LockRect(%s, level %u, %d, %d, %d, %d, %s)", describe().c_str(), level,
                                            r.left, r.top, r.right, r.bottom, lockName(flags).c_str())); });
      failed(result))
    return result;
  if (!locked || locked_ || level != 0) return D3DERR_INVALIDCALL;
  if (r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_ || r.left >= r.right || r.top >= r.bottom)
    return D3DERR_INVALIDCALL;
  locked_ = true;
  readOnly_ = (flags & D3DLOCK_READONLY) != 0;
  lockedArea_ = r;
  locked->Pitch = width_ * 4;
  locked->pBits = pixels_.data() + (static_cast<size_t>(r.top) * width_ + r.left) * 4;
  return D3D_OK;
}

HResult Direct3DTexture::UnlockRect(uint32_t level) {
  if (HResult r = device_.begin("UnlockRect", [&] { return std::string(format("UnlockRect(%s, level %u)", describe().c_str(), level)); });
      failed(r))
    return r;
  if (!locked_ || level != 0) return D3DERR_INVALIDCALL;
  locked_ = false;
  // The backend sees changes at unlock and not before, so a draw made during a lock uses the
  // earlier picture. A read-only lock skips the upload, so anything written under one stays in
  // memory. The pointer is to the whole texture; the backend finds the changed area within it.
  if (!readOnly_ && backend_) device_.backend().updateTexture(*backend_, lockedArea_, pixels_.data(), width_ * 4);
  return D3D_OK;
}

// --- device -------------------------------------------------------------

Direct3DDevice::Direct3DDevice(std::shared_ptr<Direct3DScript> script, std::unique_ptr<Direct3DBackend> backend,
                               const D3DPRESENT_PARAMETERS& parameters, float maxPointSize)
    : script_(std::move(script)), backend_(std::move(backend)), parameters_(parameters) {
  width_ = static_cast<int>(parameters.BackBufferWidth);
  height_ = static_cast<int>(parameters.BackBufferHeight);
  // Must be set before setDefaultStates(), which carries this value over while it clears the other
  // states.
  state_.maxPointSize = maxPointSize;
  setDefaultStates();
}

Direct3DDevice::~Direct3DDevice() = default;


// Called from a resource's destructor. SetTexture, SetStreamSource and SetIndices take no
// reference, so clearing the bindings here is what keeps a later draw from reading a deleted
// object. After a bound vertex buffer is destroyed, DrawPrimitive fails with D3DERR_INVALIDCALL
// until another is set.
void Direct3DDevice::forget(Direct3DResource* resource) {
  resources_.erase(resource);
  for (Direct3DTexture*& t : textures_)
    if (t == resource) t = nullptr;
  if (stream_ == resource) stream_ = nullptr;
  if (indices_ == resource) indices_ = nullptr;
}

// Brings back the states a device starts with, for the constructor and for Reset. parameters_ must
// be up to date before the call, since the depth test's default depends on EnableAutoDepthStencil.
void Direct3DDevice::setDefaultStates() {
  // The maximum point size comes from the adapter's capabilities and not from a state call, so it
  // is saved across the wipe; otherwise it would fall back to the 1.0 of a new DrawState.
  const float maxPointSize = state_.maxPointSize;
  state_ = DrawState();
  state_.maxPointSize = maxPointSize;
  uint32_t* rs = state_.renderStates;
  rs[D3DRS_ZENABLE] = parameters_.EnableAutoDepthStencil ? 1 : 0;
  rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_LIGHTING] = 1;
  rs[D3DRS_COLORVERTEX] = 1;
  // Stage 0 starts out multiplying the texture's colour by the current colour and taking alpha
  // from the texture alone. The later stages start disabled, so setting a texture on one has no
  // effect on the picture until its operations are set as well.
  for (uint32_t stage = 0; stage < kStageCount; ++stage) {
    uint32_t* ts = state_.stageStates[stage];
    ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    ts[D3DTSS_COLORARG1] = ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_COLORARG2] = ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    ts[D3DTSS_COLORARG0] = ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    uint32_t* ss = state_.samplerStates[stage];
    ss[D3DSAMP_ADDRESSU] = ss[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    ss[D3DSAMP_MAGFILTER] = ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    textures_[stage] = nullptr;
  }
  state_.world = state_.view = state_.projection = identity();
  // The buffers are unbound as well, so after a Reset the caller has to set its stream and indices
  // again before drawing from them.
  stream_ = nullptr;
  indices_ = nullptr;
}

// Starts a simulated loss. The device goes from Lost to NotReset when TestCooperativeLevel is
// asked, and from there back to None through a successful Reset. An open scene is dropped, so
// EndScene fails until a new one is begun.
void Direct3DDevice::injectDeviceLoss() {
  script_->record("(device lost)");
  loss_ = Loss::Lost;
  inScene_ = false;
}

HResult Direct3DDevice::TestCooperativeLevel() {
  if (HResult r = begin("TestCooperativeLevel", [&] { return std::string("TestCooperativeLevel"); }); failed(r)) return r;
  // Asking moves the state on: the first query after a loss answers D3DERR_DEVICELOST, and later
  // ones answer D3DERR_DEVICENOTRESET until a Reset succeeds. Since Reset refuses while the state
  // is Lost, a caller has to ask at least once before it can recover.
  switch (loss_) {
    case Loss::None: return D3D_OK;
    case Loss::Lost:
      // The next query finds the display given back.
      loss_ = Loss::NotReset;
      return D3DERR_DEVICELOST;
    case Loss::NotReset: return D3DERR_DEVICENOTRESET;
  }
  return D3D_OK;
}

// Does all its checks before it touches the device's fields, so a refused Reset leaves the size,
// the states and the loss state as they were. It also works on a device that was never lost, for
// instance to change the size.
HResult Direct3DDevice::Reset(D3DPRESENT_PARAMETERS* parameters) {
  if (HResult r = begin("Reset", [&] { return std::string("Reset"); }); failed(r)) return r;
  if (!parameters) return D3DERR_INVALIDCALL;
  if (loss_ == Loss::Lost) return D3DERR_DEVICELOST;
  // Every default-pool object must be gone: their contents cannot be kept.
  bool blocked = false;
  // Goes on after the first hit, so that the journal names each object in the way. Surfaces from
  // GetRenderTarget and GetBackBuffer are in the default pool and block a Reset too while they are
  // held.
  for (const Direct3DResource* resource : resources_) {
    if (resource->pool() != D3DPOOL_DEFAULT) continue;
    script_->record("  still alive: " + resource->describe());
    blocked = true;
  }
  if (blocked) return D3DERR_INVALIDCALL;
  // Works on a copy, so a size taken from the window is not written back to the caller's
  // structure.
  D3DPRESENT_PARAMETERS p = *parameters;
  settleBackBufferSize(p);
  if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) return D3DERR_INVALIDCALL;
  if (!backend_->open(p.hDeviceWindow, static_cast<int>(p.BackBufferWidth), static_cast<int>(p.BackBufferHeight),
                      !p.Windowed))
    return D3DERR_NOTAVAILABLE;
  // Reached once the backend has opened at the new size. parameters_ has to be stored before
  // setDefaultStates() reads it.
  parameters_ = p;
  width_ = static_cast<int>(p.BackBufferWidth);
  height_ = static_cast<int>(p.BackBufferHeight);
  loss_ = Loss::None;
  inScene_ = false;
  setDefaultStates();
  return D3D_OK;
}

HResult Direct3DDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                           Direct3DVertexBuffer** buffer) {
  if (HResult r = begin("CreateVertexBuffer", [&] { return std::string(format("CreateVertexBuffer(%u, %s, %s, %s)", length, usageName(usage).c_str(),
                               fvfName(fvf).c_str(), poolName(pool))); });
      failed(r))
    return r;
  if (!buffer || length == 0) return D3DERR_INVALIDCALL;
  *buffer = new Direct3DVertexBuffer(*this, length, usage, fvf, pool);
  return D3D_OK;
}

HResult Direct3DDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT indexFormat, D3DPOOL pool,
                                          Direct3DIndexBuffer** buffer) {
  if (HResult r = begin("CreateIndexBuffer", [&] { return std::string(format("CreateIndexBuffer(%u, %s, %s, %s)", length, usageName(usage).c_str(),
                               formatName(indexFormat), poolName(pool))); });
      failed(r))
    return r;
  // The draw calls read the buffer as uint16_t and count 2 bytes an index, so another index format
  // would need changes there as well.
  if (!buffer || length == 0 || indexFormat != D3DFMT_INDEX16) return D3DERR_INVALIDCALL;
  *buffer = new Direct3DIndexBuffer(*this, length, usage, indexFormat, pool);
  return D3D_OK;
}

HResult Direct3DDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                      D3DFORMAT textureFormat, D3DPOOL pool, Direct3DTexture** texture) {
  if (HResult r = begin("CreateTexture", [&] { return std::string(format("CreateTexture(%u, %u, %u, %s, %s, %s)", width, height, levels,
                               usageName(usage).c_str(), formatName(textureFormat), poolName(pool))); });
      failed(r))
    return r;
  // A level count of 0 is accepted like 1 and also gives a single level, the one LockRect takes.
  // Just one format is let in, because the pixels go to the backend unconverted.
  if (!texture || width == 0 || height == 0 || width > 8192 || height > 8192 || levels > 1 ||
      textureFormat != D3DFMT_A8R8G8B8)
    return D3DERR_INVALIDCALL;
  *texture = new Direct3DTexture(*this, static_cast<int>(width), static_cast<int>(height), pool);
  return D3D_OK;
}

HResult Direct3DDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT surfaceFormat,
                                                    D3DPOOL pool, Direct3DSurface** surface) {
  if (HResult r = begin("CreateOffscreenPlainSurface", [&] { return std::string(format("CreateOffscreenPlainSurface(%u, %u, %s, %s)", width, height,
                               formatName(surfaceFormat), poolName(pool))); });
      failed(r))
    return r;
  // X8R8G8B8 has the layout of A8R8G8B8; its fourth byte is not read.
  if (!surface || width == 0 || height == 0 || width > 16384 || height > 16384 ||
      (surfaceFormat != D3DFMT_A8R8G8B8 && surfaceFormat != D3DFMT_X8R8G8B8))
    return D3DERR_INVALIDCALL;
  *surface = new Direct3DSurface(*this, static_cast<int>(width), static_cast<int>(height), pool, false, surfaceFormat);
  return D3D_OK;
}

HResult Direct3DDevice::GetRenderTarget(uint32_t index, Direct3DSurface** surface) {
  if (HResult r = begin("GetRenderTarget", [&] { return std::string(format("GetRenderTarget(%u)", index)); }); failed(r)) return r;
  // A new surface object is made for each call, so two results for the same back buffer are
  // different pointers. The caller has to release each of them, or Reset will fail.
  if (!surface || index != 0) return D3DERR_INVALIDCALL;
  *surface = new Direct3DSurface(*this, width_, height_, D3DPOOL_DEFAULT, true);
  return D3D_OK;
}

HResult Direct3DDevice::SetRenderTarget(uint32_t index, Direct3DSurface* surface) {
  if (HResult r = begin("SetRenderTarget", [&] { return std::string(format("SetRenderTarget(%u)", index)); }); failed(r)) return r;
  // The back buffer is the only target this layer draws into.
  if (index != 0 || !surface || !surface->isBackBuffer()) return D3DERR_INVALIDCALL;
  // There is nothing to store: the one target that is accepted is the one already in use.
  return D3D_OK;
}

HResult Direct3DDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, Direct3DSurface** surface) {
  if (HResult r = begin("GetBackBuffer", [&] { return std::string(format("GetBackBuffer(%u, %u, %u)", swapChain, index, type)); }); failed(r))
    return r;
  if (!surface || swapChain != 0 || index != 0) return D3DERR_INVALIDCALL;
  // Unlike GetRenderTarget, this call needs a device that was created or reset with the lockable
  // flag.
  if (!(parameters_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER)) return D3DERR_INVALIDCALL;
  *surface = new Direct3DSurface(*this, width_, height_, D3DPOOL_DEFAULT, true);
  return D3D_OK;
}

HResult Direct3DDevice::GetFrontBufferData(uint32_t swapChain, Direct3DSurface* surface) {
  if (HResult r = begin("GetFrontBufferData", [&] { return std::string(format("GetFrontBufferData(%u)", swapChain)); }); failed(r)) return r;
  // The front buffer is the last presented back buffer, of its size.
  if (swapChain != 0 || !surface || surface->isBackBuffer() || surface->width() != width_ ||
      surface->height() != height_)
    return D3DERR_INVALIDCALL;
  if (loss_ != Loss::None) return D3DERR_DEVICELOST;
  // The backend is given no size and writes 4 bytes for each of its width_ x height_ pixels, so
  // the size comparison above is what keeps it within the surface's memory.
  backend_->readFrontBuffer(surface->pixels());
  return D3D_OK;
}

HResult Direct3DDevice::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t colour, float z,
                              uint32_t stencil) {
  if (HResult r = begin("Clear", [&] { return std::string(format("Clear(%u, 0x%X, 0x%08X, %g, %u)", count, flags, colour, static_cast<double>(z),
                               stencil)); });
      failed(r))
    return r;
  // Clearing is all or nothing here: a list of rectangles is refused.
  if (count != 0 || rects) return D3DERR_INVALIDCALL;
  // Only the colour reaches the backend. A clear of just depth or stencil succeeds without doing
  // anything, and so does a colour clear while drawAllowed() says no.
  if ((flags & D3DCLEAR_TARGET) && drawAllowed()) backend_->clear(colour);
  return D3D_OK;
}

HResult Direct3DDevice::BeginScene() {
  if (HResult r = begin("BeginScene", [&] { return std::string("BeginScene"); }); failed(r)) return r;
  // Scenes do not nest. The flag set here is what draw() requires and what makes Present refuse
  // until EndScene has been called.
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HResult Direct3DDevice::EndScene() {
  if (HResult r = begin("EndScene", [&] { return std::string("EndScene"); }); failed(r)) return r;
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

HResult Direct3DDevice::Present(const D3DRECT* source, const D3DRECT* destination, WindowHandle, const void*) {
  if (HResult r = begin("Present",
                        [&] {
                          return destination ? format("Present(to %d, %d, %d, %d)", destination->left,
                                                      destination->top, destination->right, destination->bottom)
                                             : std::string("Present");
                        });
      failed(r))
    return r;
  // Part of the back buffer cannot be presented by itself, and a scene must be closed first. The
  // window and the last argument are unnamed, as they are not used.
  if (source || inScene_) return D3DERR_INVALIDCALL;
  if (destination && (destination->left >= destination->right || destination->top >= destination->bottom))
    return D3DERR_INVALIDCALL;
  // Both stages of a loss give the same answer here; a caller tells them apart through
  // TestCooperativeLevel.
  if (loss_ != Loss::None) return D3DERR_DEVICELOST;
  // The whole back buffer is shown again: the part outside the
  // destination holds what was shown there before.
  if (parameters_.SwapEffect == D3DSWAPEFFECT_COPY) {
    backend_->presentKeepingBackBuffer();
  } else {
    // With the other swap effects the backend makes no promise about the back buffer's pixels
    // afterwards, so the next frame should be drawn in full.
    backend_->present();
  }
  return D3D_OK;
}

HResult Direct3DDevice::StretchRect(Direct3DSurface* source, const D3DRECT* sourceRect, Direct3DSurface* destination,
                                    const D3DRECT* destinationRect, D3DTEXTUREFILTERTYPE filter) {
  // Worked out ahead of the null checks because the journal line prints the target rectangle; a
  // null destination counts as 0 x 0 here and is refused further down. The filter goes into the
  // journal and has no other effect, as both ways of copying scale to the nearest pixel.
  const D3DRECT whole{0, 0, destination ? destination->width() : 0, destination ? destination->height() : 0};
  const D3DRECT& to = destinationRect ? *destinationRect : whole;
  if (HResult r = begin("StretchRect",
                        [&] {
                          const std::string part =
                              sourceRect ? format(" %d, %d, %d, %d", sourceRect->left, sourceRect->top,
                                                  sourceRect->right, sourceRect->bottom)
                                         : std::string();
                          return format("StretchRect(%s%s, %s, %d, %d, %d, %d, %u)",
                                        source ? source->describe().c_str() : "null", part.c_str(),
                                        destination ? destination->describe().c_str() : "null", to.left, to.top,
                                        to.right, to.bottom, filter);
                        });
      failed(r))
    return r;
  // Only plain surfaces are copied here, into a surface of this device;
  // both rectangles lie inside their surfaces.
  if (!source || !destination || source->isBackBuffer() || source == destination) return D3DERR_INVALIDCALL;
  const D3DRECT wholeSource{0, 0, source->width(), source->height()};
  const D3DRECT& from = sourceRect ? *sourceRect : wholeSource;
  // Rules out empty rectangles as well as those that stick out, so the scaling below never gets a
  // width or height of zero.
  const auto inside = [](const D3DRECT& r, const Direct3DSurface& surface) {
    return r.left >= 0 && r.top >= 0 && r.right <= surface.width() && r.bottom <= surface.height() &&
           r.left < r.right && r.top < r.bottom;
  };
  if (!inside(to, *destination) || !inside(from, *source)) return D3DERR_INVALIDCALL;
  const int pitch = source->width() * 4;
  // Points at the first pixel to copy. With a source 64 pixels wide the pitch is 256, so a
  // rectangle at left 8, top 2 starts at byte 2 * 256 + 8 * 4 = 544. The pitch passed on stays
  // that of the whole source.
  const uint8_t* bits = source->pixels() + static_cast<size_t>(from.top) * pitch + static_cast<size_t>(from.left) * 4;
  const int width = from.right - from.left;
  const int height = from.bottom - from.top;
  // The back buffer's pixels belong to the backend, so that copy goes through it and is silently
  // skipped while drawing is not allowed. A copy between plain surfaces touches memory alone and
  // is done in either case.
  if (destination->isBackBuffer()) {
    if (drawAllowed()) backend_->stretchToBackBuffer(to, bits, width, height, pitch);
  } else {
    stretchPixels(bits, width, height, pitch, destination->pixels(), destination->width() * 4, to);
  }
  return D3D_OK;
}

HResult Direct3DDevice::GetSwapChain(uint32_t swapChain, Direct3DSwapChain** chain) {
  if (HResult r = begin("GetSwapChain", [&] { return format("GetSwapChain(%u)", swapChain); }); failed(r)) return r;
  if (!chain || swapChain != 0) return D3DERR_INVALIDCALL;
  *chain = new Direct3DSwapChain(*this, parameters_);
  return D3D_OK;
}

HResult Direct3DDevice::GetDisplayMode(uint32_t swapChain, D3DDISPLAYMODE* mode) {
  if (HResult r = begin("GetDisplayMode", [&] { return format("GetDisplayMode(%u)", swapChain); }); failed(r))
    return r;
  if (!mode || swapChain != 0) return D3DERR_INVALIDCALL;
  *mode = D3DDISPLAYMODE();
  // A fullscreen device reports its back buffer's size and format as the display's mode. A
  // windowed one reports the desktop, with 640 x 480 standing in when that cannot be read; the
  // zeros set here are replaced below.
  mode->Width = parameters_.Windowed ? 0 : parameters_.BackBufferWidth;
  mode->Height = parameters_.Windowed ? 0 : parameters_.BackBufferHeight;
  // A fixed figure, the same one the adapter reports; the display is not asked for its rate.
  mode->RefreshRate = 60;
  mode->Format = parameters_.Windowed ? D3DFMT_X8R8G8B8 : parameters_.BackBufferFormat;
  if (parameters_.Windowed) {
    DisplayMode desktop;
    if (!currentDisplayMode(desktop)) desktop = {640, 480};
    mode->Width = static_cast<uint32_t>(desktop.width);
    mode->Height = static_cast<uint32_t>(desktop.height);
  }
  return D3D_OK;
}

HResult Direct3DDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
  if (HResult r = begin("GetCreationParameters", [] { return std::string("GetCreationParameters"); }); failed(r))
    return r;
  if (!parameters) return D3DERR_INVALIDCALL;
  *parameters = creation_;
  return D3D_OK;
}

HResult Direct3DDevice::GetDirect3D(Direct3D9** direct3D) {
  if (HResult r = begin("GetDirect3D", [] { return std::string("GetDirect3D"); }); failed(r)) return r;
  if (!direct3D || !direct3D_) return D3DERR_INVALIDCALL;
  // The caller receives a reference of its own and has to release it.
  direct3D_->AddRef();
  *direct3D = direct3D_;
  return D3D_OK;
}

HResult Direct3DDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
  if (HResult r = begin("SetRenderState", [&] { return std::string(format("SetRenderState(%s, %u)", renderStateName(state), value)); });
      failed(r))
    return r;
  // The index is checked, since it goes straight into an array. The value is not: it is stored as
  // given and reaches the backend with the next draw.
  if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
  state_.renderStates[state] = value;
  return D3D_OK;
}

HResult Direct3DDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
  if (HResult r = begin("SetSamplerState", [&] { return std::string(format("SetSamplerState(%u, %s, %u)", sampler, samplerStateName(type), value)); });
      failed(r))
    return r;
  // 8 is the row length of samplerStates in DrawState, as 32 is that of stageStates in the next
  // setter; the limits must change together with the arrays.
  if (sampler >= kStageCount || type >= 8) return D3DERR_INVALIDCALL;
  state_.samplerStates[sampler][type] = value;
  return D3D_OK;
}

HResult Direct3DDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) {
  if (HResult r = begin("SetTextureStageState", [&] { return std::string(format("SetTextureStageState(%u, %s, %u)", stage, stageStateName(type), value)); });
      failed(r))
    return r;
  if (stage >= kStageCount || type >= 32) return D3DERR_INVALIDCALL;
  state_.stageStates[stage][type] = value;
  return D3D_OK;
}

HResult Direct3DDevice::SetTexture(uint32_t stage, Direct3DTexture* texture) {
  if (HResult r = begin("SetTexture", [&] { return std::string(format("SetTexture(%u, %s)", stage, texture ? texture->describe().c_str() : "null")); });
      failed(r))
    return r;
  if (stage >= kStageCount) return D3DERR_INVALIDCALL;
  // Just the pointer is kept. draw() looks up the backend's texture each time, and forget() clears
  // the slot when the texture is destroyed.
  textures_[stage] = texture;
  return D3D_OK;
}

HResult Direct3DDevice::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
  if (HResult r = begin("SetTransform", [&] { return std::string(format("SetTransform(%s)", transformName(type))); }); failed(r)) return r;
  if (!matrix) return D3DERR_INVALIDCALL;
  switch (type) {
    case D3DTS_WORLD: state_.world = *matrix; break;
    case D3DTS_VIEW: state_.view = *matrix; break;
    case D3DTS_PROJECTION: state_.projection = *matrix; break;
    default: return D3DERR_INVALIDCALL;
  }
  return D3D_OK;
}

HResult Direct3DDevice::SetMaterial(const D3DMATERIAL9* material) {
  if (HResult r = begin("SetMaterial", [&] { return std::string("SetMaterial"); }); failed(r)) return r;
  if (!material) return D3DERR_INVALIDCALL;
  state_.material = *material;
  return D3D_OK;
}

HResult Direct3DDevice::SetFVF(uint32_t fvf) {
  if (HResult r = begin("SetFVF", [&] { return std::string(format("SetFVF(%s)", fvfName(fvf).c_str())); }); failed(r)) return r;
  // A size of 0 marks a format that cannot be drawn. draw() later compares this same size with the
  // stride, so an accepted format still needs vertices packed to exactly its size.
  if (vertexSize(fvf) == 0) return D3DERR_INVALIDCALL;
  state_.fvf = fvf;
  return D3D_OK;
}

HResult Direct3DDevice::SetStreamSource(uint32_t stream, Direct3DVertexBuffer* buffer, uint32_t offset,
                                        uint32_t stride) {
  if (HResult r = begin("SetStreamSource", [&] { return std::string(format("SetStreamSource(%u, %s, %u, %u)", stream, buffer ? buffer->describe().c_str() : "null",
                               offset, stride)); });
      failed(r))
    return r;
  if (stream != 0) return D3DERR_INVALIDCALL;
  // Offset and stride are taken unchecked, because whether they fit depends on how many vertices a
  // draw reads. The draw calls test them against the buffer's length.
  stream_ = buffer;
  streamOffset_ = offset;
  streamStride_ = stride;
  return D3D_OK;
}

HResult Direct3DDevice::SetIndices(Direct3DIndexBuffer* buffer) {
  if (HResult r = begin("SetIndices", [&] { return std::string(buffer ? "SetIndices(indices)" : "SetIndices(null)"); }); failed(r)) return r;
  indices_ = buffer;
  return D3D_OK;
}

// The common end of the three public draw calls. They have checked what they can about the vertex
// and index memory; this step checks scene, count and stride, resolves the textures and calls the
// backend.
HResult Direct3DDevice::draw(D3DPRIMITIVETYPE type, uint32_t count, const uint8_t* vertices, uint32_t stride,
                             const uint16_t* indices) {
  // The count needs its own test: for zero primitives verticesFor() still gives 1 for a line strip
  // and 2 for a triangle strip, which gets past the callers' test for 0.
  if (!inScene_ || count == 0 || static_cast<uint32_t>(vertexSize(state_.fvf)) != stride) return D3DERR_INVALIDCALL;
  // Comes after the argument checks, so a faulty draw is reported even while drawing is not
  // allowed, and a correct one succeeds without effect or record.
  if (!drawAllowed()) return D3D_OK;
  // Filled in anew for each draw, since textures may have been changed or destroyed since the last
  // one. Between draws these pointers can be out of date and should not be used.
  for (uint32_t stage = 0; stage < kStageCount; ++stage)
    state_.textures[stage] = textures_[stage] ? textures_[stage]->backendTexture() : nullptr;
  const uint32_t needed = verticesFor(type, count);
  uint32_t vertexCount = needed;
  if (indices) {
    // An indexed draw can reach past the number of vertices it needs: the indices 0, 5, 2 need 3
    // vertices, but 6 must be present. The sum is 32-bit, so index 65535 gives 65536 and does not
    // wrap to 0.
    vertexCount = 0;
    for (uint32_t i = 0; i < needed; ++i) vertexCount = std::max<uint32_t>(vertexCount, indices[i] + 1u);
  }
  // The record copies the vertices and indices, because that memory belongs to the caller or to a
  // buffer that may be rewritten or released before the record is read.
  if (script_->journaling) {
    RecordedDraw& kept = script_->draws.emplace_back();
    kept.type = type;
    kept.primitives = count;
    kept.fvf = state_.fvf;
    kept.stride = stride;
    kept.vertices.assign(vertices, vertices + size_t{vertexCount} * stride);
    if (indices) kept.indices.assign(indices, indices + needed);
  }
  backend_->draw(state_, type, count, vertices, vertexCount, stride, indices);
  return D3D_OK;
}

HResult Direct3DDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t count, const void* vertices,
                                        uint32_t stride) {
  if (HResult r = begin("DrawPrimitiveUP", [&] { return std::string(format("DrawPrimitiveUP(%s, %u, %u)", primitiveName(type), count, stride)); });
      failed(r))
    return r;
  // The caller's memory comes without a length, so its extent cannot be checked. It must hold at
  // least the vertices the primitives need, each `stride` bytes long.
  if (!vertices || verticesFor(type, count) == 0) return D3DERR_INVALIDCALL;
  return draw(type, count, static_cast<const uint8_t*>(vertices), stride, nullptr);
}

HResult Direct3DDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t count) {
  if (HResult r = begin("DrawPrimitive", [&] { return std::string(format("DrawPrimitive(%s, %u, %u)", primitiveName(type), startVertex, count)); });
      failed(r))
    return r;
  const uint64_t needed = verticesFor(type, count);
  // The sum is done in 64 bits so that a large start vertex cannot wrap round and pass. With
  // offset 40, stride 20, start vertex 10 and 6 vertices needed, the buffer must have at least 40
  // + 16 * 20 = 360 bytes.
  if (!stream_ || stream_->isLocked() || needed == 0 ||
      streamOffset_ + (uint64_t{startVertex} + needed) * streamStride_ > stream_->length())
    return D3DERR_INVALIDCALL;
  return draw(type, count, stream_->bytes() + streamOffset_ + uint64_t{startVertex} * streamStride_, streamStride_,
              nullptr);
}

HResult Direct3DDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, uint32_t minIndex,
                                             uint32_t vertexCount, uint32_t startIndex, uint32_t count) {
  if (HResult r = begin("DrawIndexedPrimitive", [&] { return std::string(format("DrawIndexedPrimitive(%s, %d, %u, %u, %u, %u)", primitiveName(type), baseVertex,
                               minIndex, vertexCount, startIndex, count)); });
      failed(r))
    return r;
  const uint64_t needed = verticesFor(type, count);
  // The factor 2 is the size of an index: starting at index 6 with 6 needed takes a buffer of 24
  // bytes. The vertex range cannot be tested yet, as it depends on the values of the indices.
  if (!stream_ || !indices_ || stream_->isLocked() || indices_->isLocked() || needed == 0 || baseVertex < 0 ||
      (uint64_t{startIndex} + needed) * 2 > indices_->length())
    return D3DERR_INVALIDCALL;
  const auto* indexData = reinterpret_cast<const uint16_t*>(indices_->bytes()) + startIndex;
  // Index 0 refers to this byte. With offset 0, base vertex 10 and stride 20 it is 200, so index 3
  // covers bytes 260 to 279 and the buffer must be at least 280 long.
  const uint64_t first = streamOffset_ + uint64_t(baseVertex) * streamStride_;
  for (uint64_t i = 0; i < needed; ++i) {
    // Every index must name a vertex of the range the call gave, inside the buffer.
    const uint32_t index = indexData[i];
    if (index < minIndex || index >= minIndex + vertexCount || first + (index + 1ull) * streamStride_ > stream_->length())
      return D3DERR_INVALIDCALL;
  }
  // The call's own vertex count is not passed on. draw() works out another from the highest index,
  // counted from `first`, where the pointer starts.
  return draw(type, count, stream_->bytes() + first, streamStride_, indexData);
}

// --- adapter ------------------------------------------------------------

Direct3D9::Direct3D9(std::shared_ptr<Direct3DScript> script, BackendMaker makeBackend)
    : script_(std::move(script)), makeBackend_(std::move(makeBackend)) {}

HResult Direct3D9::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) {
  // Recorded before the scripted result is taken, so a call that is made to fail still appears in
  // the journal. The adapter's other scripted calls keep the same order.
  script_->record(format("GetAdapterDisplayMode(%u)", adapter));
  if (HResult r = script_->take("GetAdapterDisplayMode"); failed(r)) return r;
  if (!mode || adapter != 0) return D3DERR_INVALIDCALL;
  DisplayMode desktop;
  if (!currentDisplayMode(desktop)) desktop = {640, 480};
  mode->Width = static_cast<uint32_t>(desktop.width);
  mode->Height = static_cast<uint32_t>(desktop.height);
  mode->RefreshRate = 60;
  mode->Format = D3DFMT_X8R8G8B8;
  return D3D_OK;
}

HResult Direct3D9::CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, D3DFORMAT adapterFormat, uint32_t usage,
                                     uint32_t resourceType, D3DFORMAT checkFormat) {
  script_->record(format("CheckDeviceFormat(%s, %s)", formatName(adapterFormat), formatName(checkFormat)));
  if (HResult r = script_->take("CheckDeviceFormat"); failed(r)) return r;
  if (adapter != 0 || deviceType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  // The script can declare a format unavailable, which overrules the list below. It counts whether
  // the format is the one asked about or the adapter's.
  if (script_->rejectedFormats.count(checkFormat) || script_->rejectedFormats.count(adapterFormat))
    return D3DERR_NOTAVAILABLE;
  (void)usage;
  (void)resourceType;
  // The back buffer is drawn as 8-bit RGBA whatever it is called.
  switch (checkFormat) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5: return D3D_OK;
    default: return D3DERR_NOTAVAILABLE;
  }
}

HResult Direct3D9::GetDeviceCaps(uint32_t adapter, uint32_t deviceType, D3DCAPS9* caps) {
  script_->record(format("GetDeviceCaps(%u)", adapter));
  if (HResult r = script_->take("GetDeviceCaps"); failed(r)) return r;
  if (!caps || adapter != 0 || deviceType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  *caps = script_->caps;
  return D3D_OK;
}

HResult Direct3D9::CreateDevice(uint32_t adapter, uint32_t deviceType, WindowHandle focusWindow, uint32_t flags,
                                D3DPRESENT_PARAMETERS* parameters, Direct3DDevice** device) {
  script_->record(format("CreateDevice(%s)", createFlagsName(flags).c_str()));
  if (HResult r = script_->take("CreateDevice"); failed(r)) return r;
  if (!device || !parameters || adapter != 0 || deviceType != D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
  // As in Reset, the size is settled on a copy and the caller's structure stays as it was.
  D3DPRESENT_PARAMETERS p = *parameters;
  settleBackBufferSize(p);
  if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0) return D3DERR_INVALIDCALL;
  // Each device gets a backend of its own. If it fails to open, the unique_ptr discards it and
  // *device is left untouched.
  std::unique_ptr<Direct3DBackend> backend = makeBackend_();
  if (!backend->open(p.hDeviceWindow, static_cast<int>(p.BackBufferWidth), static_cast<int>(p.BackBufferHeight),
                     !p.Windowed))
    return D3DERR_NOTAVAILABLE;
  *device = new Direct3DDevice(script_, std::move(backend), p, script_->caps.MaxPointSize);
  // Kept for GetCreationParameters. The adapter is handed over along with it, and GetDirect3D
  // fails on a device that has none.
  D3DDEVICE_CREATION_PARAMETERS creation;
  creation.AdapterOrdinal = adapter;
  creation.DeviceType = deviceType;
  creation.hFocusWindow = focusWindow;
  creation.BehaviorFlags = flags;
  (*device)->setCreation(this, creation);
  return D3D_OK;
}

MonitorHandle Direct3D9::GetAdapterMonitor(uint32_t adapter) {
  script_->record(format("GetAdapterMonitor(%u)", adapter));
  // There is one adapter, number 0, and its handle is just the value 1; 0 means no monitor. This
  // call has no result code, so the script cannot make it fail.
  return adapter == 0 ? MonitorHandle{1} : MonitorHandle{0};
}

// --- library ------------------------------------------------------------

struct Direct3DLibrary {};

namespace {
// The static is built at first use, so a provider can be set even while other static objects are
// still being constructed.
Direct3DProvider& provider() {
  static Direct3DProvider current;
  return current;
}

Direct3D9* createDirect3D(uint32_t sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  const Direct3DProvider& p = provider();
  // Adapters made without a provider's script each get a new one, with a journal of their own.
  // With a provider's script they share it, so whoever supplied it can read the calls of all of
  // them.
  auto script = p.script ? p.script : std::make_shared<Direct3DScript>();
  if (p.recording) return new Direct3D9(script, makeMemoryBackend);
  return new Direct3D9(script, makeOpenGlBackend);
}
}  // namespace

// The name must match exactly and must not be null. The object returned is the same for each load
// and has no contents; it serves as a non-null handle.
Direct3DLibrary* loadDirect3DLibrary(const char* name) {
  if (!provider().libraryAvailable || std::strcmp(name, "d3d9") != 0) return nullptr;
  static Direct3DLibrary library;
  return &library;
}

Direct3DCreateFunction findDirect3DFunction(Direct3DLibrary* library, const char* name) {
  // Separate from the library's own switch, so a provider can have loading succeed and the
  // function lookup fail.
  if (!library || !provider().createFunctionAvailable || std::strcmp(name, "Direct3DCreate9") != 0) return nullptr;
  return createDirect3D;
}

// There is nothing to free, since the library object is static and shared by all loads.
void freeDirect3DLibrary(Direct3DLibrary*) {}

// Affects later loads, lookups and adapters. An adapter that already exists keeps the script and
// the kind of backend it was made with.
void setDirect3DProvider(const Direct3DProvider& p) { provider() = p; }
void resetDirect3DProvider() { provider() = Direct3DProvider(); }

}  // namespace platform
