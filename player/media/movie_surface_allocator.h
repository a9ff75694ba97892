#pragma once
#include <cstdint>

#include "player/platform/filter_graph.h"

// The surfaces the video renderer decodes into, made on the game's
// Direct3D device.  One static object of the program, not reference
// counted; the renderer asks it for the presenter (QueryInterface).
class IMovieSurfaceAllocator : public platform::VmrSurfaceAllocator {
 public:
  IMovieSurfaceAllocator() = default;
  ~IMovieSurfaceAllocator() override;
  IMovieSurfaceAllocator(const IMovieSurfaceAllocator&) = delete;
  IMovieSurfaceAllocator& operator=(const IMovieSurfaceAllocator&) = delete;

  platform::HResult QueryInterface(platform::InterfaceId id, void** object) override;
  uint32_t AddRef() override { return 0; }
  uint32_t Release() override { return 0; }
  platform::HResult InitializeDevice(uintptr_t userId, platform::VMR9AllocationInfo* info,
                                     uint32_t* buffers) override;
  platform::HResult TerminateDevice(uintptr_t userId) override;
  platform::HResult GetSurface(uintptr_t userId, uint32_t index, uint32_t flags,
                               platform::Direct3DSurface** surface) override;
  platform::HResult AdviseNotify(platform::VmrSurfaceAllocatorNotify* notify) override;

  void setScaleVideo(bool scale) { scaleVideo = scale; }
  int getSurfaceCount() const { return surfaces ? surfaceCount : 0; }
  // Back to the state of program start, dropping what is held.
  void resetForTests();

 private:
  void releaseSurfaces();

  platform::VmrSurfaceAllocatorNotify* notify = nullptr;
  platform::Direct3DSurface** surfaces = nullptr;
  int surfaceCount = 0;
  bool scaleVideo = false;
};

extern IMovieSurfaceAllocator gMovieSurfaceAllocator;

// Log texts of allocation flags: one flag's name ("Unknown" for a value
// without one), and the names of all set flags joined by ", ".
const char* vmr9AllocFlagName(uint32_t flag);
const char* vmr9AllocFlagsText(uint32_t flags);
