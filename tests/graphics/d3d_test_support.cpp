/*
 * Builds a fresh recording Direct3D setup for a test and takes it down again. restart() runs
 * stop() first, so a test can also call it midway; it then installs the provider, makes the window
 * and constructs the device, which open() initializes on that window. The remaining helpers upload
 * one-colour images and read back pixels and text for checks.
 */
#include "tests/graphics/d3d_test_support.h"

#include <cstring>

#include "player/graphics/sprite.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/null_window.h"
#include "tests/graphics/image_files.h"

using namespace platform;

namespace {
MessageResult quietProcedure(WindowHandle, uint32_t, WParam, LParam) { return 0; }
}  // namespace

void D3DRecordingTest::SetUp() { restart(); }

void D3DRecordingTest::TearDown() { stop(); }

void D3DRecordingTest::stop() {
  // Cleanup runs while the window still exists. The null checks let the first SetUp() pass through
  // here before anything has been made.
  if (device) device->cleanup();
  device.reset();
  resetGraphicsDevicesForTests();
  resetTexturePagesForTests();
  if (window) destroyWindow(window);
  window = nullptr;
  log.reset();
  resetDirect3DProvider();
}

void D3DRecordingTest::restart() {
  stop();
  script = std::make_shared<Direct3DScript>();
  script->journaling = true;
  Direct3DProvider provider;
  provider.script = script;
  provider.recording = true;
  setDirect3DProvider(provider);
  window = NullWindow::create({quietProcedure, false}, {"d3d", 0, 0, 640, 480, WindowStyle::Overlapped});
  device = std::make_unique<TGraphicsD3D>();
  gGraphicsDevice = device.get();
  log = std::make_unique<LogCapture>();
}

bool D3DRecordingTest::open(bool fullscreen) { return device->initialize(640, 480, fullscreen, window, window, nullptr); }

bool D3DRecordingTest::frame() { return device->beginScene() && device->endScene(); }

TImageHandle D3DRecordingTest::uploadSolid(int width, int height, uint32_t argb, bool alphaBlend) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < bytes.size(); i += 4) std::memcpy(&bytes[i], &argb, 4);
  TImageBuffer buffer;
  buffer.width = width;
  buffer.height = height;
  buffer.bytesPerPixel = 4;
  buffer.stride = width * 4;
  // On a little-endian machine 0xFF102030 lies in memory as 30 20 10 FF, so blue comes first.
  buffer.redFirst = false;
  buffer.pixels = bytes.data();
  TImageHandle handle = nullptr;
  EXPECT_TRUE(device->createSprite(handle, buffer, false, alphaBlend));
  return handle;
}

Direct3DTexture* D3DRecordingTest::firstTexture(TImageHandle sprite) {
  const auto* tiled = static_cast<const TTiledSprite*>(sprite);
  return static_cast<Direct3DTexture*>(gTexturePages[static_cast<size_t>(tiled->tiles[0]->pageIndex)]->texture);
}

uint32_t D3DRecordingTest::pixelOf(const Direct3DTexture* texture, int x, int y) {
  uint32_t pixel = 0;
  // Rows are taken as packed at 4 bytes a pixel: x 3, y 2 in a texture 64 wide starts at byte (2 *
  // 64 + 3) * 4 = 524.
  std::memcpy(&pixel, texture->pixels() + (static_cast<size_t>(y) * texture->width() + x) * 4, 4);
  return pixel;
}

int D3DRecordingTest::count(const std::string& text, const std::string& part) {
  int found = 0;
  // The search resumes past each match, so matches do not overlap: "aa" in "aaaa" counts 2. The
  // part must not be empty, as its length is the step.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
  return found;
}
