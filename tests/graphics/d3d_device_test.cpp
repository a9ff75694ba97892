// The Direct3D device on the layer's memory backend: every call it makes is
// journaled, results are scripted, and the log shows what the device said.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "player/graphics/graphics_d3d.h"
#include "player/graphics/sprite.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/null_window.h"
#include "tests/graphics/d3d_test_support.h"
#include "tests/support/log_capture.h"

using namespace platform;

namespace {

// The capabilities alone decide the first attempt: a point size limit above 1 together with
// D3DFVFCAPS_PSIZE gives hardware processing, and a limit of exactly 1.0 or a missing flag gives
// software. When the hardware attempt fails, a software device is made, yet the log still says
// "vp=hw", because that line reports the choice and not the outcome.
TEST_F(D3DRecordingTest, TheCapsChooseTheVertexProcessing) {
  struct Case {
    float maxPointSize;
    uint32_t fvfCaps;
    bool hardwareFails;
    std::vector<std::string> creations;
    const char* choice;
  };
  const std::string hw = "CreateDevice(MULTITHREADED|HARDWARE_VERTEXPROCESSING)";
  const std::string sw = "CreateDevice(MULTITHREADED|SOFTWARE_VERTEXPROCESSING)";
  const Case cases[] = {
      {64.0f, D3DFVFCAPS_PSIZE, false, {hw}, "  vp=hw\n"},
      {1.0f, D3DFVFCAPS_PSIZE, false, {sw}, "  vp=sw\n"},
      {64.0f, 0, false, {sw}, "  vp=sw\n"},
      {64.0f, D3DFVFCAPS_PSIZE, true, {hw, sw}, "  vp=hw\n"},
  };
  for (const Case& c : cases) {
    restart();
    script->caps = {c.fvfCaps, c.maxPointSize};
    // A list of results is used up one per call. With a single failure in it the first
    // CreateDevice fails and the second succeeds, which is why this case expects both creations
    // and still opens.
    if (c.hardwareFails) script->results["CreateDevice"] = {D3DERR_NOTAVAILABLE};
    ASSERT_TRUE(open()) << c.choice;
    EXPECT_EQ(script->linesStartingWith("CreateDevice"), c.creations) << c.maxPointSize;
    // Equal first and last positions rule out a second occurrence, but they are also equal when
    // the text is absent (both npos), so the contains() check that follows is needed too.
    EXPECT_EQ(log->all().find(c.choice), log->all().rfind(c.choice)) << "logged once";
    EXPECT_TRUE(log->contains(c.choice));
    EXPECT_EQ(log->contains("  ERROR: CreateDevice failed\n  D3DERR_NOTAVAILABLE: "), c.hardwareFails);
    EXPECT_TRUE(log->contains("  Device created\n"));
  }
}

TEST_F(D3DRecordingTest, FullscreenFallsBackToTheFirstFormatThatPasses) {
  // Both 32-bit formats are refused, so the search has to go on to R5G6B5, whose 5 + 6 + 5 bits
  // give the 16 checked below.
  script->rejectedFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
  ASSERT_TRUE(open(true));
  EXPECT_EQ(device->getBackBufferFormat(), D3DFMT_R5G6B5);
  EXPECT_EQ(device->getBitsPerPixel(), 16);
  EXPECT_TRUE(log->contains("  CheckDeviceFormat(D3DFMT_A8R8G8B8) failed\n  D3DERR_NOTAVAILABLE: "));
  EXPECT_TRUE(log->contains("  CheckDeviceFormat(D3DFMT_X8R8G8B8) failed\n"));
  EXPECT_FALSE(log->contains("CheckDeviceFormat(D3DFMT_R5G6B5) failed"));
  EXPECT_TRUE(log->contains("  sformat = D3DFMT_R5G6B5\n"));

  restart();
  // With all five candidates refused nothing is left to try, so opening has to fail.
  script->rejectedFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
  EXPECT_FALSE(open(true));
  // The literals join into one string, so the lines must be adjacent in the log: the error first,
  // then the cleanup, then the final verdict.
  EXPECT_TRUE(log->contains("  ERROR: Could not find a usable supported device-format\nTGraphicsD3D::cleanup()\n"
                            "  Device not created\n"));
}

TEST_F(D3DRecordingTest, SetUpFailuresCleanUpAndSaySo) {
  struct Case {
    // The first two flags say whether Direct3D 9 and its creation function can be found, as the
    // first two cases show. The null pointer is the place of the script, filled in for each case
    // in the loop.
    Direct3DProvider provider;
    const char* call;  // scripted to fail, or null
    const char* line;
  };
  const Case cases[] = {
      {{false, true, nullptr, true}, nullptr, "  ERROR: Direct3D 9 is not available\n"},
      {{true, false, nullptr, true}, nullptr, "  ERROR: Function \"Direct3DCreate9\" is not available\n"},
      {{true, true, nullptr, true}, "GetAdapterDisplayMode",
       "  ERROR: GetAdapterDisplayMode() failed\n  D3DERR_INVALIDCALL: Invalid call.\n"},
      {{true, true, nullptr, true}, "GetDeviceCaps", "  ERROR: GetDeviceCaps() failed\n"},
      {{true, true, nullptr, true}, "GetRenderTarget", "  GetRenderTarget failed\n"},
  };
  for (const Case& c : cases) {
    restart();
    // The table is const and was built before restart(), so a copy is made to receive the script
    // that is current now.
    Direct3DProvider provider = c.provider;
    provider.script = script;
    setDirect3DProvider(provider);
    // The first two cases fail through the provider's flags and have no call to script.
    if (c.call) script->results[c.call] = {D3DERR_INVALIDCALL};
    EXPECT_FALSE(open()) << c.line;
    EXPECT_TRUE(log->contains(std::string(c.line))) << log->all();
    EXPECT_TRUE(log->contains("  Device not created\n")) << c.line;
    // GetRenderTarget is a call on the device itself, so in the last case a device had already
    // been made. Its pointer must be null again all the same.
    EXPECT_EQ(device->getDirect3DDevice(), nullptr);
  }
}

// Each size is a whole number of vertices in the format named beside it. XYZRHW|DIFFUSE|TEX1 takes
// 16 + 4 + 8 = 28 bytes, so 112 bytes hold the four corners of one quad. The points (20 bytes),
// the blended quads (36) and the lines (16) each come to 24832 vertices, the plain quads (24) to
// 37248. The index buffer holds 24576 indices of two bytes. A change to a vertex layout or a
// capacity has to be repeated here.
TEST_F(D3DRecordingTest, TheDynamicBuffersHaveTheirSizesFormatsAndPool) {
  ASSERT_TRUE(open());
  const std::vector<std::string> expected = {
      "CreateVertexBuffer(112, DYNAMIC|WRITEONLY, XYZRHW|DIFFUSE|TEX1, DEFAULT)",
      "CreateVertexBuffer(496640, DYNAMIC|WRITEONLY, XYZ|PSIZE|DIFFUSE, DEFAULT)",
      "CreateVertexBuffer(893952, DYNAMIC|WRITEONLY, XYZ|DIFFUSE|TEX1, DEFAULT)",
      "CreateVertexBuffer(893952, DYNAMIC|WRITEONLY, XYZ|DIFFUSE|SPECULAR|TEX2, DEFAULT)",
      "CreateIndexBuffer(49152, DYNAMIC|WRITEONLY, D3DFMT_INDEX16, DEFAULT)",
      "CreateVertexBuffer(397312, DYNAMIC|WRITEONLY, XYZ|DIFFUSE, DEFAULT)",
  };
  // The prefix "Create" matches the device and any resource made while opening, so an extra,
  // missing or reordered creation fails the comparison.
  EXPECT_EQ(script->linesStartingWith("Create"), [&] {
    std::vector<std::string> lines = {"CreateDevice(MULTITHREADED|HARDWARE_VERTEXPROCESSING)"};
    lines.insert(lines.end(), expected.begin(), expected.end());
    return lines;
  }());
  EXPECT_TRUE(log->contains("  (Re)Creating unmanaged resources\n  Vertex-buffer created\n"
                            "  Points vertex-buffer created\n  Quads vertex-buffer created\n"
                            "  Blended quads vertex-buffer created\n  Quads index-buffer created\n"
                            "  Lines vertex-buffer created\n"));
  EXPECT_TRUE(log->contains("  sformat = D3DFMT_X8R8G8B8\n"));
  // The presentation: windowed, copied, immediate, with a lockable back buffer.
  EXPECT_EQ(script->linesStartingWith("SetRenderState"),
            (std::vector<std::string>{"SetRenderState(LIGHTING, 0)", "SetRenderState(COLORVERTEX, 1)"}));
}

TEST_F(D3DRecordingTest, ALostDeviceSkipsFramesThenIsResetAndKeepsItsTextures) {
  ASSERT_TRUE(open());
  TImageHandle sprite = uploadSolid(8, 8, 0xFF336699u);
  // The address is kept to show later that the sprite still has the same texture object, and not a
  // new one with equal pixels.
  const auto* texture = firstTexture(sprite);
  ASSERT_TRUE(frame());
  // The loss shows itself when the next frame is presented, so the following beginScene() still
  // succeeds.
  device->getDirect3DDevice()->injectDeviceLoss();
  // Emptied here so that the positions looked up below belong to the recovery and not to the first
  // setup.
  script->journal.clear();

  // The frame that meets the loss is shown as lost; the line comes once.
  ASSERT_TRUE(device->beginScene());
  EXPECT_TRUE(device->endScene());
  EXPECT_TRUE(device->isLost());
  EXPECT_FALSE(device->beginScene()) << "the display is not given back yet";
  // Both endScene() and the refused beginScene() met the loss, but it is reported once.
  EXPECT_EQ(count(log->all(), "Direct3D: Device lost\n"), 1);

  // The next frame resets: buffers and the default target released first.
  ASSERT_TRUE(device->beginScene());
  EXPECT_FALSE(device->isLost());
  EXPECT_TRUE(log->contains("Direct3D: Trying to reset device\nTGraphicsD3D::initialize(640,480,fullscreen=0,...)\n"
                            "  firstInit=0, deviceLost=1\n"));
  // Resources in the default pool must be gone before Reset, or Direct3D refuses it. The joined
  // text therefore fixes the order: release, reset, create again.
  EXPECT_TRUE(log->contains("  Freeing all unmanaged resources:\n    Releasing vertex/index buffers\n"
                            "    Releasing AVI-surface\n    Releasing default render-target\n"
                            "    Releasing query\n  Resetting device\n  (Re)Creating unmanaged resources\n"));
  EXPECT_TRUE(log->contains("  Device restored\n"));
  const std::vector<std::string> calls = script->journal;
  // Gives the position of a line's first appearance, or the journal's length when it is absent, so
  // a missing line on the left of EXPECT_LT fails the check.
  const auto at = [&](const std::string& line) { return std::find(calls.begin(), calls.end(), line) - calls.begin(); };
  EXPECT_LT(at("TestCooperativeLevel"), at("Reset"));
  EXPECT_LT(at("Reset"), at("CreateVertexBuffer(112, DYNAMIC|WRITEONLY, XYZRHW|DIFFUSE|TEX1, DEFAULT)"));
  EXPECT_TRUE(device->drawSprite(sprite, TRect(0, 0, 7, 7), TRect(0, 0, 7, 7), 1.0f, nullptr));
  EXPECT_TRUE(device->endScene());
  EXPECT_EQ(firstTexture(sprite), texture);
  EXPECT_EQ(pixelOf(texture, 3, 3), 0xFF336699u) << "managed textures survive the reset";
  device->releaseSprite(sprite);
}

TEST_F(D3DRecordingTest, AfterAFailedResetNothingIsDrawnUntilALaterResetSucceeds) {
  // Whichever step of the reset fails, the device stays lost with its
  // textures, and each later call that checks it tries the reset again.
  const struct {
    const char* call;
    const char* line;
  } cases[] = {
      {"Reset", "  Reset failed\n  D3DERR_INVALIDCALL: Invalid call.\n"},
      {"GetAdapterDisplayMode", "  ERROR: GetAdapterDisplayMode() failed\n  D3DERR_INVALIDCALL: Invalid call.\n"},
      {"CreateVertexBuffer", "  (Re)Creating unmanaged resources\n  D3DERR_INVALIDCALL: Invalid call.\n"},
      {"CreateIndexBuffer", "  Blended quads vertex-buffer created\n  D3DERR_INVALIDCALL: Invalid call.\n"},
      {"GetRenderTarget", "  GetRenderTarget failed\n"},
      {"SetRenderTarget", "  ERROR: Could not set default render-target\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    restart();
    ASSERT_TRUE(open());
    TImageHandle sprite = uploadSolid(4, 4, 0xFF102030u);
    const auto* texture = firstTexture(sprite);
    device->getDirect3DDevice()->injectDeviceLoss();
    ASSERT_TRUE(frame());
    // This is the refusal while the display is still away. The failures are scripted after it so
    // that none is used up here.
    EXPECT_FALSE(device->beginScene());
    // Three failures for three attempts: the beginScene() below, then drawSprite(), then
    // makeSnapshot(). An attempt stops at its first failing call, so it takes one entry, and the
    // fourth attempt finds the list empty and succeeds.
    script->results[c.call] = {D3DERR_INVALIDCALL, D3DERR_INVALIDCALL, D3DERR_INVALIDCALL};
    EXPECT_FALSE(device->beginScene());
    EXPECT_TRUE(log->contains(c.line)) << log->all();
    EXPECT_TRUE(log->contains("  Device still lost\n"));
    // That line belongs to a failed first setup, which tears the device down. A failed reset keeps
    // the device, as the non-null pointer below confirms.
    EXPECT_FALSE(log->contains("  Device not created\n"));
    EXPECT_FALSE(log->contains("Quads vertex-buffer created\n  Device still lost"));
    EXPECT_TRUE(device->isLost());
    EXPECT_NE(device->getDirect3DDevice(), nullptr);
    EXPECT_FALSE(device->drawSprite(sprite, TRect(0, 0, 3, 3), TRect(0, 0, 3, 3), 1.0f, nullptr));
    device->makeSnapshot();
    EXPECT_TRUE(log->contains("ERROR: TGraphicsD3D::makeSnapshot() canceled. Device not ready.\n"));

    EXPECT_TRUE(script->results[c.call].empty()) << "each call tried the reset again";
    EXPECT_TRUE(device->beginScene()) << "the next frame resets again";
    EXPECT_TRUE(log->contains("  Device restored\n"));
    EXPECT_TRUE(device->drawSprite(sprite, TRect(0, 0, 3, 3), TRect(0, 0, 3, 3), 1.0f, nullptr));
    EXPECT_TRUE(device->endScene());
    EXPECT_EQ(firstTexture(sprite), texture);
    EXPECT_EQ(pixelOf(texture, 1, 1), 0xFF102030u) << "managed textures survive the failed reset";
    device->releaseSprite(sprite);
  }
}

TEST_F(D3DRecordingTest, PresentResultsDecideTheFrame) {
  ASSERT_TRUE(open());
  ASSERT_TRUE(device->beginScene());
  script->results["Present"] = {D3DERR_DRIVERINTERNALERROR};
  // EXPECT_EXIT runs the statement in a child process. The exit and the used-up result happen
  // there, so in this process the scene is still open and the scripted failure still waiting.
  EXPECT_EXIT(device->endScene(), ::testing::ExitedWithCode(1), "");
  // Without this the leftover driver error would end the test program itself at the next
  // endScene().
  script->results["Present"].clear();
  EXPECT_TRUE(device->endScene());
  script->results["Present"] = {D3DERR_INVALIDCALL};
  ASSERT_TRUE(device->beginScene());
  // An invalid call makes the frame fail but lets the program go on, unlike the driver error
  // above.
  EXPECT_FALSE(device->endScene());
  EXPECT_TRUE(log->contains("Direct3D: Invalid call to Present()\n"));
  script->results["Present"] = {D3DERR_DEVICELOST};
  ASSERT_TRUE(device->beginScene());
  // A loss counts as a finished frame: endScene() returns true and the state is found through
  // isLost().
  EXPECT_TRUE(device->endScene());
  EXPECT_TRUE(device->isLost());
  EXPECT_EQ(count(log->all(), "Direct3D: Device lost\n"), 1);

}

TEST_F(D3DRecordingTest, AGrabEndsTheSceneWithoutPresentingIt) {
  ASSERT_TRUE(open());
  ASSERT_TRUE(device->beginScene());
  script->journal.clear();
  TImageHandle grabbed = nullptr;
  ASSERT_TRUE(device->grabBackBuffer(grabbed));
  ASSERT_NE(grabbed, nullptr);
  EXPECT_EQ(script->linesStartingWith("EndScene").size(), 1u);
  EXPECT_TRUE(script->linesStartingWith("Present").empty());
  EXPECT_FALSE(device->isInScene());
  EXPECT_EQ(script->linesStartingWith("LockRect(back buffer"),
            (std::vector<std::string>{"LockRect(back buffer, 0, 0, 640, 480, READONLY)"}));
  // The cleared frame, opaque black, in shared pages.
  const auto* sprite = static_cast<const TTiledSprite*>(grabbed);
  // Tiles are at most 256 pixels on a side, so 640 splits into 256 + 256 + 128 and 480 into 256 +
  // 224, giving 3 x 2 tiles.
  EXPECT_EQ(sprite->tiles.size(), 6u);
  EXPECT_EQ(pixelOf(firstTexture(grabbed), 10, 10), 0xFF000000u);
  EXPECT_TRUE(device->beginScene()) << "the caller starts the next scene";
  EXPECT_TRUE(device->endScene());
  device->releaseSprite(grabbed);
}

TEST_F(D3DRecordingTest, SnapshotsCopyTheLastPresentedFrameAndAreBlackWhenTheDeviceIsNotReady) {
  ASSERT_TRUE(open());
  ASSERT_TRUE(frame());
  script->journal.clear();
  device->makeSnapshot();
  // The surface has the back buffer's size, whatever the desktop's, and is
  // read whole.
  EXPECT_EQ(script->linesStartingWith("CreateOffscreenPlainSurface"),
            (std::vector<std::string>{"CreateOffscreenPlainSurface(640, 480, D3DFMT_A8R8G8B8, SCRATCH)"}));
  EXPECT_EQ(script->linesStartingWith("LockRect"),
            (std::vector<std::string>{"LockRect(surface 640x480, 0, 0, 640, 480, NOSYSLOCK)"}));
  const TImageBuffer& shown = device->getSnapshotBuffer();
  ASSERT_NE(shown.pixels, nullptr);
  EXPECT_EQ(shown.width, 640);
  EXPECT_EQ(shown.stride, 640 * 4);
  // The last byte of the image: 479 * 2560 + 639 * 4 + 3 = 1228799, with 640 * 480 * 4 = 1228800
  // bytes in all. It is the alpha of the bottom right pixel, so the copy must have reached the
  // end.
  EXPECT_EQ(shown.bytes()[479 * shown.stride + 639 * 4 + 3], 0xFF) << "the presented frame is opaque";

  device->getDirect3DDevice()->injectDeviceLoss();
  // The frame is reported as shown although its presentation met the loss, so the snapshot below
  // is asked of a lost device.
  ASSERT_TRUE(frame());
  device->makeSnapshot();
  const TImageBuffer& blank = device->getSnapshotBuffer();
  ASSERT_NE(blank.pixels, nullptr);
  EXPECT_EQ(blank.width, 640);
  EXPECT_EQ(blank.height, 480);
  // Alpha is included in the test. That tells the blank picture, zero throughout, from the
  // presented black frame, whose alpha is 0xFF.
  bool allZero = true;
  for (int y = 0; y < blank.height; ++y)
    for (int x = 0; x < blank.width * 4; ++x) allZero = allZero && blank.bytes()[y * blank.stride + x] == 0;
  EXPECT_TRUE(allZero);
  TSprite sprite;
  device->getSnapshot(sprite);
  EXPECT_EQ(sprite.getImageBuffer().width, 640);
}

TEST_F(D3DRecordingTest, CleanupReleasesEachObjectOnceAndMayRunAgain) {
  ASSERT_TRUE(open());
  TImageHandle sprite = uploadSolid(300, 20, 0xFF000000u);
  // A scene is left open on purpose, so the cleanup has to cope with being called in the middle of
  // a frame.
  ASSERT_TRUE(device->beginScene());
  device->cleanup();
  // The pages went with the cleanup; the image record is the caller's.
  delete static_cast<TTiledSprite*>(sprite);
  EXPECT_TRUE(log->contains("TGraphicsD3D::cleanup()\n"));
  EXPECT_EQ(device->getDirect3DDevice(), nullptr);
  EXPECT_TRUE(gTexturePages.empty());
  // The second run finds no device and no pages and must do no harm.
  device->cleanup();
  // A device made again after the cleanup is a first initialisation.
  log->clear();
  ASSERT_TRUE(open());
  // The first open() wrote this same line, so the log is cleared beforehand to make the match come
  // from the second one.
  EXPECT_TRUE(log->contains("  firstInit=1, deviceLost=0\n"));
  EXPECT_TRUE(frame());
}

}  // namespace
