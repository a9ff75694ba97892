#pragma once
#include <cstdint>
#include <memory>

#include "player/platform/d3d9like/d3d9_types.h"

// What the Direct3D-like device hands to the thing that draws: the states of
// one draw, resolved, and the pixels of the frames.
namespace platform {

// A texture of a backend (an OpenGL texture name, or nothing).
struct BackendTexture {
  virtual ~BackendTexture() = default;
};

struct DrawState {
  uint32_t renderStates[kRenderStateCount] = {};
  uint32_t stageStates[kStageCount][32] = {};
  uint32_t samplerStates[kStageCount][8] = {};
  const BackendTexture* textures[kStageCount] = {};
  D3DMATRIX world;
  D3DMATRIX view;
  D3DMATRIX projection;
  D3DMATERIAL9 material;
  uint32_t fvf = 0;
  float maxPointSize = 1.0f;
};

class Direct3DBackend {
 public:
  virtual ~Direct3DBackend() = default;
  // A back buffer of width x height on the window (fullscreen: the window
  // covers its display and the picture is scaled into it).
  virtual bool open(WindowHandle window, int width, int height, bool fullscreen) = 0;
  virtual bool isOpen() const = 0;
  virtual std::unique_ptr<BackendTexture> createTexture(int width, int height) = 0;
  // bits: the whole texture, A8R8G8B8 rows of `pitch` bytes; only `area` changed.
  virtual void updateTexture(BackendTexture& texture, const D3DRECT& area, const uint8_t* bits, int pitch) = 0;
  virtual void clear(uint32_t colour) = 0;
  // vertices: vertexCount vertices of the state's format, `stride` bytes
  // apart; indices (or null) count into them.
  virtual void draw(const DrawState& state, D3DPRIMITIVETYPE type, uint32_t primitives, const uint8_t* vertices,
                    uint32_t vertexCount, uint32_t stride, const uint16_t* indices) = 0;
  // Shows the back buffer; it stays as the front buffer.
  virtual void present() = 0;
  // Shows the back buffer and keeps its pixels for the next frame (a swap
  // effect that copies).
  virtual void presentKeepingBackBuffer() { present(); }
  // Writes width x height A8R8G8B8 pixels (top row first, `pitch` bytes a
  // row) into `area` of the back buffer, scaled to nearest pixels.
  virtual void stretchToBackBuffer(const D3DRECT& area, const uint8_t* bits, int width, int height, int pitch) = 0;
  // A8R8G8B8, top row first, width x 4 bytes a row.
  virtual void readBackBuffer(uint8_t* pixels) = 0;
  virtual void readFrontBuffer(uint8_t* pixels) = 0;
};

// Nearest-pixel scaling of width x height 4-byte pixels (rows of
// sourcePitch bytes) into `area` of a target with rows of targetPitch bytes.
void stretchPixels(const uint8_t* source, int width, int height, int sourcePitch, uint8_t* target, int targetPitch,
                   const D3DRECT& area);

// Draws with OpenGL on the window.
std::unique_ptr<Direct3DBackend> makeOpenGlBackend();
// Keeps the back and front buffer in memory: clears fill them, draws do
// nothing.
std::unique_ptr<Direct3DBackend> makeMemoryBackend();

}  // namespace platform
