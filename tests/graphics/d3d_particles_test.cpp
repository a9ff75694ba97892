// Particle drawing on the Direct3D device: buffer locks, vertices, indices,
// states; on the memory backend, then in a real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "player/graphics/current_view.h"
#include "player/graphics/graphics_d3d.h"
#include "player/graphics/particle_system.h"
#include "player/graphics/sprite.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/display.h"
#include "player/platform/window.h"
#include "tests/graphics/d3d_test_support.h"
#include "tests/graphics/device_window.h"
#include "tests/graphics/image_files.h"

using namespace platform;

namespace {

// Particles in a system's vertex layout for the render kind.
struct Particles {
  int kind = 0;
  int floats = 5;
  std::vector<float> values;

  explicit Particles(int renderKind) : kind(renderKind) {
    // Every kind starts with the same five floats, x, y, z, size and colour; the rest is room for
    // the further values: none for points, 2 for quads, 3 for lines and 5 for blended quads.
    floats = kind == kParticlePoints ? 5 : kind == kParticleQuads ? 7 : kind == kParticleLines ? 8 : 10;
  }
  // A particle at (x, y, z) of the size and colour 0x00RRGGBB; `extra` are
  // the kind's further values (tiles, previous position, blend).
  Particles& add(float x, float y, float z, float size, uint32_t colour, std::vector<float> extra = {}) {
    values.insert(values.end(), {x, y, z, size, particle_vertex::floatOf(colour)});
    // Resizing pads missing further values with zeros and cuts surplus ones, so each particle
    // takes exactly `floats` entries and the count worked out in batch() stays right.
    extra.resize(static_cast<size_t>(floats - 5), 0.0f);
    values.insert(values.end(), extra.begin(), extra.end());
    return *this;
  }
  // Replaces the contents with `count` copies of the first particle; others added before are
  // dropped. At least one particle must have been added, since its floats are read unchecked. They
  // are copied out first because clear() would destroy them.
  Particles& repeat(int count) {
    const std::vector<float> one(values.begin(), values.begin() + floats);
    values.clear();
    for (int i = 0; i < count; ++i) values.insert(values.end(), one.begin(), one.end());
    return *this;
  }
  // The batch points into `values` and copies nothing: this object must outlive it, and a later
  // add() or repeat() may move the floats away from under it.
  TD3DParticleBatch batch(int materialMode = 1) const {
    TD3DParticleBatch b;
    // After add() and repeat(100) a point system holds 500 floats, and 500 / 5 gives 100 live
    // particles; an empty one gives 0.
    b.liveCount = static_cast<int>(values.size()) / floats;
    b.vertices = values.data();
    b.floatsPerVertex = floats;
    b.renderKind = kind;
    b.materialMode = materialMode;
    return b;
  }
};

// Every test starts inside an open scene with the camera at z = -3, so it can draw at once. What
// the device did is then read from the script: the journal holds its calls as text, in order, and
// `draws` the vertex and index data of each draw.
class D3DParticlesTest : public D3DRecordingTest {
 protected:
  void SetUp() override {
    D3DRecordingTest::SetUp();
    ASSERT_TRUE(open());
    ASSERT_TRUE(device->beginScene());
    device->setTransformMode(2, 0, 0, -3, 2.0f / 3.0f);
  }
  bool draw(const TD3DParticleBatch& batch, TImageHandle texture = nullptr) {
    float aspect = 1.0f;
    return device->drawParticleBatch(batch, texture, aspect);
  }
};

TEST_F(D3DParticlesTest, BuffersFillBehindEachOtherAndLargeSystemsAreDrawnInParts) {
  Particles hundred(kParticlePoints);
  hundred.add(0, 0, 0, 0.1f, 0xFF0000).repeat(100);
  Particles ten(kParticlePoints);
  ten.add(0, 0, 0, 0.1f, 0x00FF00).repeat(10);
  Particles many(kParticlePoints);
  many.add(0, 0, 0, 0.1f, 0x0000FF).repeat(30000);
  script->journal.clear();
  ASSERT_TRUE(draw(hundred.batch()));
  ASSERT_TRUE(draw(ten.batch()));
  // The position counts vertices, 100 + 10, whereas the offsets and sizes in the Lock lines below
  // are bytes.
  EXPECT_EQ(device->getPointPosition(), 110);
  ASSERT_TRUE(draw(many.batch()));
  ASSERT_TRUE(draw(ten.batch()));
  // A point vertex takes 20 bytes (position 12, size 4, colour 4), so 100 points lock 2000 bytes
  // and the next ten start at 2000. The 30000 points are split into 24832 (496640 bytes) and 5168
  // (103360 bytes), each part starting again at 0 with DISCARD. The last ten follow the second
  // part.
  EXPECT_EQ(script->linesStartingWith("Lock("),
            (std::vector<std::string>{"Lock(vertices XYZ|PSIZE|DIFFUSE, 0, 2000, NOOVERWRITE)",
                                      "Lock(vertices XYZ|PSIZE|DIFFUSE, 2000, 200, NOOVERWRITE)",
                                      "Lock(vertices XYZ|PSIZE|DIFFUSE, 0, 496640, DISCARD)",
                                      "Lock(vertices XYZ|PSIZE|DIFFUSE, 0, 103360, DISCARD)",
                                      "Lock(vertices XYZ|PSIZE|DIFFUSE, 103360, 200, NOOVERWRITE)"}));
  // The same places in vertices: the last draw starts at 103360 / 20 = 5168.
  EXPECT_EQ(script->linesStartingWith("DrawPrimitive("),
            (std::vector<std::string>{"DrawPrimitive(POINTLIST, 0, 100)", "DrawPrimitive(POINTLIST, 100, 10)",
                                      "DrawPrimitive(POINTLIST, 0, 24832)", "DrawPrimitive(POINTLIST, 0, 5168)",
                                      "DrawPrimitive(POINTLIST, 5168, 10)"}));
  // Points are sprites, scaled, and switched off again.
  EXPECT_EQ(script->linesStartingWith("SetRenderState(POINTSPRITEENABLE").front(),
            "SetRenderState(POINTSPRITEENABLE, 1)");
  EXPECT_EQ(script->linesStartingWith("SetRenderState(POINTSPRITEENABLE").back(),
            "SetRenderState(POINTSPRITEENABLE, 0)");
  // The very last call of a draw unbinds the vertex stream, so nothing may be recorded after it.
  EXPECT_EQ(script->journal.back(), "SetStreamSource(0, null, 0, 0)");
  // Written positions start on a multiple of four vertices.
  Particles three(kParticleLines);
  three.add(0, 0, 0, 0, 0xFFFFFF).repeat(3);
  ASSERT_TRUE(draw(three.batch()));
  ASSERT_TRUE(draw(three.batch()));
  // Three lines write six vertices, 0 to 5; the second draw starts at 8, the next multiple of
  // four, and not at 6.
  EXPECT_EQ(script->linesStartingWith("DrawPrimitive(LINELIST"),
            (std::vector<std::string>{"DrawPrimitive(LINELIST, 0, 3)", "DrawPrimitive(LINELIST, 8, 3)"}));
}

TEST_F(D3DParticlesTest, QuadsHaveCornersTilesAndTheIndexPattern) {
  Particles quads(kParticleQuads);
  // The two further values are the tile's column and row: {1, 0} is the right tile of the top row,
  // {0, 1} the left tile of the second row.
  quads.add(1.0f, 2.0f, 3.0f, 0.5f, 0x102030, {1, 0}).add(-1.0f, 0.0f, 4.0f, 0.25f, 0x405060, {0, 1});
  TD3DParticleBatch batch = quads.batch();
  batch.tilesX = 2;
  batch.tilesY = 2;
  script->draws.clear();
  script->journal.clear();
  float aspect = 2.0f;
  ASSERT_TRUE(device->drawParticleBatch(batch, nullptr, aspect));
  ASSERT_EQ(script->draws.size(), 1u);
  const RecordedDraw& drawn = script->draws[0];
  // Corners go lower left, lower right, upper left, upper right, and the two triangles share the
  // diagonal from 0 to 3. The second quad repeats the pattern with 4 added.
  EXPECT_EQ(drawn.indices, (std::vector<uint16_t>{0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6}));
  EXPECT_EQ(script->linesStartingWith("DrawIndexedPrimitive"),
            (std::vector<std::string>{"DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 8, 0, 4)"}));
  // Mirrors the 24 bytes the device writes per quad vertex; the size check below must hold before
  // the bytes are copied into it.
  struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
  };
  ASSERT_EQ(drawn.vertices.size(), 8 * sizeof(Vertex));
  std::vector<Vertex> v(8);
  std::memcpy(v.data(), drawn.vertices.data(), drawn.vertices.size());
  // Half height: the size over the tile aspect.
  const float expected[4][4] = {{0.5f, 1.75f, 0.5f, 0.5f}, {1.5f, 1.75f, 1.0f, 0.5f}, {0.5f, 2.25f, 0.5f, 0.0f},
                                {1.5f, 2.25f, 1.0f, 0.0f}};
  // Only the first quad is checked corner by corner. Its x runs over 1 ± 0.5 and its y over 2 ±
  // 0.5 / 2; column 1 of 2 gives u from 0.5 to 1, row 0 gives v from 0 to 0.5, with the larger v
  // at the lower edge.
  for (int c = 0; c < 4; ++c) {
    EXPECT_FLOAT_EQ(v[c].x, expected[c][0]) << c;
    EXPECT_FLOAT_EQ(v[c].y, expected[c][1]) << c;
    EXPECT_FLOAT_EQ(v[c].u, expected[c][2]) << c;
    EXPECT_FLOAT_EQ(v[c].v, expected[c][3]) << c;
    EXPECT_EQ(v[c].z, 3.0f);
    EXPECT_EQ(v[c].colour, 0xFF102030u);
  }
  EXPECT_FLOAT_EQ(v[4].v, 1.0f) << "the second particle's tile row 1";
  // The next quads follow behind, in the vertex and in the index buffer.
  ASSERT_TRUE(device->drawParticleBatch(batch, nullptr, aspect));
  // The base vertex moves to 8 and the first index to 12, behind the 8 vertices and 12 indices of
  // the first draw.
  EXPECT_EQ(script->linesStartingWith("DrawIndexedPrimitive").back(),
            "DrawIndexedPrimitive(TRIANGLELIST, 8, 0, 8, 12, 4)");
  EXPECT_EQ(device->getIndexPosition(), 24);
}

TEST_F(D3DParticlesTest, AlphaBlendedQuadsAreDrawnFarthestFirst) {
  Particles quads(kParticleQuads);
  quads.add(0, 0, 1.0f, 0.1f, 0x000001).add(0, 0, 3.0f, 0.1f, 0x000002).add(0, 0, 2.0f, 0.1f, 0x000003);
  // A particle here is 7 floats long, so depths 1, 3 and 2 lie at offsets 0, 7 and 14; nearest
  // first that reads 0, 14, 7. The device has to walk the list backwards.
  const int ascending[3] = {0, 14, 7};  // float offsets by depth
  TD3DParticleBatch batch = quads.batch(0);
  batch.sortedOffsets = ascending;
  script->draws.clear();
  ASSERT_TRUE(draw(batch));
  const RecordedDraw& drawn = script->draws.at(0);
  std::vector<float> depths;
  for (int k = 0; k < 3; ++k) {
    float z = 0;
    // Each quad is 4 vertices of 24 bytes, and z follows x and y, 8 bytes in: quad 1 has its first
    // z at byte 104.
    std::memcpy(&z, drawn.vertices.data() + k * 4 * 24 + 8, 4);
    depths.push_back(z);
  }
  EXPECT_EQ(depths, (std::vector<float>{3.0f, 2.0f, 1.0f}));
}

TEST_F(D3DParticlesTest, LinesBindTheirBufferAndFormatAndEachModeItsBlend) {
  Particles lines(kParticleLines);
  lines.add(0, 0, 0, 0, 0xFFFFFF, {1, 1, 1});
  script->journal.clear();
  ASSERT_TRUE(draw(lines.batch()));
  const std::vector<std::string>& calls = script->journal;
  // Gives the index of the first matching call, or the journal's size when there is none. A
  // missing state call therefore fails the "before the draw" checks below, but a missing draw
  // would let them pass, which is why it is asserted first.
  const auto at = [&](const std::string& line) { return std::find(calls.begin(), calls.end(), line) - calls.begin(); };
  const auto lineDraw = at("DrawPrimitive(LINELIST, 0, 1)");
  ASSERT_LT(lineDraw, static_cast<long>(calls.size()));
  EXPECT_LT(at("SetStreamSource(0, vertices XYZ|DIFFUSE, 0, 16)"), lineDraw);
  EXPECT_LT(at("SetFVF(XYZ|DIFFUSE)"), lineDraw);
  EXPECT_LT(at("SetTextureStageState(0, COLOROP, 1)"), lineDraw) << "lines are never textured";

  TImageHandle blended = uploadSolid(8, 8, 0x80FFFFFFu, true);
  TImageHandle opaque = uploadSolid(8, 8, 0xFFFFFFFFu, false);
  struct Case {
    int mode;
    TImageHandle texture;
    std::vector<std::string> blend;
  };
  // Direct3D's blend factors: 1 is zero, 2 one, 5 source alpha, 6 inverse source alpha and 10
  // inverse destination colour. Mode 1 adds even with an alpha texture, while mode 0 blends by
  // alpha only with such a texture and otherwise overwrites what is there.
  const Case cases[] = {
      {1, blended, {"SetRenderState(SRCBLEND, 2)", "SetRenderState(DESTBLEND, 2)"}},
      {2, opaque, {"SetRenderState(SRCBLEND, 10)", "SetRenderState(DESTBLEND, 2)"}},
      {0, blended, {"SetRenderState(SRCBLEND, 5)", "SetRenderState(DESTBLEND, 6)"}},
      {0, opaque, {"SetRenderState(SRCBLEND, 2)", "SetRenderState(DESTBLEND, 1)"}},
      {0, nullptr, {"SetRenderState(SRCBLEND, 2)", "SetRenderState(DESTBLEND, 1)"}},
  };
  Particles blendedQuads(kParticleBlendedQuads);
  blendedQuads.add(0, 0, 0, 0.2f, 0xFFFFFF, {particle_vertex::floatOf(0x80808080u), 0, 0, 1, 0});
  for (const Case& c : cases) {
    // Clearing the journal for each case means every draw has to set its blend states itself, even
    // where the case before left the same ones.
    script->journal.clear();
    ASSERT_TRUE(draw(blendedQuads.batch(c.mode), c.texture)) << c.mode;
    EXPECT_EQ(script->linesStartingWith("SetRenderState(SRCBLEND").back(), c.blend[0]) << c.mode;
    EXPECT_EQ(script->linesStartingWith("SetRenderState(DESTBLEND").back(), c.blend[1]) << c.mode;
    // Blended quads take the texture on both stages when there is one.
    EXPECT_EQ(script->linesStartingWith("SetTextureStageState(1, COLOROP, 25)").size(), c.texture ? 1u : 0u);
  }
  device->releaseSprite(blended);
  device->releaseSprite(opaque);
}

TEST_F(D3DParticlesTest, AfterAFailedResetParticlesAreNotDrawn) {
  Particles points(kParticlePoints);
  points.add(0, 0, 0, 0.1f, 0xFFFFFF);
  // SetUp() left a scene open; it is closed before the loss is injected.
  ASSERT_TRUE(device->endScene());
  device->getDirect3DDevice()->injectDeviceLoss();
  ASSERT_TRUE(frame());
  script->results["Reset"] = {D3DERR_INVALIDCALL};
  EXPECT_FALSE(device->beginScene());
  // A second try is refused as well: the failed reset leaves the device lost.
  EXPECT_FALSE(device->beginScene());
  EXPECT_TRUE(device->isLost());
  script->journal.clear();
  EXPECT_FALSE(draw(points.batch()));
  EXPECT_TRUE(script->linesStartingWith("Lock").empty());
  Particles none(kParticlePoints);
  // An empty batch succeeds even while the device is lost, unlike the batch with one point above.
  EXPECT_TRUE(draw(none.batch())) << "nothing to draw is no failure";
}

// The Direct3D device drawing each kind of particle in a window: the camera
// at z = -3 looks at particles at the origin.
class D3DParticlePixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::startVideo()) {
      // Where the variable is set, a missing display counts as a failure, so these tests cannot
      // silently drop out of a run that is meant to have one.
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    device = std::make_unique<TGraphicsD3D>();
    gGraphicsDevice = device.get();
    gCurrentView = wholeWindowView(64, 48);
    ASSERT_TRUE(openDeviceWindow(*device, 64, 48, 64, 48, window));
  }
  // GoogleTest calls this even after SetUp() skipped the test; without a display, `device` and
  // `window` are still null here.
  void TearDown() override {
    closeDeviceWindow(device, window);
    platform::stopVideo();
  }
  // Draws all batches in one scene, in the order given, and returns the window's pixels row by
  // row, pixel (x, y) at y * 64 + x. The checks are EXPECT because GoogleTest's fatal ones cannot
  // be used in a function that returns a value.
  std::vector<uint32_t> drawn(const std::vector<std::pair<TD3DParticleBatch, TImageHandle>>& batches) {
    EXPECT_TRUE(device->beginScene());
    device->setTransformMode(2, 0, 0, -3, 2.0f / 3.0f);
    for (const auto& [batch, texture] : batches) {
      float aspect = 1.0f;
      EXPECT_TRUE(device->drawParticleBatch(batch, texture, aspect));
    }
    EXPECT_TRUE(device->endScene());
    return shownPixels(*device, 64, 48);
  }
  std::unique_ptr<TGraphicsD3D> device;
  platform::WindowHandle window = nullptr;
};

TEST_F(D3DParticlePixelsTest, EachKindDrawsWhereTheCameraSeesIt) {
  Particles point(kParticlePoints);
  point.add(0, 0, 0, 0.3f, 0x4080C0);
  Particles quad(kParticleQuads);
  quad.add(0, 0, 0, 1.0f, 0x4080C0);
  Particles line(kParticleLines);
  // The further values are the line's other end, so it runs from x = -1 to x = 1 through the
  // middle of the view.
  line.add(-1, 0, 0, 0, 0x4080C0, {1, 0, 0});
  Particles blended(kParticleBlendedQuads);
  blended.add(0, 0, 0, 1.0f, 0x4080C0);
  const std::pair<const char*, Particles*> kinds[] = {
      {"points", &point}, {"quads", &quad}, {"lines", &line}, {"blended quads", &blended}};
  for (const auto& [name, particles] : kinds) {
    // Mode 1 adds to the black background, so a single particle shows exactly its own colour.
    const std::vector<uint32_t> frame = drawn({{particles->batch(1), nullptr}});
    // A quad of size 1 at depth 3 spans 12 pixels each way; a point of 0.3
    // is 14 pixels wide; the line crosses the middle row.
    int lit = 0;
    // Looks down column 32 over rows 20 to 27, since a thin line may land on either side of the
    // middle; the exact centre pixel is only required of the other kinds.
    for (int y = 20; y < 28; ++y) lit += frame[y * 64 + 32] == 0x4080C0u ? 1 : 0;
    EXPECT_GT(lit, 0) << name;
    EXPECT_EQ(frame[2 * 64 + 2], 0u) << name << ": the corner stays black";
    if (particles != &line) {
      EXPECT_EQ(frame[24 * 64 + 32], 0x4080C0u) << name;
      // Column 50 is 18 pixels right of the centre, beyond the quad's 12 and the point's 7.
      EXPECT_EQ(frame[24 * 64 + 50], 0u) << name << " is only so wide";
    }
  }
  // Additive: two quads over each other add up.
  const std::vector<uint32_t> twice = drawn({{quad.batch(1), nullptr}, {quad.batch(1), nullptr}});
  // Each channel is doubled and stops at FF: 40 becomes 80, 80 would be 100 and C0 would be 180.
  EXPECT_EQ(twice[24 * 64 + 32], 0x80FFFFu);
}

}  // namespace
