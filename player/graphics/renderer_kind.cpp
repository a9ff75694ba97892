/*
 * Turns the current value of gRendererKind into a new device that the caller owns.
 */
#include "player/graphics/renderer_kind.h"

#include "player/graphics/graphics_d3d.h"
#include "player/graphics/graphics_opengl.h"

int gRendererKind = kRendererOpenGL;

TGraphics* createGraphicsDevice() {
  if (gRendererKind == kRendererDirect3D) return new TGraphicsD3D();
  return new TGraphicsOpenGL();
}
