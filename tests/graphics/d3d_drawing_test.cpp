// What the Direct3D device hands the layer for sprites and render states.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "player/graphics/graphics_d3d.h"
#include "player/graphics/texture_pages.h"
#include "tests/graphics/d3d_test_support.h"

using namespace platform;

namespace {

// Mirrors the bytes of XYZRHW|DIFFUSE|TEX1: four floats, a packed colour and two floats, 28 in
// all. The order and size of the fields must follow the device's vertex format, since recorded
// bytes are copied straight into it.
struct SpriteVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

// Recorded vertices are raw bytes, so they are copied into typed ones, and the count comes from
// the size: 112 / 28 = 4 for a sprite quad. Bytes that do not fill a whole vertex are dropped.
std::vector<SpriteVertex> verticesOf(const RecordedDraw& draw) {
  std::vector<SpriteVertex> vertices(draw.vertices.size() / sizeof(SpriteVertex));
  std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * sizeof(SpriteVertex));
  return vertices;
}

// Each test starts with an open device inside a scene, so it can draw at once. A sprite made
// without image() has to be added to images by the test, or it is not released.
class D3DDrawingTest : public D3DRecordingTest {
 protected:
  void SetUp() override {
    D3DRecordingTest::SetUp();
    ASSERT_TRUE(open());
    ASSERT_TRUE(device->beginScene());
  }
  void TearDown() override {
    // Sprites are released through the device, so this comes before the base class takes its turn.
    for (TImageHandle image : images) device->releaseSprite(image);
    D3DRecordingTest::TearDown();
  }
  TImageHandle image(int width, int height, bool alphaBlend = false) {
    images.push_back(uploadSolid(width, height, 0xFF808080u, alphaBlend));
    return images.back();
  }
  // The journal lines of one state application.
  std::vector<std::string> stateCalls(const TD3DRenderState& state) {
    // Earlier calls are dropped so that positions in the returned list count from the first call
    // of this one application. The list is a copy and stays as it is when the journal is cleared
    // again.
    script->journal.clear();
    device->applyRenderState(state);
    return script->journal;
  }
  std::vector<TImageHandle> images;
};

TEST_F(D3DDrawingTest, TheVertexColourPacksTintAndAlpha) {
  struct Case {
    float alpha;
    TColorWord tint;
    bool withTint;
    uint32_t colour;
  };
  // The tint has red in its low byte and the vertex colour has it in the third, so 0x00FF8040
  // becomes 0x4080FF. Alpha is scaled by 255 and cut off, 0.5 giving 127 or 0x7F. It is limited
  // first: 1.5 would give 382, which does not fit a byte, and comes out as 0xFF. Without a tint
  // the colour is white.
  const Case cases[] = {
      {0.5f, 0x00FF8040u, true, 0x7F4080FFu},
      {1.0f, 0, false, 0xFFFFFFFFu},
      {1.0f, 0x000000FFu, true, 0xFFFF0000u},
      {0.0f, 0x00FFFFFFu, true, 0x00FFFFFFu},
      {1.5f, 0x0000FF00u, true, 0xFF00FF00u},
  };
  TImageHandle picture = image(16, 16);
  for (const Case& c : cases) {
    script->draws.clear();
    ASSERT_TRUE(device->drawSprite(picture, TRect(0, 0, 15, 15), TRect(0, 0, 15, 15), c.alpha,
                                   c.withTint ? &c.tint : nullptr));
    ASSERT_EQ(script->draws.size(), 1u);
    for (const SpriteVertex& v : verticesOf(script->draws[0])) EXPECT_EQ(v.colour, c.colour) << c.alpha;
  }
}

TEST_F(D3DDrawingTest, SpritesAreQuadsMovedHalfAPixelWithPageCoordinatesInsideTheirGutter) {
  TImageHandle picture = image(100, 50);
  script->draws.clear();
  script->journal.clear();
  // Rectangles include their last pixel, so the target from 10 to 209 is 200 wide, twice the
  // source's 100. Its edges are 10 - 0.5 = 9.5 and 209 + 1 - 0.5 = 209.5. Direct3D 9 puts pixel
  // centres on whole coordinates, and the half pixel makes texels and pixels line up.
  ASSERT_TRUE(device->drawSprite(picture, TRect(0, 0, 99, 49), TRect(10, 10, 209, 109), 1.0f, nullptr));
  ASSERT_EQ(script->draws.size(), 1u);
  const RecordedDraw& draw = script->draws[0];
  EXPECT_EQ(draw.type, D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(draw.primitives, 2u);
  EXPECT_EQ(draw.fvf, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  EXPECT_EQ(draw.stride, 28u);
  const std::vector<SpriteVertex> v = verticesOf(draw);
  ASSERT_EQ(v.size(), 4u);
  // The picture starts inside its gutter, one texel into its page.
  const float expected[4][4] = {{9.5f, 9.5f, 1.0f / 256, 1.0f / 256},
                                {9.5f, 109.5f, 1.0f / 256, 51.0f / 256},
                                {209.5f, 9.5f, 101.0f / 256, 1.0f / 256},
                                {209.5f, 109.5f, 101.0f / 256, 51.0f / 256}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
    EXPECT_FLOAT_EQ(v[i].u, expected[i][2]) << i;
    EXPECT_FLOAT_EQ(v[i].v, expected[i][3]) << i;
    EXPECT_EQ(v[i].z, 0.0f);
    EXPECT_EQ(v[i].rhw, 1.0f);
  }
  EXPECT_EQ(script->linesStartingWith("DrawPrimitiveUP"),
            (std::vector<std::string>{"DrawPrimitiveUP(TRIANGLESTRIP, 2, 28)"}));
}

TEST_F(D3DDrawingTest, EachTileIsDrawnOnceAndItsTextureSetOnlyWhenItChanges) {
  TImageHandle wide = image(300, 20);  // two tiles, 256 and 44 wide, sharing one page
  script->journal.clear();
  script->draws.clear();
  ASSERT_TRUE(device->drawSprite(wide, TRect(0, 0, 299, 19), TRect(0, 0, 299, 19), 1.0f, nullptr));
  ASSERT_TRUE(device->drawSprite(wide, TRect(0, 0, 299, 19), TRect(0, 0, 299, 19), 1.0f, nullptr));
  // Two tiles in each of two draws.
  EXPECT_EQ(script->draws.size(), 4u);
  EXPECT_EQ(script->linesStartingWith("SetFVF").size(), 4u) << "once per tile, as the format is set per tile";
  // The page is set once: the cache holds it for the rest of the frame.
  EXPECT_EQ(script->linesStartingWith("SetTexture(").size(), 1u);
  const std::vector<SpriteVertex> first = verticesOf(script->draws[0]);
  const std::vector<SpriteVertex> second = verticesOf(script->draws[1]);
  // The first tile's right edge and the second's left edge are both 256 - 0.5, so the tiles meet
  // without a gap or an overlap.
  EXPECT_FLOAT_EQ(first[2].x, 255.5f);
  EXPECT_FLOAT_EQ(second[0].x, 255.5f);
  EXPECT_FLOAT_EQ(second[2].x, 299.5f);
  // Only the part inside the source is drawn.
  script->draws.clear();
  // The second tile begins at column 256, so a source from 260 to 299 lies wholly inside it and
  // the first tile is skipped.
  ASSERT_TRUE(device->drawSprite(wide, TRect(260, 0, 299, 19), TRect(0, 0, 39, 19), 1.0f, nullptr));
  EXPECT_EQ(script->draws.size(), 1u);
}

TEST_F(D3DDrawingTest, AColourKeyBecomesAlphaAtUploadAndSeeThroughTexelsTakeTheirNeighboursColours) {
  // Blue-first pixels: the key (255, 0, 255) with alpha 0 elsewhere too.
  const uint8_t bytes[4 * 4] = {255, 0, 255, 0, 10, 20, 30, 0, 255, 0, 255, 255, 255, 0, 254, 7};
  TImageBuffer buffer;
  buffer.width = 4;
  buffer.height = 1;
  buffer.bytesPerPixel = 4;
  buffer.stride = 16;
  buffer.redFirst = false;
  // The key is given as a position: the colour of the pixel at (0, 0) becomes see-through wherever
  // it occurs. Setting both to -1, as further down, means no key.
  buffer.keyX = 0;
  buffer.keyY = 0;
  buffer.pixels = const_cast<uint8_t*>(bytes);
  TImageHandle keyed = nullptr;
  ASSERT_TRUE(device->createSprite(keyed, buffer, false, false));
  images.push_back(keyed);
  EXPECT_EQ(static_cast<TTiledSprite*>(keyed)->alphaBlend, 1) << "keyed images are drawn blended";
  // In a shared page, inside a gutter that repeats the picture's edges; the
  // keyed texels are coloured like their visible neighbours.
  const Direct3DTexture* texture = firstTexture(keyed);
  // The picture is one row high, so rows 0 and 2 are the gutter above and below and must equal row
  // 1. Columns 0 and 5 are the gutter at the sides, which puts the four texels in columns 1 to 4.
  for (int y : {0, 1, 2}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(pixelOf(texture, 0, y), 0x00FF00FFu) << "no visible neighbour";
    EXPECT_EQ(pixelOf(texture, 1, y), 0x001E140Au);
    EXPECT_EQ(pixelOf(texture, 2, y), 0xFF1E140Au);
    // The third texel matches the key and turns clear despite its alpha of 255. Its neighbours are
    // (30, 20, 10) and (254, 0, 255), whose rounded means are 142, 10 and 133, or 8E0A85.
    EXPECT_EQ(pixelOf(texture, 3, y), 0x008E0A85u) << "the mean of its visible neighbours";
    // Red is 254 and not 255, so this texel misses the key by one and stays visible. Its alpha of
    // 7 is replaced by 255, since with a key the buffer's alpha is not used.
    EXPECT_EQ(pixelOf(texture, 4, y), 0xFFFE00FFu);
    EXPECT_EQ(pixelOf(texture, 5, y), 0xFFFE00FFu);
  }
  // Without a key the buffer's alpha is kept.  In pages of their own (as
  // particle textures have), the texels' own colours are kept too, for
  // additive particles.
  buffer.keyX = buffer.keyY = -1;
  TImageHandle plain = nullptr;
  ASSERT_TRUE(device->createSprite(plain, buffer, true, false));
  images.push_back(plain);
  const TSpriteTile& tile = *static_cast<TTiledSprite*>(plain)->tiles[0];
  EXPECT_EQ(pixelOf(firstTexture(plain), 0, 0), 0x00FF00FFu);
  EXPECT_EQ(pixelOf(firstTexture(plain), 1, 0), 0x00FF00FFu) << "its one visible neighbour's colour";
  EXPECT_EQ(pixelOf(firstTexture(plain), 3, 0), 0x07FE00FFu);
  EXPECT_EQ(device->particleTexture(tile, 0), firstTexture(plain));
  // Material mode 0 gets the texture whose clear texels were recoloured, while modes 1 and 2 get
  // another. Column 1 shows the difference: it keeps its own 1E140A, because additive blending can
  // add a texel's colour even where alpha is zero.
  for (int materialMode : {1, 2}) {
    const Direct3DTexture* own = device->particleTexture(tile, materialMode);
    ASSERT_NE(own, firstTexture(plain));
    EXPECT_EQ(pixelOf(own, 0, 0), 0x00FF00FFu);
    EXPECT_EQ(pixelOf(own, 1, 0), 0x001E140Au);
    EXPECT_EQ(pixelOf(own, 3, 0), 0x07FE00FFu);
  }
}

TEST_F(D3DDrawingTest, TheThreeStateConfigurations) {
  const std::vector<std::string> single = stateCalls(device->spriteState);
  EXPECT_EQ(std::vector<std::string>(single.begin() + 3, single.end()),
            (std::vector<std::string>{
                "SetSamplerState(0, MAGFILTER, 1)", "SetSamplerState(0, MINFILTER, 2)",
                "SetSamplerState(1, MAGFILTER, 1)", "SetSamplerState(1, MINFILTER, 2)",
                "SetTextureStageState(0, COLOROP, 4)", "SetTextureStageState(0, COLORARG2, 1)",
                "SetTextureStageState(0, ALPHAOP, 4)", "SetTextureStageState(0, ALPHAARG2, 1)",
                "SetSamplerState(0, ADDRESSU, 3)", "SetSamplerState(0, ADDRESSV, 3)",
                "SetTextureStageState(1, COLOROP, 1)", "SetRenderState(SRCBLEND, 5)", "SetRenderState(DESTBLEND, 6)"}));
  EXPECT_EQ(std::vector<std::string>(single.begin(), single.begin() + 3),
            (std::vector<std::string>{"SetRenderState(ALPHABLENDENABLE, 0)", "SetRenderState(CULLMODE, 1)",
                                      "SetRenderState(ZENABLE, 0)"}));

  // A copy, so the changes below leave the device's own particle state alone.
  TD3DRenderState blended = device->particleState;
  blended.textured = true;
  blended.twoStage = true;
  blended.filtered = false;
  blended.blendType = 2;
  const std::vector<std::string> two = stateCalls(blended);
  // The groups in order: 3 render states, 4 filters, 17 stage settings, 6 address modes, 1 call
  // that ends the stages and 2 blend factors, 33 in all. The indexes below rely on this, for
  // example 3 + 4 + 17 + 6 = 30 for the line that switches off stage 3.
  ASSERT_EQ(two.size(), 3u + 4u + 17u + 6u + 1u + 2u);
  EXPECT_EQ(two[3], "SetSamplerState(0, MAGFILTER, 1)") << "unfiltered: point sampling";
  EXPECT_EQ(two[4], "SetSamplerState(0, MINFILTER, 1)");
  EXPECT_EQ(two[11], "SetTextureStageState(1, COLOROP, 25)");
  EXPECT_EQ(two[12], "SetTextureStageState(1, COLORARG0, 4)");
  EXPECT_EQ(two[21], "SetTextureStageState(2, COLORARG2, 0)");
  EXPECT_EQ(two[29], "SetSamplerState(2, ADDRESSV, 3)");
  EXPECT_EQ(two[30], "SetTextureStageState(3, COLOROP, 1)");
  EXPECT_EQ(two[31], "SetRenderState(SRCBLEND, 2)");
  EXPECT_EQ(two[32], "SetRenderState(DESTBLEND, 2)");

  TD3DRenderState untextured = device->particleState;
  untextured.textured = false;
  untextured.blendType = 7;  // leaves the blend as it is
  untextured.cullMode = 5;   // and the cull mode
  // Untextured drawing needs no samplers, so stage 0 is switched off and nothing else is set up.
  // The unknown blend type and cull mode add no calls.
  EXPECT_EQ(stateCalls(untextured),
            (std::vector<std::string>{"SetRenderState(ALPHABLENDENABLE, 1)", "SetRenderState(ZENABLE, 0)",
                                      "SetTextureStageState(0, COLOROP, 1)"}));
}

TEST_F(D3DDrawingTest, BlendTypesAndFilters) {
  const std::pair<int, std::vector<std::string>> blends[] = {
      {0, {"SetRenderState(SRCBLEND, 2)", "SetRenderState(DESTBLEND, 1)"}},
      {1, {"SetRenderState(SRCBLEND, 5)", "SetRenderState(DESTBLEND, 6)"}},
      {2, {"SetRenderState(SRCBLEND, 2)", "SetRenderState(DESTBLEND, 2)"}},
      {3, {"SetRenderState(SRCBLEND, 10)", "SetRenderState(DESTBLEND, 2)"}},
  };
  TD3DRenderState state;
  for (const auto& [type, calls] : blends) {
    state.blendType = type;
    const std::vector<std::string> lines = stateCalls(state);
    // The blend factors are the last two calls of an application, whatever comes before them.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), calls) << type;
  }

  // The filters are taken at the frame's start; 2 samples linearly and says so.
  const std::pair<int, uint32_t> filters[] = {{0, D3DTEXF_LINEAR}, {1, D3DTEXF_POINT}, {2, D3DTEXF_LINEAR},
                                              {9, D3DTEXF_POINT}};
  for (const auto& [setting, filter] : filters) {
    // SetUp left a scene open. It has to be ended and a new one begun for the changed setting to
    // count.
    ASSERT_TRUE(device->endScene());
    device->setTextureFilters(setting, 1);
    ASSERT_TRUE(device->beginScene());
    log->clear();
    const std::vector<std::string> lines = stateCalls(device->spriteState);
    // Index 4 follows three render states and the MAGFILTER of stage 0. Settings 0 and 2 give
    // linear sampling, 1 gives point sampling, and the unknown 9 falls back to point sampling with
    // a message.
    EXPECT_EQ(lines[4], "SetSamplerState(0, MINFILTER, " + std::to_string(filter) + ")") << setting;
    EXPECT_EQ(count(log->all(), "Mip-maps and tri-linear interpolation are currently not supported by "
                                "Direct3D-interface.\n"),
              setting == 2 ? 1 : 0);
    EXPECT_EQ(count(log->all(), "Unexpected interpolation unsupported by Direct3D-interface.\n"), setting == 9 ? 1 : 0);
  }
}

TEST_F(D3DDrawingTest, FailedCallsAreLoggedWithTheirSourceText) {
  TImageHandle picture = image(8, 8);
  script->results["SetRenderState"] = {D3DERR_INVALIDCALL};
  script->results["DrawPrimitiveUP"] = {D3DERR_INVALIDCALL};
  // A failed render state or draw call is logged but does not fail the sprite.
  EXPECT_TRUE(device->drawSprite(picture, TRect(0, 0, 7, 7), TRect(0, 0, 7, 7), 1.0f, nullptr));
  // The message holds the failing expression as it is written in the device's source, so renaming
  // a variable there changes this text.
  EXPECT_TRUE(log->contains("lpDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, AlphaBlending) failed\n"
                            "  D3DERR_INVALIDCALL: Invalid call.\n"));
  EXPECT_TRUE(log->contains("  ERROR: DrawPrimitive failed\n"));
  script->results["SetFVF"] = {D3DERR_INVALIDCALL};
  // A failed SetFVF does fail the draw, unlike the two calls above.
  EXPECT_FALSE(device->drawSprite(picture, TRect(0, 0, 7, 7), TRect(0, 0, 7, 7), 1.0f, nullptr));
  EXPECT_TRUE(log->contains("  ERROR: SetFVF failed\n"));
  script->results["LockRect"] = {D3DERR_INVALIDCALL};
  image(8, 8);
  EXPECT_TRUE(log->contains("  ERROR: Could not lock sprite-part\n"));
  script->results["CreateTexture"] = {D3DERR_OUTOFVIDEOMEMORY};
  TImageHandle none = nullptr;
  TImageBuffer buffer;
  std::vector<uint8_t> bytes(64 * 4);
  buffer.width = buffer.height = 8;
  buffer.bytesPerPixel = 4;
  buffer.stride = 32;
  buffer.pixels = bytes.data();
  // The third argument asks for pages of the sprite's own, which forces a new texture. A shared
  // page might still have room from the pictures above, and then the scripted failure would not be
  // met.
  EXPECT_FALSE(device->createSprite(none, buffer, true, false));
  EXPECT_TRUE(log->contains("  ERROR: CreateTexture failed\n  D3DERR_OUTOFVIDEOMEMORY: "));
}

TEST_F(D3DDrawingTest, TheParticleCameraProjectsThroughScreenAndPerspective) {
  script->journal.clear();
  device->setTransformMode(2, 1.0f, 2.0f, -3.0f, 1.5f);
  // The repeat has equal arguments and must reach the device with no calls, so the list below
  // holds three transforms and not six.
  device->setTransformMode(2, 1.0f, 2.0f, -3.0f, 1.5f);
  EXPECT_EQ(script->linesStartingWith("SetTransform"),
            (std::vector<std::string>{"SetTransform(WORLD)", "SetTransform(VIEW)", "SetTransform(PROJECTION)"}));
  const DrawState& state = device->getDirect3DDevice()->state();
  // The view matrix moves the world against the camera: position (1, 2, -3) gives the translation
  // (-1, -2, 3), held in the fourth row as Direct3D multiplies row vectors.
  EXPECT_EQ(state.view.m[3][0], -1.0f);
  EXPECT_EQ(state.view.m[3][1], -2.0f);
  EXPECT_EQ(state.view.m[3][2], 3.0f);
  // S x O scales x by h / w and keeps y; P: n / c on x and y, 1 in m[2][3].
  const float n = 1.0f, f = 1000.0f, c = 1.5f;
  // With these numbers 0.75 * 1 / 1.5 = 0.5 on x and about 0.667 on y, which evens out the 4:3
  // screen. Depth 1 maps to 0 and depth 1000 to 1 after the division by w, which equals z because
  // m[2][3] is 1 and m[3][3] is 0.
  EXPECT_FLOAT_EQ(state.projection.m[0][0], 480.0f / 640.0f * n / c);
  EXPECT_FLOAT_EQ(state.projection.m[1][1], n / c);
  EXPECT_FLOAT_EQ(state.projection.m[2][2], f / (f - n));
  EXPECT_FLOAT_EQ(state.projection.m[2][3], 1.0f);
  EXPECT_FLOAT_EQ(state.projection.m[3][2], -n * f / (f - n));
  EXPECT_FLOAT_EQ(state.projection.m[3][3], 0.0f);
  device->setTransformMode(1);
  // A 1 here in place of the 0 above shows that the perspective projection was replaced when the
  // mode changed.
  EXPECT_EQ(device->getDirect3DDevice()->state().projection.m[3][3], 1.0f);
}

}  // namespace
