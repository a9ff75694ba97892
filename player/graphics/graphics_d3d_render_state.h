#pragma once
#include <cstdint>

// The states of one kind of drawing on the Direct3D device, applied
// together by TGraphicsD3D::applyRenderState.
struct TD3DRenderState {
  bool alphaBlend = false;
  int32_t cullMode = 0;  // 0 none, 1 clockwise, 2 counter-clockwise; others leave it
  bool zEnable = false;
  bool textured = false;
  bool twoStage = false;  // two textures blended per vertex (blended particle quads)
  bool filtered = false;  // the device's texture filters; false = nearest pixel
  int32_t blendType = 0;  // 0 opaque, 1 alpha, 2 additive, 3 inverse destination; others leave it
};
