#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "player/platform/d3d9like/d3d9_backend.h"
#include "player/platform/d3d9like/d3d9_types.h"

// A small Direct3D-9-like device: the objects, calls and rules the
// Direct3D graphics device uses, over a backend that draws (OpenGL) or only
// keeps memory (tests).  Every call can be written to a journal, one line
// each, and any call's result can be scripted, so that call order, failure
// paths and device loss can be tested without a driver.
namespace platform {

class Direct3DDevice;

// What tests set up before the entry point runs: a journal of calls, the
// results some calls give (by call name, first in first out) and what the
// adapter reports.
// One draw as the device handed it to the backend.
struct RecordedDraw {
  D3DPRIMITIVETYPE type = D3DPT_POINTLIST;
  uint32_t primitives = 0;
  uint32_t fvf = 0;
  uint32_t stride = 0;
  std::vector<uint8_t> vertices;
  std::vector<uint16_t> indices;
};

struct Direct3DScript {
  std::vector<std::string> journal;
  std::vector<RecordedDraw> draws;  // kept while journaling
  bool journaling = false;
  std::map<std::string, std::deque<HResult>> results;
  D3DCAPS9 caps{D3DFVFCAPS_PSIZE, 256.0f};
  std::set<uint32_t> rejectedFormats;  // CheckDeviceFormat fails for these

  // Writes one journal line when journaling.
  void record(const std::string& line);
  // The scripted result of the next call by this name, D3D_OK when none.
  HResult take(const char* call);
  // Journal lines beginning with the prefix.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const;
};

// Reference-counted as COM objects are: made with one reference, deleted
// when the last is released.
class Direct3DUnknown {
 public:
  Direct3DUnknown() = default;
  Direct3DUnknown(const Direct3DUnknown&) = delete;
  Direct3DUnknown& operator=(const Direct3DUnknown&) = delete;
  uint32_t AddRef() { return ++references_; }
  uint32_t Release();

 protected:
  virtual ~Direct3DUnknown() = default;

 private:
  uint32_t references_ = 1;
};

// A device object: keeps its device alive and tells it when it goes, so
// that Reset knows which default-pool objects still live.
class Direct3DResource : public Direct3DUnknown {
 public:
  D3DPOOL pool() const { return pool_; }
  const std::string& describe() const { return description_; }

 protected:
  Direct3DResource(Direct3DDevice& device, D3DPOOL pool, std::string description);
  ~Direct3DResource() override;
  Direct3DDevice& device_;

 private:
  D3DPOOL pool_;
  std::string description_;
};

// A vertex or index buffer: memory that Lock hands out and draws read.
class Direct3DBuffer : public Direct3DResource {
 public:
  HResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  HResult Unlock();
  uint32_t length() const { return static_cast<uint32_t>(bytes_.size()); }
  const uint8_t* bytes() const { return bytes_.data(); }
  bool isLocked() const { return locked_; }

 protected:
  Direct3DBuffer(Direct3DDevice& device, uint32_t length, uint32_t usage, D3DPOOL pool, std::string description);

 private:
  std::vector<uint8_t> bytes_;
  uint32_t usage_;
  bool locked_ = false;
};

class Direct3DVertexBuffer : public Direct3DBuffer {
 public:
  Direct3DVertexBuffer(Direct3DDevice& device, uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool);
  uint32_t fvf() const { return fvf_; }

 private:
  uint32_t fvf_;
};

class Direct3DIndexBuffer : public Direct3DBuffer {
 public:
  Direct3DIndexBuffer(Direct3DDevice& device, uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool);
};

// An A8R8G8B8 surface: plain memory, or the device's back buffer (whose
// pixels a lock reads from the backend).
class Direct3DSurface : public Direct3DResource {
 public:
  Direct3DSurface(Direct3DDevice& device, int width, int height, D3DPOOL pool, bool backBuffer,
                  D3DFORMAT format = D3DFMT_A8R8G8B8);
  HResult LockRect(D3DLOCKED_RECT* locked, const D3DRECT* area, uint32_t flags);
  HResult UnlockRect();
  HResult GetDesc(D3DSURFACE_DESC* description);
  int width() const { return width_; }
  int height() const { return height_; }
  bool isBackBuffer() const { return backBuffer_; }
  uint8_t* pixels() { return pixels_.data(); }

 private:
  int width_;
  int height_;
  bool backBuffer_;
  D3DFORMAT format_;
  bool locked_ = false;
  std::vector<uint8_t> pixels_;
};

// An A8R8G8B8 texture of one level.  A lock writes a copy in memory; the
// unlock hands the locked area to the backend.
class Direct3DTexture : public Direct3DResource {
 public:
  Direct3DTexture(Direct3DDevice& device, int width, int height, D3DPOOL pool);
  ~Direct3DTexture() override;
  HResult LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* area, uint32_t flags);
  HResult UnlockRect(uint32_t level);
  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* pixels() const { return pixels_.data(); }
  BackendTexture* backendTexture() const { return backend_; }

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  BackendTexture* backend_ = nullptr;
  bool locked_ = false;
  bool readOnly_ = false;
  D3DRECT lockedArea_;
};

// Swap chain 0 of a device: what it was made with.
class Direct3DSwapChain : public Direct3DUnknown {
 public:
  Direct3DSwapChain(Direct3DDevice& device, const D3DPRESENT_PARAMETERS& parameters);
  HResult GetPresentParameters(D3DPRESENT_PARAMETERS* parameters);

 private:
  ~Direct3DSwapChain() override;
  Direct3DDevice& device_;
  D3DPRESENT_PARAMETERS parameters_;
};

class Direct3D9;

// The device.  Loss follows Direct3D 9: after a loss Present reports it,
// TestCooperativeLevel answers lost, then (the next time) not reset; Reset
// succeeds only when no default-pool object lives any more, and sets every
// state back to its default.
class Direct3DDevice : public Direct3DUnknown {
 public:
  Direct3DDevice(std::shared_ptr<Direct3DScript> script, std::unique_ptr<Direct3DBackend> backend,
                 const D3DPRESENT_PARAMETERS& parameters, float maxPointSize);

  HResult TestCooperativeLevel();
  HResult Reset(D3DPRESENT_PARAMETERS* parameters);
  HResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                             Direct3DVertexBuffer** buffer);
  HResult CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                            Direct3DIndexBuffer** buffer);
  HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                        D3DPOOL pool, Direct3DTexture** texture);
  HResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool,
                                      Direct3DSurface** surface);
  HResult GetRenderTarget(uint32_t index, Direct3DSurface** surface);
  HResult SetRenderTarget(uint32_t index, Direct3DSurface* surface);
  HResult GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, Direct3DSurface** surface);
  HResult GetFrontBufferData(uint32_t swapChain, Direct3DSurface* surface);
  HResult Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t colour, float z, uint32_t stencil);
  HResult BeginScene();
  HResult EndScene();
  // A destination rectangle names the part that changed; the whole back
  // buffer is shown, and with the copying swap effect it keeps its pixels
  // for the next frame, so the rest still shows what it showed.
  HResult Present(const D3DRECT* source, const D3DRECT* destination, WindowHandle window, const void* region);
  // Copies (and scales) a plain surface into a surface or the back buffer;
  // null rectangles are the whole surfaces.
  HResult StretchRect(Direct3DSurface* source, const D3DRECT* sourceRect, Direct3DSurface* destination,
                      const D3DRECT* destinationRect, D3DTEXTUREFILTERTYPE filter);
  HResult GetSwapChain(uint32_t swapChain, Direct3DSwapChain** chain);
  HResult GetDisplayMode(uint32_t swapChain, D3DDISPLAYMODE* mode);
  HResult GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters);
  HResult GetDirect3D(Direct3D9** direct3D);
  // Set by the adapter that made the device.
  void setCreation(Direct3D9* direct3D, const D3DDEVICE_CREATION_PARAMETERS& creation) {
    direct3D_ = direct3D;
    creation_ = creation;
  }
  const D3DPRESENT_PARAMETERS& presentParameters() const { return parameters_; }
  HResult SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
  HResult SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value);
  HResult SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);
  HResult SetTexture(uint32_t stage, Direct3DTexture* texture);
  HResult SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix);
  HResult SetMaterial(const D3DMATERIAL9* material);
  HResult SetFVF(uint32_t fvf);
  HResult SetStreamSource(uint32_t stream, Direct3DVertexBuffer* buffer, uint32_t offset, uint32_t stride);
  HResult SetIndices(Direct3DIndexBuffer* buffer);
  HResult DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t count, const void* vertices, uint32_t stride);
  HResult DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t count);
  HResult DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, uint32_t minIndex, uint32_t vertexCount,
                               uint32_t startIndex, uint32_t count);

  // Tests: the device is lost as when another program took the display.
  void injectDeviceLoss();
  bool isLost() const { return loss_ != Loss::None; }
  const DrawState& state() const { return state_; }
  int backBufferWidth() const { return width_; }
  int backBufferHeight() const { return height_; }

  // For the objects of this device.
  Direct3DScript& script() { return *script_; }
  Direct3DBackend& backend() { return *backend_; }
  void adopt(Direct3DResource* resource) { resources_.insert(resource); }
  void forget(Direct3DResource* resource);
  // Journals the call (its line is made only while journaling) and gives
  // its scripted result.
  template <class Line>
  HResult begin(const char* call, const Line& line) {
    if (script_->journaling) script_->record(line());
    return script_->take(call);
  }

 private:
  ~Direct3DDevice() override;
  enum class Loss { None, Lost, NotReset };
  void setDefaultStates();
  bool drawAllowed() const { return loss_ == Loss::None && backend_->isOpen(); }
  HResult draw(D3DPRIMITIVETYPE type, uint32_t count, const uint8_t* vertices, uint32_t stride,
               const uint16_t* indices);

  std::shared_ptr<Direct3DScript> script_;
  std::unique_ptr<Direct3DBackend> backend_;
  D3DPRESENT_PARAMETERS parameters_;
  int width_ = 0;
  int height_ = 0;
  Loss loss_ = Loss::None;
  bool inScene_ = false;
  DrawState state_;
  Direct3DTexture* textures_[kStageCount] = {};
  Direct3DVertexBuffer* stream_ = nullptr;
  uint32_t streamOffset_ = 0;
  uint32_t streamStride_ = 0;
  Direct3DIndexBuffer* indices_ = nullptr;
  std::set<Direct3DResource*> resources_;
  Direct3D9* direct3D_ = nullptr;
  D3DDEVICE_CREATION_PARAMETERS creation_;
};

// The adapter: its display mode, format checks, caps, and the device.
class Direct3D9 : public Direct3DUnknown {
 public:
  using BackendMaker = std::function<std::unique_ptr<Direct3DBackend>()>;
  Direct3D9(std::shared_ptr<Direct3DScript> script, BackendMaker makeBackend);

  HResult GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode);
  HResult CheckDeviceFormat(uint32_t adapter, uint32_t deviceType, D3DFORMAT adapterFormat, uint32_t usage,
                            uint32_t resourceType, D3DFORMAT checkFormat);
  HResult GetDeviceCaps(uint32_t adapter, uint32_t deviceType, D3DCAPS9* caps);
  HResult CreateDevice(uint32_t adapter, uint32_t deviceType, WindowHandle focusWindow, uint32_t flags,
                       D3DPRESENT_PARAMETERS* parameters, Direct3DDevice** device);
  // 0 for an adapter that does not exist.
  MonitorHandle GetAdapterMonitor(uint32_t adapter);

 private:
  std::shared_ptr<Direct3DScript> script_;
  BackendMaker makeBackend_;
};

// The run-time library: LoadLibrary("d3d9"), GetProcAddress
// ("Direct3DCreate9"), FreeLibrary.  Null when not available.
struct Direct3DLibrary;
using Direct3DCreateFunction = Direct3D9* (*)(uint32_t sdkVersion);
Direct3DLibrary* loadDirect3DLibrary(const char* name);
Direct3DCreateFunction findDirect3DFunction(Direct3DLibrary* library, const char* name);
void freeDirect3DLibrary(Direct3DLibrary* library);

// What the library hands out.  By default Direct3D over OpenGL; tests
// install the memory backend with a script, or make the library missing.
struct Direct3DProvider {
  bool libraryAvailable = true;
  bool createFunctionAvailable = true;
  std::shared_ptr<Direct3DScript> script;  // null: a fresh, silent one
  bool recording = false;                  // memory backend instead of OpenGL
};
void setDirect3DProvider(const Direct3DProvider& provider);
void resetDirect3DProvider();

}  // namespace platform
