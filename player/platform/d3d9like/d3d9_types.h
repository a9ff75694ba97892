#pragma once
#include <cstdint>

#include "player/platform/window_handle.h"

// The values of a small Direct3D-9-like interface: result codes, formats,
// flags, states and the plain records its calls take.  The names follow
// Direct3D 9's so that the device code above reads like the original calls.
namespace platform {

using HResult = int32_t;

constexpr HResult D3D_OK = 0;
constexpr HResult D3DERR_DRIVERINTERNALERROR = static_cast<HResult>(0x88760827u);
constexpr HResult D3DERR_OUTOFVIDEOMEMORY = static_cast<HResult>(0x8876017Cu);
constexpr HResult D3DERR_DEVICELOST = static_cast<HResult>(0x88760868u);
constexpr HResult D3DERR_DEVICENOTRESET = static_cast<HResult>(0x88760869u);
constexpr HResult D3DERR_NOTAVAILABLE = static_cast<HResult>(0x8876086Au);
constexpr HResult D3DERR_INVALIDCALL = static_cast<HResult>(0x8876086Cu);
constexpr HResult E_OUTOFMEMORY = static_cast<HResult>(0x8007000Eu);
constexpr HResult E_FAIL = static_cast<HResult>(0x80004005u);

// The COM and video-graph codes the video playback gives.
constexpr HResult S_FALSE = 1;
constexpr HResult VFW_S_PARTIAL_RENDER = 0x00040242;
constexpr HResult E_NOINTERFACE = static_cast<HResult>(0x80004002u);
constexpr HResult E_UNEXPECTED = static_cast<HResult>(0x8000FFFFu);
constexpr HResult VFW_E_NOT_FOUND = static_cast<HResult>(0x80040216u);
constexpr HResult VFW_E_CANNOT_RENDER = static_cast<HResult>(0x80040218u);
constexpr HResult VFW_E_WRONG_STATE = static_cast<HResult>(0x80040227u);
constexpr HResult VFW_E_UNKNOWN_FILE_TYPE = static_cast<HResult>(0x80040240u);
constexpr HResult E_ABORT = static_cast<HResult>(0x80004004u);

constexpr bool failed(HResult result) { return result < 0; }

// The symbolic name and the description of a result code ("Unknown" and a
// generic text for codes without one).
const char* resultName(HResult result);
const char* resultDescription(HResult result);

enum D3DFORMAT : uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8 = 20,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_X1R5G5B5 = 24,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_A4R4G4B4 = 26,
  D3DFMT_R3G3B2 = 27,
  D3DFMT_A8 = 28,
  D3DFMT_A8R3G3B2 = 29,
  D3DFMT_X4R4G4B4 = 30,
  D3DFMT_A2B10G10R10 = 31,
  D3DFMT_A8B8G8R8 = 32,
  D3DFMT_X8B8G8R8 = 33,
  D3DFMT_G16R16 = 34,
  D3DFMT_A2R10G10B10 = 35,
  D3DFMT_A16B16G16R16 = 36,
  D3DFMT_A8P8 = 40,
  D3DFMT_P8 = 41,
  D3DFMT_L8 = 50,
  D3DFMT_A8L8 = 51,
  D3DFMT_A4L4 = 52,
  D3DFMT_INDEX16 = 101,
  D3DFMT_INDEX32 = 102,
};

// "D3DFMT_X8R8G8B8" and so on; "Unknown" for a value without a name.
const char* formatName(uint32_t format);

constexpr uint32_t D3D_SDK_VERSION = 31;
constexpr uint32_t D3DADAPTER_DEFAULT = 0;
constexpr uint32_t D3DDEVTYPE_HAL = 1;
constexpr uint32_t D3DRTYPE_SURFACE = 1;
constexpr uint32_t D3DRTYPE_TEXTURE = 3;

constexpr uint32_t D3DCREATE_MULTITHREADED = 0x4;
constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;

constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;
constexpr uint32_t D3DUSAGE_WRITEONLY = 0x8;
constexpr uint32_t D3DUSAGE_DYNAMIC = 0x200;

enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };

constexpr uint32_t D3DLOCK_NOOVERWRITE = 0x1000;
constexpr uint32_t D3DLOCK_DISCARD = 0x2000;
constexpr uint32_t D3DLOCK_NOSYSLOCK = 0x800;
constexpr uint32_t D3DLOCK_READONLY = 0x10;

constexpr uint32_t D3DSWAPEFFECT_DISCARD = 1;
constexpr uint32_t D3DSWAPEFFECT_COPY = 3;
constexpr uint32_t D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;
constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr uint32_t D3DBACKBUFFER_TYPE_MONO = 0;

// Vertex formats: which fields a vertex has, in this order.
constexpr uint32_t D3DFVF_XYZ = 0x2;
constexpr uint32_t D3DFVF_XYZRHW = 0x4;
constexpr uint32_t D3DFVF_PSIZE = 0x20;
constexpr uint32_t D3DFVF_DIFFUSE = 0x40;
constexpr uint32_t D3DFVF_SPECULAR = 0x80;
constexpr uint32_t D3DFVF_TEX1 = 0x100;
constexpr uint32_t D3DFVF_TEX2 = 0x200;
constexpr uint32_t D3DFVFCAPS_PSIZE = 0x100000;
// Bytes of one vertex of the format; 0 for a format this layer does not draw.
int vertexSize(uint32_t fvf);

constexpr uint32_t D3DCLEAR_TARGET = 0x1;

enum D3DRENDERSTATETYPE : uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_SHADEMODE = 9,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_SPECULARENABLE = 29,
  D3DRS_LIGHTING = 137,
  D3DRS_COLORVERTEX = 141,
  D3DRS_POINTSPRITEENABLE = 156,
  D3DRS_POINTSCALEENABLE = 157,
};
constexpr uint32_t kRenderStateCount = 160;

enum D3DBLEND : uint32_t {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
};
constexpr uint32_t D3DCULL_NONE = 1;
constexpr uint32_t D3DCULL_CW = 2;
constexpr uint32_t D3DCULL_CCW = 3;
constexpr uint32_t D3DSHADE_FLAT = 1;
constexpr uint32_t D3DSHADE_GOURAUD = 2;

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_COLORARG0 = 26,
  D3DTSS_ALPHAARG0 = 27,
};
enum D3DTEXTUREOP : uint32_t {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
  D3DTOP_ADD = 7,
  D3DTOP_LERP = 25,
};
constexpr uint32_t D3DTA_DIFFUSE = 0;
constexpr uint32_t D3DTA_CURRENT = 1;
constexpr uint32_t D3DTA_TEXTURE = 2;
constexpr uint32_t D3DTA_SPECULAR = 4;

enum D3DSAMPLERSTATETYPE : uint32_t {
  D3DSAMP_ADDRESSU = 1,
  D3DSAMP_ADDRESSV = 2,
  D3DSAMP_MAGFILTER = 5,
  D3DSAMP_MINFILTER = 6,
};
constexpr uint32_t D3DTADDRESS_WRAP = 1;
constexpr uint32_t D3DTADDRESS_CLAMP = 3;
enum D3DTEXTUREFILTERTYPE : uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };

enum D3DTRANSFORMSTATETYPE : uint32_t { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };

enum D3DPRIMITIVETYPE : uint32_t {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
};

// Texture stages and samplers the layer keeps state for.
constexpr uint32_t kStageCount = 4;

struct D3DDISPLAYMODE {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t RefreshRate = 0;
  D3DFORMAT Format = D3DFMT_UNKNOWN;
};

struct D3DPRESENT_PARAMETERS {
  uint32_t BackBufferWidth = 0;  // 0 (windowed): the window's client size
  uint32_t BackBufferHeight = 0;
  D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
  uint32_t BackBufferCount = 0;
  uint32_t SwapEffect = 0;
  WindowHandle hDeviceWindow = nullptr;
  bool Windowed = false;
  bool EnableAutoDepthStencil = false;
  uint32_t Flags = 0;
  uint32_t PresentationInterval = 0;
};

// What a surface is: the fields the video presenter reads.
struct D3DSURFACE_DESC {
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  uint32_t Type = D3DRTYPE_SURFACE;
  uint32_t Usage = 0;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  uint32_t Width = 0;
  uint32_t Height = 0;
};

struct D3DDEVICE_CREATION_PARAMETERS {
  uint32_t AdapterOrdinal = 0;
  uint32_t DeviceType = 0;
  WindowHandle hFocusWindow = nullptr;
  uint32_t BehaviorFlags = 0;
};

// The display an adapter shows on (one per adapter here).
using MonitorHandle = uintptr_t;

struct D3DCAPS9 {
  uint32_t FVFCaps = 0;
  float MaxPointSize = 0.0f;
};

struct D3DLOCKED_RECT {
  int Pitch = 0;
  void* pBits = nullptr;
};

// Right and bottom exclusive.
struct D3DRECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Row-vector convention: a point is transformed as p x M.
struct D3DMATRIX {
  float m[4][4] = {};
};

struct D3DCOLORVALUE {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

struct D3DMATERIAL9 {
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Ambient;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Emissive;
  float Power = 0.0f;
};

}  // namespace platform
