/*
 * Owns the surfaces that decoded frames are written to and lends them to the video renderer. The
 * renderer must call AdviseNotify before InitializeDevice, which introduces the game's device,
 * picks format and memory pool, and fills the surfaces array, through the renderer's own helper or
 * by itself if the device was refused. GetSurface then hands out entries by index, and
 * TerminateDevice releases them so that InitializeDevice may run again. A non-null array is the
 * mark of being initialized.
 */
#include "player/media/movie_surface_allocator.h"

#include <string>

#include "player/files/log.h"
#include "player/graphics/graphics.h"
#include "player/graphics/graphics_d3d.h"
#include "player/media/movie.h"
#include "player/media/movie_image_presenter.h"

using namespace platform;

IMovieSurfaceAllocator gMovieSurfaceAllocator;

IMovieSurfaceAllocator::~IMovieSurfaceAllocator() {
  // The surfaces may outlive their device at exit: only the array goes.
  if (surfaces) logPrintf("~IMovieSurfaceAllocator() Memory-leak: Unreleased surfaces\n");
  delete[] surfaces;
}

void IMovieSurfaceAllocator::resetForTests() {
  releaseSurfaces();
  notify = nullptr;
  scaleVideo = false;
}

void IMovieSurfaceAllocator::releaseSurfaces() {
  // Having no array means there is nothing to release, so repeated calls are harmless.
  // surfaceCount keeps its old value afterwards, so readers must look at surfaces first.
  if (!surfaces) return;
  for (int i = 0; i < surfaceCount; ++i)
    if (surfaces[i]) surfaces[i]->Release();
  delete[] surfaces;
  surfaces = nullptr;
}

HResult IMovieSurfaceAllocator::QueryInterface(InterfaceId id, void** object) {
  if (!object) return E_FAIL;
  // The presenter is a separate static object, so the pointer handed out is to that object and not
  // to this one. The cast picks the interface base before the address becomes a void pointer.
  if (id == InterfaceId::ImagePresenter9) {
    *object = static_cast<VmrImagePresenter*>(&gMovieImagePresenter);
    return D3D_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HResult IMovieSurfaceAllocator::AdviseNotify(VmrSurfaceAllocatorNotify* advised) {
  // The pointer is only stored; no reference is taken here and none is given back in
  // resetForTests.
  notify = advised;
  return D3D_OK;
}

HResult IMovieSurfaceAllocator::TerminateDevice(uintptr_t) {
  releaseSurfaces();
  return D3D_OK;
}

HResult IMovieSurfaceAllocator::GetSurface(uintptr_t, uint32_t index, uint32_t, Direct3DSurface** surface) {
  if (!surfaces) {
    logPrintf("IMovieSurfaceAllocator::GetSurface() Call InitializeDevice() first\n");
    return E_FAIL;
  }
  if (!surface || index >= static_cast<uint32_t>(surfaceCount) || !surfaces[index]) return E_FAIL;
  // The caller receives a reference of its own and must release it; the array keeps the one that
  // releaseSurfaces drops.
  surfaces[index]->AddRef();
  *surface = surfaces[index];
  return D3D_OK;
}

HResult IMovieSurfaceAllocator::InitializeDevice(uintptr_t, VMR9AllocationInfo* info, uint32_t* buffers) {
  if (!notify) {
    logPrintf("IMovieSurfaceAllocator::InitializeDevice() Call AdviseNotify first\n");
    return E_FAIL;
  }
  // A second call would overwrite the array and lose its surfaces, so TerminateDevice has to come
  // in between.
  if (surfaces) {
    logPrintf("IMovieSurfaceAllocator::InitializeDevice() Call only once\n");
    return E_FAIL;
  }
  if (!info || !buffers || *buffers == 0) return E_FAIL;
  Direct3DDevice* device = gGraphicsDevice ? gGraphicsDevice->getDirect3DDevice() : nullptr;
  if (!device)
    return logMovieFailure("IMovieSurfaceAllocator::InitializeDevice() GetCreationParameters() failed\n",
                    D3DERR_INVALIDCALL);
  D3DDEVICE_CREATION_PARAMETERS creation;
  if (HResult r = device->GetCreationParameters(&creation); failed(r))
    return logMovieFailure("IMovieSurfaceAllocator::InitializeDevice() GetCreationParameters() failed\n", r);
  Direct3D9* direct3D = nullptr;
  if (HResult r = device->GetDirect3D(&direct3D); failed(r))
    return logMovieFailure("IMovieSurfaceAllocator::InitializeDevice() GetDirect3D() failed\n", r);
  // If the renderer refuses the device this is not fatal: the flag turns false and the surfaces
  // are created directly on the device further down.
  bool helperDevice = true;
  if (HResult r = notify->SetD3DDevice(device, direct3D->GetAdapterMonitor(creation.AdapterOrdinal)); failed(r)) {
    logPrintf("IMovieSurfaceAllocator::InitializeDevice() SetD3DDevice() failed\n");
    logDirectXError(r);
    helperDevice = false;
  }
  // GetDirect3D added a reference, which is needed only for the monitor lookup above.
  direct3D->Release();

  D3DDISPLAYMODE mode;
  // If the display mode cannot be read, the format the renderer asked for stays in place.
  if (!failed(device->GetDisplayMode(0, &mode))) info->Format = mode.Format;

  Direct3DSwapChain* chain = nullptr;
  if (HResult r = device->GetSwapChain(0, &chain); failed(r))
    return logMovieFailure("IMovieImagePresenter::PresentImage() GetSwapChain() failed\n", r);
  D3DPRESENT_PARAMETERS parameters;
  const HResult read = chain->GetPresentParameters(&parameters);
  chain->Release();
  if (failed(read)) return logMovieFailure("IMovieImagePresenter::PresentImage() GetPresentParameters() failed\n", read);
  TRect client;
  movieClientRect(parameters.hDeviceWindow, client);
  TRect target;
  float factor = 1.0f;
  TMovie::fitVideoRect(scaleVideo, client, static_cast<int>(info->dwWidth), static_cast<int>(info->dwHeight), target,
                       factor);
  // This is the same size comparison PresentImage uses to choose its path. Equal sizes lead to
  // StretchRect, which needs default-pool surfaces; otherwise the frame is locked and read by the
  // processor for GDI, which suits system memory.
  if (static_cast<int>(parameters.BackBufferWidth) == client.right - client.left &&
      static_cast<int>(parameters.BackBufferHeight) == client.bottom - client.top) {
    info->Pool = D3DPOOL_DEFAULT;
    logPrintf("Decoding video to default memory.\n");
  } else {
    info->Pool = D3DPOOL_SYSTEMMEM;
    logPrintf("Decoding video to system memory.\n");
  }

  // Set before either way of allocating, because releaseSurfaces and GetSurface take it as the
  // bound of the array.
  surfaceCount = static_cast<int>(*buffers);
  if (helperDevice) {
    // The trailing parentheses fill the array with null pointers, so an entry that was never
    // assigned is recognized and skipped.
    surfaces = new Direct3DSurface*[*buffers]();
    const HResult r = notify->AllocateSurfaceHelper(info, buffers, surfaces);
    if (failed(r)) {
      delete[] surfaces;
      surfaces = nullptr;
      return logMovieFailure("IMovieSurfaceAllocator::InitializeDevice() AllocateSurfaceHelper() failed\n", r);
    }
    return r;
  }

  logPrintf("IMovieSurfaceAllocator::InitializeDevice() VMR9SurfaceAllocationFlags: %s\n",
            vmr9AllocFlagsText(info->dwFlags));
  // The flags are compared as whole values, not bit by bit: either flag combined with another one
  // is refused as well.
  if (info->dwFlags != VMR9AllocFlag_OffscreenSurface && info->dwFlags != VMR9AllocFlag_TextureSurface) {
    logPrintf("IMovieSurfaceAllocator::InitializeDevice() Surface-format flags %d unsupported\n",
              static_cast<int>(info->dwFlags));
    return E_FAIL;
  }
  surfaces = new Direct3DSurface*[*buffers]();
  HResult failure = D3D_OK;
  // The loop goes on after a failure, so each surface that cannot be made is logged; the last
  // error code is the one kept.
  for (int i = 0; i < surfaceCount; ++i) {
    const HResult r =
        device->CreateOffscreenPlainSurface(info->dwWidth, info->dwHeight, info->Format, info->Pool, &surfaces[i]);
    if (failed(r)) {
      surfaces[i] = nullptr;
      logPrintf("IMovieSurfaceAllocator::InitializeDevice() Could not create surface %d\n", i);
      failure = r;
    }
  }
  // One missing surface is enough to give up: those already made are released, and the null array
  // lets InitializeDevice be called again.
  if (failed(failure)) {
    logDirectXError(failure);
    releaseSurfaces();
    return E_FAIL;
  }
  return D3D_OK;
}

const char* vmr9AllocFlagName(uint32_t flag) {
  switch (flag) {
    case VMR9AllocFlag_3DRenderTarget: return "VMR9AllocFlag_3DRenderTarget";
    case VMR9AllocFlag_DXVATarget: return "VMR9AllocFlag_DXVATarget";
    case VMR9AllocFlag_TextureSurface: return "VMR9AllocFlag_TextureSurface";
    case VMR9AllocFlag_OffscreenSurface: return "VMR9AllocFlag_OffscreenSurface";
    case VMR9AllocFlag_UsageReserved: return "VMR9AllocFlag_UsageReserved";
    default: return "Unknown";
  }
}

const char* vmr9AllocFlagsText(uint32_t flags) {
  // Never destroyed, as the other statics the game's threads use.
  static auto& text = *new std::string();
  // The text is shared by all calls, so a returned pointer holds its content only until the next
  // call.
  text.clear();
  const auto add = [](const char* name) {
    if (!text.empty()) text += ", ";
    text += name;
  };
  // Tests the bits 1, 2, 4 and 8 in turn, so names appear in rising order of their bits.
  for (uint32_t bit = 1; bit <= 8; bit <<= 1)
    if (flags & bit) add(vmr9AllocFlagName(bit));
  // A low byte above 15 has at least one of its upper four bits set, and they share one name. For
  // 20, which is 16 + 4, the loop adds the name of 4 and this line adds the reserved one.
  if ((flags & 0xFF) > 15) add(vmr9AllocFlagName(VMR9AllocFlag_UsageReserved));
  return text.c_str();
}
