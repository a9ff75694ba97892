#pragma once
#include <cstdint>

#include "player/platform/window_handle.h"

// Plain types in the device interface where a Windows device would take
// system types.

// The memory a low-level video frame is drawn into.
struct TVideoFrameTarget {
  uint8_t* pixels = nullptr;
  int stride = 0;  // bytes from one stored row to the next
  int width = 0;
  int height = 0;
  bool bottomUp = false;
};

// The layout of the frames a movie delivers.
struct TVideoFrameFormat {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;
  bool bottomUp = false;
};

// Types of higher layers and of later devices that the interface names
// only by reference.
class TParticleContainer;
class TParticleSystem;
class TTexturePage;
struct TTiledSprite;
struct TSpriteTile;
class TSprite;
namespace platform {
class Direct3DDevice;
}

// Screen transitions draw the inventory and interface layers over slides;
// the game engine does that through this.
class TTransitionOverlay {
 public:
  virtual ~TTransitionOverlay() = default;
  virtual void drawBagLayers() = 0;
};

// The game field "GameFadeEffect".
enum TTransitionType : int {
  kTransitionNone = 0,
  kTransitionFadeIn = 1,
  kTransitionFadeOut = 2,
  kTransitionFadeOutIn = 3,
  kTransitionCrossFade = 4,
  kTransitionSlideLeft = 5,
  kTransitionSlideRight = 6,
  kTransitionIris = 7,
};

// The game fields "GameMinificationFilter" and "GameMagnificationFilter".
constexpr int kFilterLinear = 0;
constexpr int kFilterNearest = 1;
constexpr int kFilterTrilinear = 2;
