// The video surface allocator and image presenter on the Direct3D device:
// their interfaces, the failures of allocation and of the first frame, and
// the texts of the allocation flags.
#include <gtest/gtest.h>

#include <new>

#include "player/media/movie_image_presenter.h"
#include "player/media/movie_surface_allocator.h"
#include "tests/media/movie_vmr9_fixture.h"

using namespace platform;

namespace {

// The renderer's side as a test wants it: SetD3DDevice and the helper
// answer as told; the helper makes plain surfaces.
class ScriptedNotify : public VmrSurfaceAllocatorNotify {
 public:
  // Both answers succeed by default; a test sets a failure code to steer the allocator onto
  // another path.
  HResult setDeviceResult = D3D_OK;
  HResult helperResult = D3D_OK;
  // Counts calls that are told to fail as well.
  int helperCalls = 0;
  Direct3DDevice* device = nullptr;

  HResult AdviseSurfaceAllocator(uintptr_t, VmrSurfaceAllocator*) override { return D3D_OK; }
  // The device is kept only on success and with a monitor, so a null monitor shows up later as a
  // missing device.
  HResult SetD3DDevice(Direct3DDevice* d, MonitorHandle monitor) override {
    if (!failed(setDeviceResult) && monitor) device = d;
    return setDeviceResult;
  }
  // Needs a successful SetD3DDevice first, since the surfaces are created on the device kept
  // there. On failure the caller's array is left untouched.
  HResult AllocateSurfaceHelper(VMR9AllocationInfo* info, uint32_t* buffers, Direct3DSurface** surfaces) override {
    ++helperCalls;
    if (failed(helperResult)) return helperResult;
    for (uint32_t i = 0; i < *buffers; ++i)
      device->CreateOffscreenPlainSurface(info->dwWidth, info->dwHeight, info->Format, info->Pool, &surfaces[i]);
    return D3D_OK;
  }
};

class MoviePresenterTest : public MovieVmr9Test {
 protected:
  // Describes 16 x 16 surfaces; every other field keeps its default. The small size makes the
  // scaling easy to follow in the 64 x 48 window.
  VMR9AllocationInfo allocation(uint32_t flags = VMR9AllocFlag_OffscreenSurface) {
    VMR9AllocationInfo info;
    info.dwFlags = flags;
    info.dwWidth = 16;
    info.dwHeight = 16;
    return info;
  }
  ScriptedNotify notify;
};

TEST_F(MoviePresenterTest, OnlyTheAllocatorHandsOutThePresenter) {
  struct Case {
    InterfaceId id;
    HResult allocatorAnswer;
  };
  const Case cases[] = {{InterfaceId::ImagePresenter9, D3D_OK},
                        {InterfaceId::Unknown, E_NOINTERFACE},
                        {InterfaceId::SurfaceAllocator9, E_NOINTERFACE},
                        {InterfaceId::SurfaceAllocatorNotify9, E_NOINTERFACE}};
  for (const Case& c : cases) {
    // Starts as a non-null pointer, so that a refused query is seen to set it to null rather than
    // leave it alone.
    void* object = &notify;
    EXPECT_EQ(gMovieSurfaceAllocator.QueryInterface(c.id, &object), c.allocatorAnswer);
    // The inner cast matters: a void pointer must hold the address of the VmrImagePresenter base,
    // which need not equal that of the whole object.
    EXPECT_EQ(object, c.allocatorAnswer == D3D_OK ? static_cast<void*>(static_cast<VmrImagePresenter*>(
                                                        &gMovieImagePresenter))
                                                  : nullptr);
    // The presenter refuses even its own interface; it can be had only through the allocator.
    EXPECT_EQ(gMovieImagePresenter.QueryInterface(c.id, &object), E_NOINTERFACE);
  }
  // Neither counts references.
  EXPECT_EQ(gMovieSurfaceAllocator.AddRef(), 0u);
  EXPECT_EQ(gMovieImagePresenter.Release(), 0u);
}

TEST_F(MoviePresenterTest, AllocationFlagsHaveTheirNames) {
  // The name lookup wants an exact value: 240 is the whole reserved group and has a name, while
  // 16, a single bit of it, and the combination 3 are unknown.
  const std::pair<uint32_t, const char*> names[] = {{1, "VMR9AllocFlag_3DRenderTarget"},
                                                    {2, "VMR9AllocFlag_DXVATarget"},
                                                    {4, "VMR9AllocFlag_TextureSurface"},
                                                    {8, "VMR9AllocFlag_OffscreenSurface"},
                                                    {240, "VMR9AllocFlag_UsageReserved"},
                                                    {3, "Unknown"},
                                                    {16, "Unknown"}};
  for (const auto& [flag, name] : names) EXPECT_STREQ(vmr9AllocFlagName(flag), name) << flag;
  // The text lookup tests bits instead: 9 is 1 + 8 and lists both names, and 16 alone is enough to
  // report the reserved group. Bits outside the known ones, as in 0x300, add nothing.
  const std::pair<uint32_t, const char*> texts[] = {
      {0, ""},
      {8, "VMR9AllocFlag_OffscreenSurface"},
      {9, "VMR9AllocFlag_3DRenderTarget, VMR9AllocFlag_OffscreenSurface"},
      {15, "VMR9AllocFlag_3DRenderTarget, VMR9AllocFlag_DXVATarget, VMR9AllocFlag_TextureSurface, "
           "VMR9AllocFlag_OffscreenSurface"},
      {16, "VMR9AllocFlag_UsageReserved"},
      {0x14, "VMR9AllocFlag_TextureSurface, VMR9AllocFlag_UsageReserved"},
      {0x300, ""},
  };
  for (const auto& [flags, text] : texts) EXPECT_STREQ(vmr9AllocFlagsText(flags), text) << flags;
}

TEST_F(MoviePresenterTest, InitializeDeviceNeedsTheNotifyAndRunsOnce) {
  ASSERT_TRUE(open());
  VMR9AllocationInfo info = allocation();
  uint32_t buffers = 2;
  log->clear();
  // Without a notify there is nobody to hand the device to, so the call fails before anything is
  // allocated, and the same call can succeed later.
  EXPECT_EQ(gMovieSurfaceAllocator.InitializeDevice(0, &info, &buffers), E_FAIL);
  EXPECT_EQ(log->all(), "IMovieSurfaceAllocator::InitializeDevice() Call AdviseNotify first\n");

  gMovieSurfaceAllocator.AdviseNotify(&notify);
  gMovieSurfaceAllocator.setScaleVideo(true);
  log->clear();
  EXPECT_EQ(gMovieSurfaceAllocator.InitializeDevice(0, &info, &buffers), D3D_OK);
  // The factor is the smaller of 64 / 16 = 4 and 48 / 16 = 3.
  EXPECT_EQ(log->all(), "Video is scaled by factor 3, rendering video (16x16) into (64x48)\n"
                        "Decoding video to default memory.\n")
      << "the allocator fits with the scale flag it was given";
  EXPECT_EQ(notify.helperCalls, 1);
  EXPECT_EQ(gMovieSurfaceAllocator.getSurfaceCount(), 2);
  // The helper creates its surfaces from the format and pool in this structure, so they have to be
  // settled by the allocator.
  EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(info.Pool, D3DPOOL_DEFAULT);

  log->clear();
  // A second call without TerminateDevice between them is refused.
  EXPECT_EQ(gMovieSurfaceAllocator.InitializeDevice(0, &info, &buffers), E_FAIL);
  EXPECT_EQ(log->all(), "IMovieSurfaceAllocator::InitializeDevice() Call only once\n");

  Direct3DSurface* surface = nullptr;
  // The surface comes with a reference for the caller, which is why the test releases it.
  EXPECT_EQ(gMovieSurfaceAllocator.GetSurface(0, 1, 0, &surface), D3D_OK);
  ASSERT_NE(surface, nullptr);
  surface->Release();
  // Two surfaces have the indices 0 and 1, so 2 is just past the end.
  EXPECT_EQ(gMovieSurfaceAllocator.GetSurface(0, 2, 0, &surface), E_FAIL);
  EXPECT_EQ(gMovieSurfaceAllocator.TerminateDevice(0), D3D_OK);
  // Terminating again is allowed and succeeds; afterwards the allocator counts as not initialized.
  EXPECT_EQ(gMovieSurfaceAllocator.TerminateDevice(0), D3D_OK);
  log->clear();
  EXPECT_EQ(gMovieSurfaceAllocator.GetSurface(0, 0, 0, &surface), E_FAIL);
  EXPECT_EQ(log->all(), "IMovieSurfaceAllocator::GetSurface() Call InitializeDevice() first\n");
}

// One run of InitializeDevice: what the notify answers, which device call is made to fail, and
// what has to come out.
struct AllocationCase {
  const char* name;
  HResult setDevice;
  HResult helper;
  uint32_t flags;
  const char* deviceCall;  // a device call that fails, or null
  int deviceCallFailing;   // which one (1 the first)
  HResult expected;
  // How many surfaces the allocator holds afterwards; 0 in every failing case, even where the
  // first of two had been created.
  int surfaces;
  // A passage the log must contain, not the whole log.
  const char* log;
};

TEST_F(MoviePresenterTest, AllocationPathsAndTheirFailures) {
  // If SetD3DDevice succeeds, the notify's helper makes the surfaces; if it fails, the allocator
  // logs that and makes them itself according to the flags. That own path takes offscreen (8) or
  // texture (4) surfaces but refuses the combination 9. The swap chain and present parameter cases
  // fail inside InitializeDevice, though their messages carry the presenter's name.
  const AllocationCase cases[] = {
      {"helper fails", D3D_OK, E_OUTOFMEMORY, 8, nullptr, 0, E_FAIL, 0,
       "IMovieSurfaceAllocator::InitializeDevice() AllocateSurfaceHelper() failed\n"
       "  E_OUTOFMEMORY: Ran out of memory.\n"},
      {"own offscreen surfaces", E_FAIL, D3D_OK, 8, nullptr, 0, D3D_OK, 2,
       "IMovieSurfaceAllocator::InitializeDevice() SetD3DDevice() failed\n"
       "  E_FAIL: An undetermined error occurred.\n"
       "Video is not scaled\n"
       "Decoding video to default memory.\n"
       "IMovieSurfaceAllocator::InitializeDevice() VMR9SurfaceAllocationFlags: VMR9AllocFlag_OffscreenSurface\n"},
      {"own texture surfaces", E_FAIL, D3D_OK, 4, nullptr, 0, D3D_OK, 2,
       "IMovieSurfaceAllocator::InitializeDevice() VMR9SurfaceAllocationFlags: VMR9AllocFlag_TextureSurface\n"},
      {"unsupported flags", E_FAIL, D3D_OK, 9, nullptr, 0, E_FAIL, 0,
       "IMovieSurfaceAllocator::InitializeDevice() VMR9SurfaceAllocationFlags: VMR9AllocFlag_3DRenderTarget, "
       "VMR9AllocFlag_OffscreenSurface\n"
       "IMovieSurfaceAllocator::InitializeDevice() Surface-format flags 9 unsupported\n"},
      {"second surface fails", E_FAIL, D3D_OK, 8, "CreateOffscreenPlainSurface", 2, E_FAIL, 0,
       "IMovieSurfaceAllocator::InitializeDevice() Could not create surface 1\n"
       "  E_OUTOFMEMORY: Ran out of memory.\n"},
      {"creation parameters", D3D_OK, D3D_OK, 8, "GetCreationParameters", 1, E_FAIL, 0,
       "IMovieSurfaceAllocator::InitializeDevice() GetCreationParameters() failed\n"
       "  E_OUTOFMEMORY: Ran out of memory.\n"},
      {"Direct3D object", D3D_OK, D3D_OK, 8, "GetDirect3D", 1, E_FAIL, 0,
       "IMovieSurfaceAllocator::InitializeDevice() GetDirect3D() failed\n"
       "  E_OUTOFMEMORY: Ran out of memory.\n"},
      {"swap chain", D3D_OK, D3D_OK, 8, "GetSwapChain", 1, E_FAIL, 0,
       "IMovieImagePresenter::PresentImage() GetSwapChain() failed\n"
       "  E_OUTOFMEMORY: Ran out of memory.\n"},
      {"present parameters", D3D_OK, D3D_OK, 8, "GetPresentParameters", 1, E_FAIL, 0,
       "IMovieImagePresenter::PresentImage() GetPresentParameters() failed\n"
       "  E_OUTOFMEMORY: Ran out of memory.\n"},
  };
  ASSERT_TRUE(open());
  for (const AllocationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Initialization is allowed only once, so each case needs the allocator put back to its
    // starting state.
    gMovieSurfaceAllocator.resetForTests();
    // Assigning keeps the object's address, so a pointer to notify stays valid, while its device,
    // answers and call count start afresh.
    notify = ScriptedNotify();
    notify.setDeviceResult = c.setDevice;
    notify.helperResult = c.helper;
    gMovieSurfaceAllocator.AdviseNotify(&notify);
    script->results.clear();
    if (c.deviceCall) {
      // Results are used up one per call, in order. To make the second call fail the queue holds
      // one D3D_OK and then E_OUTOFMEMORY; for the first call it holds only the failure.
      auto& results = script->results[c.deviceCall];
      for (int i = 1; i < c.deviceCallFailing; ++i) results.push_back(D3D_OK);
      results.push_back(E_OUTOFMEMORY);
    }
    VMR9AllocationInfo info = allocation(c.flags);
    uint32_t buffers = 2;
    log->clear();
    EXPECT_EQ(gMovieSurfaceAllocator.InitializeDevice(0, &info, &buffers), c.expected);
    EXPECT_NE(log->all().find(c.log), std::string::npos) << log->all();
    EXPECT_EQ(gMovieSurfaceAllocator.getSurfaceCount(), c.surfaces);
  }
  // Keeps results that no call used up from reaching the device calls made while the fixture is
  // torn down.
  script->results.clear();
}

TEST_F(MoviePresenterTest, PresentImageNeedsStartPresentingAndReportsAFailedFirstFrame) {
  ASSERT_TRUE(open());
  gMovieSurfaceAllocator.AdviseNotify(&notify);
  VMR9AllocationInfo info = allocation();
  uint32_t buffers = 1;
  ASSERT_EQ(gMovieSurfaceAllocator.InitializeDevice(0, &info, &buffers), D3D_OK);
  Direct3DSurface* surface = nullptr;
  ASSERT_EQ(gMovieSurfaceAllocator.GetSurface(0, 0, 0, &surface), D3D_OK);
  VMR9PresentationInfo frame;
  frame.lpSurf = surface;
  gMovieImagePresenter.setScaleVideo(true);

  log->clear();
  // A frame that arrives too early is only logged: the call still returns D3D_OK.
  EXPECT_EQ(gMovieImagePresenter.PresentImage(0, &frame), D3D_OK);
  EXPECT_EQ(log->all(), "IMovieImagePresenter::PresentImage() Call StartPresenting first\n");

  const std::pair<const char*, const char*> failures[] = {
      {"GetSwapChain", "IMovieImagePresenter::PresentImage() GetSwapChain() failed\n"},
      {"GetPresentParameters", "IMovieImagePresenter::PresentImage() GetPresentParameters() failed\n"},
      {"GetDesc", "IMovieImagePresenter::PresentImage() GetDesc() failed\n"},
  };
  for (const auto& [call, text] : failures) {
    SCOPED_TRACE(call);
    ASSERT_EQ(gMovieImagePresenter.StartPresenting(0), D3D_OK);
    // A single failure, used up by the next such call, so the calls after it succeed again.
    script->results[call] = {D3DERR_INVALIDCALL};
    log->clear();
    EXPECT_EQ(gMovieImagePresenter.PresentImage(0, &frame), E_FAIL);
    EXPECT_EQ(log->all(), std::string(text) + "  D3DERR_INVALIDCALL: Invalid call.\n");
  }
  // The first frame that can be read is shown; a copy that fails is
  // logged and the frame still presented.
  script->journal.clear();
  script->results["StretchRect"] = {D3DERR_INVALIDCALL};
  log->clear();
  // No new StartPresenting is needed: the frame that failed last left the presenter started, and
  // this one is treated as the first, which the scaling message shows.
  EXPECT_EQ(gMovieImagePresenter.PresentImage(0, &frame), D3D_OK);
  EXPECT_EQ(log->all(), "Video is scaled by factor 3, rendering video (16x16) into (64x48)\n"
                        "StretchRect() failed:   D3DERR_INVALIDCALL: Invalid call.\n");
  // The journal was cleared above, so this counts the presents of this one frame.
  EXPECT_EQ(script->linesStartingWith("Present").size(), 1u);
  const TRect& target = gMovieImagePresenter.getTargetRect();
  // Three times 16 is 48, leaving (64 - 48) / 2 = 8 columns at each side: 8 to 56 across and 0 to
  // 48 down, with right and bottom exclusive.
  EXPECT_EQ(std::vector<int>({target.left, target.top, target.right, target.bottom}), std::vector<int>({8, 0, 56, 48}));
  EXPECT_FLOAT_EQ(gMovieImagePresenter.getScale(), 3.0f);
  EXPECT_EQ(gMovieImagePresenter.StopPresenting(0), D3D_OK);
  surface->Release();
  gMovieSurfaceAllocator.TerminateDevice(0);
}

TEST_F(MoviePresenterTest, ObjectsStillHoldingSurfacesReportTheLeakWhenDestroyed) {
  ASSERT_TRUE(open());
  // Raw storage lets the test run the destructor by hand at a chosen point; a plain local object
  // would be destroyed a second time at the end of its scope.
  alignas(IMovieSurfaceAllocator) unsigned char storage[sizeof(IMovieSurfaceAllocator)];
  auto* allocator = new (storage) IMovieSurfaceAllocator();
  allocator->AdviseNotify(&notify);
  VMR9AllocationInfo info = allocation();
  uint32_t buffers = 1;
  ASSERT_EQ(allocator->InitializeDevice(0, &info, &buffers), D3D_OK);
  Direct3DSurface* surface = nullptr;
  ASSERT_EQ(allocator->GetSurface(0, 0, 0, &surface), D3D_OK);
  log->clear();
  // The destructor reports the surfaces but does not release them, so the test has to do so
  // afterwards.
  allocator->~IMovieSurfaceAllocator();
  EXPECT_EQ(log->all(), "~IMovieSurfaceAllocator() Memory-leak: Unreleased surfaces\n");
  // The test's reference and the one the allocator kept.
  surface->Release();
  surface->Release();

  alignas(IMovieImagePresenter) unsigned char presenterStorage[sizeof(IMovieImagePresenter)];
  auto* presenter = new (presenterStorage) IMovieImagePresenter();
  ASSERT_EQ(presenter->StartPresenting(0), D3D_OK);
  // Fetched while the presenter still exists, because its reference must be released once the
  // destructor has only reported it.
  Direct3DSurface* backBuffer = presenter->getBackBuffer();
  log->clear();
  presenter->~IMovieImagePresenter();
  EXPECT_EQ(log->all(), "~IMovieImagePresenter() Memory-leak: Back-buffer still referenced\n");
  backBuffer->Release();

  log->clear();
  {
    IMovieImagePresenter stopped;
    stopped.StartPresenting(0);
    stopped.StopPresenting(0);
  }
  {
    IMovieSurfaceAllocator released;
    released.AdviseNotify(&notify);
    ASSERT_EQ(released.InitializeDevice(0, &info, &buffers), D3D_OK);
    released.TerminateDevice(0);
    // InitializeDevice writes to the log too; clearing it just before the scope closes leaves only
    // what the destructor says, which after TerminateDevice must be nothing.
    log->clear();
  }
  EXPECT_EQ(log->all(), "");
}

}  // namespace
