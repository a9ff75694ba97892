#pragma once

class TGraphics;

// Which device draws the game: 2 OpenGL, 3 Direct3D 9 (kind 1 is never
// chosen).
constexpr int kRendererOpenGL = 2;
constexpr int kRendererDirect3D = 3;

extern int gRendererKind;

// The hardware device for gRendererKind: the Direct3D device for kind 3,
// the OpenGL device otherwise.
TGraphics* createGraphicsDevice();
