#pragma once
#include <cstdint>

#include "player/files/geometry.h"
#include "player/platform/filter_graph.h"
#include "player/platform/window_gdi.h"

// Shows each decoded video frame on the game's Direct3D device: copied into
// the back buffer at the fitted rectangle and presented, or, when the back
// buffer does not have the window's client size, drawn into the window
// with GDI.  One static object of the program, not reference counted.
class IMovieImagePresenter : public platform::VmrImagePresenter {
 public:
  IMovieImagePresenter() = default;
  ~IMovieImagePresenter() override;
  IMovieImagePresenter(const IMovieImagePresenter&) = delete;
  IMovieImagePresenter& operator=(const IMovieImagePresenter&) = delete;

  platform::HResult QueryInterface(platform::InterfaceId id, void** object) override;
  uint32_t AddRef() override { return 0; }
  uint32_t Release() override { return 0; }
  platform::HResult StartPresenting(uintptr_t userId) override;
  platform::HResult StopPresenting(uintptr_t userId) override;
  platform::HResult PresentImage(uintptr_t userId, platform::VMR9PresentationInfo* info) override;

  void setScaleVideo(bool scale) { scaleVideo = scale; }
  bool isUsingGdi() const { return useGdi; }
  const TRect& getTargetRect() const { return targetRect; }
  float getScale() const { return scale; }
  platform::Direct3DSurface* getBackBuffer() const { return backBuffer; }
  void resetForTests();

 private:
  void releaseGdiDC();

  platform::Direct3DDevice* device = nullptr;
  platform::Direct3DSurface* backBuffer = nullptr;
  platform::D3DPRESENT_PARAMETERS presentParameters;
  platform::D3DSURFACE_DESC videoDesc;
  bool scaleVideo = false;
  bool useGdi = false;
  bool firstFrame = true;
  TRect targetRect;
  float scale = 1.0f;
  platform::WindowHandle gdiWindow = nullptr;
  platform::DeviceContext* gdiDC = nullptr;
  TRect clientRect;
};

extern IMovieImagePresenter gMovieImagePresenter;

// The window's client rectangle as a TRect; false when the handle names no
// window.
bool movieClientRect(platform::WindowHandle window, TRect& rect);

// Logs the text and the error's line; E_FAIL.
platform::HResult logMovieFailure(const char* text, platform::HResult result);
