// Particles drawn by the OpenGL device on a real window of Xvfb's Mesa:
// where the camera puts them, each render kind, the blend of each material
// mode and the back-to-front order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "player/graphics/graphics_opengl.h"
#include "player/graphics/particle_container.h"
#include "player/graphics/particle_settings.h"
#include "player/platform/clock.h"
#include "player/platform/display.h"
#include "player/platform/gl.h"
#include "tests/game/gl_frame_fixture.h"
#include "tests/graphics/image_files.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace particle_vertex;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

uint32_t fixedClock() { return 4242; }

// One particle at (x, y) that stays there: no speed, no force, a long life.
TParticleSettings still(float x, float y, float size, int colour) {
  TParticleSettings p;
  p.x = x;
  p.y = y;
  p.phiX = p.phiY = 0;
  p.minVelocity = p.maxVelocity = 0.0f;
  p.minSize = p.maxSize = size;
  p.minColor = p.maxColor = colour;
  p.maxParticles = 1;
  p.minLife = p.maxLife = 1000;
  p.materialMode = 1;
  p.renderKind = kParticleQuads;
  return p;
}

struct Lit {
  int left = kWidth, top = kHeight, right = -1, bottom = -1;
  bool any() const { return right >= 0; }
};

class ParticleOpenGlTest : public GlFrameTest {
 protected:
  ParticleOpenGlTest() : GlFrameTest(kWidth, kHeight) {}
  void SetUp() override {
    platform::setClockSource(fixedClock);
    GlFrameTest::SetUp();
  }
  void TearDown() override {
    platform::setClockSource(nullptr);
    GlFrameTest::TearDown();
  }
  void releasePictures() override { containers.clear(); }

  TParticleContainer& container(const std::vector<TParticleSettings>& systems, const std::string& texture = "") {
    containers.push_back(std::make_unique<TParticleContainer>());
    for (const TParticleSettings& settings : systems) {
      auto system = std::make_unique<TParticleSystem>();
      system->load(settings, 0);
      auto sprite = std::make_unique<TSprite>();
      sprite->setDedicatedTexture(true);
      if (!texture.empty()) sprite->load(texture.c_str());
      containers.back()->append(std::move(system), std::move(sprite));
    }
    return *containers.back();
  }

  // The frame with the container drawn over black, 0xRRGGBB, top row first.
  std::vector<uint32_t> frameOf(const TParticleContainer& effect, bool expectDrawn = true) {
    device->beginScene();
    EXPECT_EQ(device->drawParticles(effect), expectDrawn);
    device->endScene();
    return shownFrame();
  }
  static uint32_t at(const std::vector<uint32_t>& frame, int x, int y) { return frame[y * kWidth + x]; }
  static Lit litArea(const std::vector<uint32_t>& frame) {
    Lit lit;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (at(frame, x, y) != 0) {
          lit.left = std::min(lit.left, x);
          lit.right = std::max(lit.right, x);
          lit.top = std::min(lit.top, y);
          lit.bottom = std::max(lit.bottom, y);
        }
    return lit;
  }
  std::string writeTiles() {
    // Two tiles across: red on the left, green on the right.
    TPngPicture plan;
    plan.width = 16;
    plan.height = 8;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        for (uint32_t sample : x < 8 ? std::vector<uint32_t>{255, 0, 0} : std::vector<uint32_t>{0, 255, 0})
          plan.samples.push_back(sample);
    const std::string path = folder.file("tiles.png");
    writePngFile(path, plan);
    return path;
  }

  TempFolder folder;
  std::vector<std::unique_ptr<TParticleContainer>> containers;
};

TEST_F(ParticleOpenGlTest, TheCameraPutsDepthZeroAQuarterOfTheHeightPerUnitAndFollowsItsOffset) {
  // A particle at (x, y, 0) of half size s covers 0.25 x height x s pixels
  // each way around (32 + 12 x, 24 - 12 y) from the default camera.
  struct Case {
    float x, y, size;
    float offsetX, offsetY, cameraZ, zoom;
    Lit lit;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.5f, 0, 0, -3.0f, 2.0f / 3.0f, {26, 18, 37, 29}},
      {1.0f, 1.0f, 0.25f, 0, 0, -3.0f, 2.0f / 3.0f, {41, 9, 46, 14}},
      {-2.0f, -0.5f, 0.25f, 0, 0, -3.0f, 2.0f / 3.0f, {5, 27, 10, 32}},
      // The camera moved right by one unit: the particle moves left.
      {0.0f, 0.0f, 0.25f, 1.0f, 0.0f, -3.0f, 2.0f / 3.0f, {17, 21, 22, 26}},
      // Twice as far away: half as large.
      {0.0f, 0.0f, 1.0f, 0, 0, -6.0f, 2.0f / 3.0f, {26, 18, 37, 29}},
      // Half the zoom: twice as large.
      {0.0f, 0.0f, 0.25f, 0, 0, -3.0f, 1.0f / 3.0f, {26, 18, 37, 29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "particle (" << c.x << ", " << c.y << ") camera (" << c.offsetX << ", "
                                    << c.offsetY << ", " << c.cameraZ << ") zoom " << c.zoom);
    TParticleContainer& effect = container({still(c.x, c.y, c.size, 0xFFFFFF)});
    effect.setOffset(c.offsetX, c.offsetY);
    effect.setCamera(c.cameraZ, c.zoom);
    const Lit lit = litArea(frameOf(effect));
    EXPECT_NEAR(lit.left, c.lit.left, 1);
    EXPECT_NEAR(lit.top, c.lit.top, 1);
    EXPECT_NEAR(lit.right, c.lit.right, 1);
    EXPECT_NEAR(lit.bottom, c.lit.bottom, 1);
  }
}

TEST_F(ParticleOpenGlTest, EveryRenderKindIsDrawnWithItsColourAndTwoSystemsBoth) {
  TParticleSettings points = still(-1.0f, 0.0f, 0.25f, 0x0000FF);  // red, stored red-lowest
  points.renderKind = kParticlePoints;
  TParticleSettings quads = still(1.0f, 0.0f, 0.25f, 0x00FF00);  // green
  TParticleSettings lines = still(0.0f, 1.2f, 0.1f, 0xFFFFFF);
  lines.renderKind = kParticleLines;
  // A line from where the particle was to where it is: it flies right.
  lines.minVelocity = lines.maxVelocity = 0.6f;
  lines.rotationZ = -90;
  lines.forceBlend = 1.0f;
  TParticleContainer& effect = container({points, quads, lines});
  effect.getSystems()[2]->step();
  const std::vector<uint32_t> frame = frameOf(effect);
  EXPECT_EQ(at(frame, 20, 24), 0xFF0000u);
  EXPECT_EQ(at(frame, 44, 24), 0x00FF00u);
  // The line runs from x 32 to 32 + 0.6 x 12 at y 24 - 1.2 x 12.
  int lineLength = 0;
  for (int x = 0; x < kWidth; ++x) lineLength += at(frame, x, 10) == 0xFFFFFFu || at(frame, x, 9) == 0xFFFFFFu;
  EXPECT_NEAR(lineLength, 7, 1);
  EXPECT_EQ(at(frame, 32, 24), 0u);
}

TEST_F(ParticleOpenGlTest, MaterialModesBlendAndModeZeroDrawsTheNearestLast) {
  // Two overlapping particles, the first a step nearer the camera.
  const auto pair = [](int materialMode) {
    TParticleSettings p = still(0.0f, 0.0f, 0.5f, 0x000000);
    p.maxColor = 0xFFFFFF;
    p.maxParticles = 2;
    p.materialMode = materialMode;
    p.rotationX = 90;  // emitted toward the camera
    p.minVelocity = p.maxVelocity = 0.5f;
    p.forceBlend = 1.0f;
    return p;
  };
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    TParticleContainer& effect = container({pair(mode)});
    TParticleSystem& system = *effect.getSystems()[0];
    system.step();
    ASSERT_EQ(system.getLiveCount(), 2);
    ASSERT_LT(system.getVertex(0)[kZ], system.getVertex(1)[kZ]);
    const uint32_t nearer = bitsOf(system.getVertex(0)[kColour]);
    const uint32_t farther = bitsOf(system.getVertex(1)[kColour]);
    const uint32_t shown = at(frameOf(effect), 32, 24);
    for (int shift : {16, 8, 0}) {
      const int a = static_cast<int>((nearer >> shift) & 0xFF);
      const int b = static_cast<int>((farther >> shift) & 0xFF);
      const int expected = mode == 0 ? a : mode == 1 ? std::min(a + b, 255) : a + (255 - a) * b / 255;
      EXPECT_NEAR(static_cast<int>((shown >> shift) & 0xFF), expected, 2) << "channel at bit " << shift;
    }
  }
}

TEST_F(ParticleOpenGlTest, TexturedQuadsShowTheirTileAndBlendedQuadsMixTowardTheNextTile) {
  const std::string tiles = writeTiles();
  TParticleSettings quads = still(-1.0f, 0.0f, 0.3f, 0xFFFFFF);
  quads.tilesX = 2;
  quads.materialMode = 0;
  TParticleSettings blended = still(1.0f, 0.0f, 0.3f, 0xFFFFFF);
  blended.renderKind = kParticleBlendedQuads;
  blended.tilesX = 2;
  blended.tilesCurve.assign(100, 0.5f);
  blended.materialMode = 0;
  TParticleContainer& effect = container({quads, blended}, tiles);
  ASSERT_TRUE(effect.getTexture(0)->hasImage());
  const bool multitexture = hasParticleMultitexture();
  const std::vector<uint32_t> frame = frameOf(effect, multitexture);
  // One tile is 8 x 8: the quads are square.
  EXPECT_FLOAT_EQ(effect.getSystems()[0]->getTileAspect(), 1.0f);
  const float column = effect.getSystems()[0]->getVertex(0)[kTileColumn];
  EXPECT_EQ(at(frame, 20, 24), column == 0.0f ? 0xFF0000u : 0x00FF00u);
  if (!multitexture) GTEST_SKIP() << "no multitexture: blended quads are not drawn";
  // Half way from the red tile to the green one, times the white vertex.
  const uint32_t mixed = at(frame, 44, 24);
  EXPECT_NEAR(static_cast<int>(mixed >> 16), 128, 3);
  EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 127, 3);
  EXPECT_EQ(mixed & 0xFF, 0u);
}

TEST_F(ParticleOpenGlTest, SpritesAfterParticlesDrawAsBefore) {
  TParticleSettings lines = still(0.0f, 0.0f, 0.1f, 0xFFFFFF);
  lines.renderKind = kParticleLines;
  lines.materialMode = 2;
  TParticleContainer& effect = container({lines});
  device->beginScene();
  device->drawParticles(effect);
  // Texturing, blending and the screen matrix are back for sprites.
  GLint matrixMode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
  EXPECT_EQ(matrixMode, GL_MODELVIEW);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  GLint source = 0, destination = 0;
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
  GLfloat modelview[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  EXPECT_EQ(modelview[5], -1.0f);
  EXPECT_EQ(modelview[12], -1.0f);
  device->endScene();
}

}  // namespace
