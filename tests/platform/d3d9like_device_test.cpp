// The Direct3D-like layer's own rules, on its memory backend: locks, loss
// and reset, reference counts, names.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "player/platform/d3d9like/d3d9like.h"
#include "player/platform/null_window.h"

using namespace platform;

namespace {

MessageResult quietProcedure(WindowHandle, uint32_t, WParam, LParam) { return 0; }

// Gives each test its own script, a 64 by 32 null window and a device made through the library
// lookup. The script is shared with the provider, so a test can read the calls and draws the
// backend recorded.
class D3D9LikeDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script = std::make_shared<Direct3DScript>();
    script->journaling = true;
    setDirect3DProvider({true, true, script, true});
    window = NullWindow::create({quietProcedure, false}, {"d3d", 0, 0, 64, 32, WindowStyle::Overlapped});
    Direct3DLibrary* library = loadDirect3DLibrary("d3d9");
    ASSERT_NE(library, nullptr);
    direct3D = findDirect3DFunction(library, "Direct3DCreate9")(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    parameters.Windowed = true;
    parameters.hDeviceWindow = window;
    parameters.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_MULTITHREADED, &parameters, &device),
              D3D_OK);
  }
  // Runs even when an ASSERT in SetUp stopped it half way, hence the null checks. The device goes
  // before the Direct3D object and the window it was created with, and its count reaches 0 only if
  // the test released what it created.
  void TearDown() override {
    if (device) {
      EXPECT_EQ(device->Release(), 0u) << "every object of the test was released";
    }
    if (direct3D) direct3D->Release();
    destroyWindow(window);
    resetDirect3DProvider();
  }

  std::shared_ptr<Direct3DScript> script;
  WindowHandle window = nullptr;
  Direct3D9* direct3D = nullptr;
  Direct3DDevice* device = nullptr;
  // Kept after creation because the reset test passes the same parameters to Reset.
  D3DPRESENT_PARAMETERS parameters;
};

TEST_F(D3D9LikeDeviceTest, AWindowedBackBufferTakesTheClientSize) {
  EXPECT_EQ(device->backBufferWidth(), 64);
  EXPECT_EQ(device->backBufferHeight(), 32);
  // With neither a window nor a size there is nothing to take the back buffer's size from.
  D3DPRESENT_PARAMETERS noWindow;
  noWindow.Windowed = true;
  Direct3DDevice* other = nullptr;
  EXPECT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &noWindow, &other), D3DERR_INVALIDCALL);
  EXPECT_EQ(other, nullptr);
}

TEST_F(D3D9LikeDeviceTest, BufferLocksFollowTheRules) {
  Direct3DVertexBuffer* dynamic = nullptr;
  Direct3DVertexBuffer* fixed = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(400, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_DIFFUSE,
                                       D3DPOOL_DEFAULT, &dynamic),
            D3D_OK);
  ASSERT_EQ(device->CreateVertexBuffer(400, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &fixed), D3D_OK);
  struct Case {
    Direct3DVertexBuffer* buffer;
    uint32_t offset;
    uint32_t size;
    uint32_t flags;
    HResult result;
  };
  // Both buffers hold 400 bytes: 384 + 16 ends exactly at the end, 384 + 17 is one byte over, and
  // offset 401 fails even with size 0, which stands for the whole buffer. DISCARD needs a dynamic
  // buffer and does not go together with NOOVERWRITE.
  const Case cases[] = {
      {dynamic, 0, 0, D3DLOCK_DISCARD, D3D_OK},          {dynamic, 384, 16, D3DLOCK_NOOVERWRITE, D3D_OK},
      {dynamic, 384, 17, D3DLOCK_NOOVERWRITE, D3DERR_INVALIDCALL},
      {dynamic, 401, 0, 0, D3DERR_INVALIDCALL},          {dynamic, 0, 16, D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE, D3DERR_INVALIDCALL},
      {fixed, 0, 16, D3DLOCK_DISCARD, D3DERR_INVALIDCALL}, {fixed, 16, 16, 0, D3D_OK},
  };
  for (const Case& c : cases) {
    void* data = nullptr;
    EXPECT_EQ(c.buffer->Lock(c.offset, c.size, &data, c.flags), c.result) << c.offset << " " << c.size;
    // A refused lock leaves the buffer unlocked, so there is nothing to undo, and the next case
    // can lock it.
    if (c.result != D3D_OK) continue;
    EXPECT_EQ(static_cast<uint8_t*>(data), c.buffer->bytes() + c.offset);
    void* again = nullptr;
    EXPECT_EQ(c.buffer->Lock(0, 4, &again, 0), D3DERR_INVALIDCALL) << "locked twice";
    EXPECT_EQ(c.buffer->Unlock(), D3D_OK);
  }
  EXPECT_EQ(dynamic->Unlock(), D3DERR_INVALIDCALL) << "not locked";
  // The first entry belongs to the first case; the journal names the buffer by its vertex format,
  // then gives offset, size and flags.
  EXPECT_EQ(script->linesStartingWith("Lock(")[0], "Lock(vertices XYZ|DIFFUSE, 0, 0, DISCARD)");
  dynamic->Release();
  fixed->Release();
}

TEST_F(D3D9LikeDeviceTest, TextureLocksAreLevelZeroInsideTheTexture) {
  Direct3DTexture* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(16, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
  D3DLOCKED_RECT locked;
  const D3DRECT inside{4, 2, 8, 6};
  // The right edge, 17, is one past the texture's width of 16.
  const D3DRECT outside{12, 0, 17, 4};
  EXPECT_EQ(texture->LockRect(1, &locked, &inside, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
  ASSERT_EQ(texture->LockRect(0, &locked, &inside, 0), D3D_OK);
  EXPECT_EQ(locked.Pitch, 64);
  // A row is 16 pixels of 4 bytes, so the pitch is 64, and the rectangle's corner at x 4, y 2 lies
  // 2 * 64 + 4 * 4 = 144 bytes in.
  EXPECT_EQ(static_cast<const uint8_t*>(locked.pBits), texture->pixels() + 2 * 64 + 4 * 4);
  EXPECT_EQ(texture->LockRect(0, &locked, &inside, 0), D3DERR_INVALIDCALL) << "locked twice";
  EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
  EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
  Direct3DTexture* other = nullptr;
  EXPECT_EQ(device->CreateTexture(16, 8, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &other), D3DERR_INVALIDCALL);
  texture->Release();
}

TEST_F(D3D9LikeDeviceTest, ALostDeviceIsResetOnlyWithoutDefaultPoolObjects) {
  Direct3DVertexBuffer* buffer = nullptr;
  Direct3DTexture* texture = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, D3DFVF_XYZ, D3DPOOL_DEFAULT, &buffer), D3D_OK);
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
  // The whole texture: 4 rows of 4 pixels of 4 bytes.
  std::memset(locked.pBits, 0x5A, 64);
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  // Set away from its default of 1, so that the reset visibly restores it.
  ASSERT_EQ(device->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);

  ASSERT_EQ(device->BeginScene(), D3D_OK);
  device->injectDeviceLoss();
  EXPECT_EQ(device->BeginScene(), D3D_OK) << "the scene that met the loss ended with it";
  Direct3DVertexBuffer* unused = nullptr;
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &unused, 12), D3DERR_INVALIDCALL) << "no format set";
  ASSERT_EQ(device->EndScene(), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  // The order matters: the first query after the loss reports the device as lost, and the next one
  // reports that it can be reset.
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // Emptied so that the exact comparison below sees only what Reset writes.
  script->journal.clear();
  // The default-pool buffer blocks the reset and is named in the journal; the managed texture,
  // also alive, is not. Releasing the buffer is all it takes for the same call to succeed.
  EXPECT_EQ(device->Reset(&parameters), D3DERR_INVALIDCALL);
  EXPECT_EQ(script->journal, (std::vector<std::string>{"Reset", "  still alive: vertices XYZ"}));
  buffer->Release();
  EXPECT_EQ(device->Reset(&parameters), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device->state().renderStates[D3DRS_LIGHTING], 1u) << "states are back to their defaults";
  EXPECT_EQ(texture->pixels()[17], 0x5A) << "managed textures keep their pixels";
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  texture->Release();
}

TEST_F(D3D9LikeDeviceTest, DrawsCheckTheirSourcesAndIndices) {
  Direct3DVertexBuffer* buffer = nullptr;
  Direct3DIndexBuffer* indices = nullptr;
  const uint32_t fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
  ASSERT_EQ(device->CreateVertexBuffer(16 * 8, D3DUSAGE_DYNAMIC, fvf, D3DPOOL_DEFAULT, &buffer), D3D_OK);
  ASSERT_EQ(device->CreateIndexBuffer(12, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices), D3D_OK);
  void* data = nullptr;
  ASSERT_EQ(indices->Lock(0, 12, &data, 0), D3D_OK);
  // Two triangles sharing corners 0 and 3; the highest index, 3, decides the limits tested below.
  const uint16_t pattern[6] = {0, 1, 3, 0, 3, 2};
  std::memcpy(data, pattern, sizeof pattern);
  ASSERT_EQ(indices->Unlock(), D3D_OK);
  ASSERT_EQ(device->SetFVF(fvf), D3D_OK);
  ASSERT_EQ(device->SetStreamSource(0, buffer, 0, 16), D3D_OK);
  ASSERT_EQ(device->SetIndices(indices), D3D_OK);
  // Format, stream and indices are already bound, so the missing scene is the only reason to
  // refuse.
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "outside a scene";
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  script->draws.clear();
  // The buffer holds 8 vertices of 16 bytes. Two lines from vertex 4 use 4 to 7, the last ones;
  // from vertex 5 they would need vertex 8.
  EXPECT_EQ(device->DrawPrimitive(D3DPT_LINELIST, 4, 2), D3D_OK);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_LINELIST, 5, 2), D3DERR_INVALIDCALL) << "past the buffer's end";
  // The base vertex is added to each index: 4 + 3 = 7 is the last vertex, while 5 + 3 = 8 is
  // outside.
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 5, 0, 4, 0, 2), D3DERR_INVALIDCALL)
      << "index 3 from vertex 5 is past the end";
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 2), D3DERR_INVALIDCALL)
      << "index 3 outside the range the call names";
  ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3DERR_INVALIDCALL) << "a locked source";
  ASSERT_EQ(buffer->Unlock(), D3D_OK);
  // Only the two accepted draws are recorded. Each keeps the 4 vertices it used, not the buffer's
  // 8.
  ASSERT_EQ(script->draws.size(), 2u);
  EXPECT_EQ(script->draws[0].vertices.size(), 4u * 16);
  EXPECT_EQ(script->draws[1].indices, std::vector<uint16_t>(pattern, pattern + 6));
  EXPECT_EQ(script->draws[1].vertices.size(), 4u * 16);
  ASSERT_EQ(device->EndScene(), D3D_OK);
  // Released objects leave the device's bindings.
  buffer->Release();
  indices->Release();
  ASSERT_EQ(device->BeginScene(), D3D_OK);
  // The scene is open and the format still set, so the refusal comes from the vertex source that
  // is gone.
  EXPECT_EQ(device->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3DERR_INVALIDCALL);
  ASSERT_EQ(device->EndScene(), D3D_OK);
}

TEST_F(D3D9LikeDeviceTest, TheFrontBufferIsTheLastPresentedBackBuffer) {
  Direct3DSurface* surface = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &surface), D3D_OK);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00123456, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device->GetFrontBufferData(0, surface), D3D_OK);
  // Clear alone reaches only the back buffer; otherwise this byte would be 0x56.
  EXPECT_EQ(surface->pixels()[0], 0) << "nothing presented yet";
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // This second colour is never presented. Were the back buffer copied by mistake, byte 0 would
  // read 0xEF.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00ABCDEF, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device->GetFrontBufferData(0, surface), D3D_OK);
  // Pixels are stored blue first: of 0x00123456, byte 0 is blue, 0x56, and byte 2 is red, 0x12.
  EXPECT_EQ(surface->pixels()[0], 0x56);
  EXPECT_EQ(surface->pixels()[2], 0x12);
  Direct3DSurface* wrongSize = nullptr;
  // The target surface must match the front buffer, which here is 64 by 32.
  ASSERT_EQ(device->CreateOffscreenPlainSurface(1920, 1080, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &wrongSize), D3D_OK);
  EXPECT_EQ(device->GetFrontBufferData(0, wrongSize), D3DERR_INVALIDCALL);
  wrongSize->Release();
  surface->Release();
}

TEST(D3D9LikeNamesTest, ResultsAndFormatsHaveTheirNames) {
  EXPECT_STREQ(resultName(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
  EXPECT_STREQ(resultName(D3DERR_DEVICENOTRESET), "D3DERR_DEVICENOTRESET");
  EXPECT_STREQ(resultName(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
  EXPECT_STREQ(resultName(0x12345), "Unknown");
  EXPECT_STRNE(resultDescription(D3DERR_DRIVERINTERNALERROR), "");
  EXPECT_STREQ(formatName(D3DFMT_X8R8G8B8), "D3DFMT_X8R8G8B8");
  EXPECT_STREQ(formatName(D3DFMT_R5G6B5), "D3DFMT_R5G6B5");
  EXPECT_STREQ(formatName(77), "Unknown");
  // Sizes add up by part: XYZ 12 bytes, XYZRHW 16, point size and each colour 4, each texture
  // coordinate pair 8. So this one is 16 + 4 + 8 = 28, and the one with two pairs is 12 + 4 + 4 +
  // 16 = 36.
  EXPECT_EQ(vertexSize(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), 28);
  EXPECT_EQ(vertexSize(D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE), 20);
  EXPECT_EQ(vertexSize(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1), 24);
  EXPECT_EQ(vertexSize(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2), 36);
  EXPECT_EQ(vertexSize(D3DFVF_XYZ | D3DFVF_DIFFUSE), 16);
  EXPECT_EQ(vertexSize(D3DFVF_DIFFUSE), 0) << "no position";
}

}  // namespace
