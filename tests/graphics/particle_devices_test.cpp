// One particle container drawn by the OpenGL device and by the Direct3D
// device in a real window of Xvfb's Mesa, from the default camera and from
// a moved one: the particles of every render kind land in the same places.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <memory>
#include <vector>

#include "player/graphics/current_view.h"
#include "player/graphics/graphics_d3d.h"
#include "player/graphics/graphics_opengl.h"
#include "player/graphics/particle_container.h"
#include "player/graphics/particle_settings.h"
#include "player/graphics/sprite.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/clock.h"
#include "player/platform/display.h"
#include "player/platform/window.h"
#include "tests/graphics/d3d_test_support.h"
#include "tests/graphics/device_window.h"
#include "tests/graphics/image_files.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 96;

// The seed of every system's random numbers.
uint32_t fixedClock() { return 91; }

struct Camera {
  const char* name;
  float offsetX, offsetY, cameraZ, zoom;
};

// A few particles flying up and apart from (x, -0.6), additive, untextured,
// in one colour (stored red lowest).
TParticleSettings fountain(int renderKind, float x, int colour) {
  TParticleSettings p;
  p.renderKind = renderKind;
  p.materialMode = 1;
  p.x = x;
  p.y = -0.6f;
  p.phiX = p.phiY = 70;
  p.maxParticles = 5;
  p.minVelocity = 0.08f;
  p.maxVelocity = 0.16f;
  p.minSize = 0.05f;
  p.maxSize = 0.12f;
  p.minLife = p.maxLife = 1000;
  p.minColor = p.maxColor = colour;
  p.forceBlend = 1.0f;
  return p;
}

// Points red, quads green, lines blue, blended quads green and blue, so
// that each channel shows its kinds.
std::vector<TParticleSettings> everyKind() {
  return {fountain(kParticlePoints, -1.8f, 0x0000FF), fountain(kParticleQuads, -0.6f, 0x00FF00),
          fountain(kParticleLines, 0.6f, 0xFF0000), fountain(kParticleBlendedQuads, 1.8f, 0xFFFF00)};
}

// Where one colour channel of a frame is lit.
struct Lit {
  std::vector<bool> mask;
  int count = 0;
  double centreX = 0, centreY = 0;
  int left = kWidth, top = kHeight, right = -1, bottom = -1;

  Lit(const std::vector<uint32_t>& frame, int shift) : mask(frame.size()) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (((frame[static_cast<size_t>(y * kWidth + x)] >> shift) & 0xFF) == 0) continue;
        mask[static_cast<size_t>(y * kWidth + x)] = true;
        ++count;
        centreX += x;
        centreY += y;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    if (count > 0) {
      centreX /= count;
      centreY /= count;
    }
  }
  bool near(int x, int y) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int u = x + dx;
        const int v = y + dy;
        if (u >= 0 && v >= 0 && u < kWidth && v < kHeight && mask[static_cast<size_t>(v * kWidth + u)]) return true;
      }
    return false;
  }
  // Lit pixels with no lit pixel of `other` next to them.
  int strays(const Lit& other) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) n += mask[static_cast<size_t>(y * kWidth + x)] && !other.near(x, y) ? 1 : 0;
    return n;
  }
};

class ParticleDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::startVideo()) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    platform::setClockSource(fixedClock);
  }
  void TearDown() override {
    platform::setClockSource(nullptr);
    platform::stopVideo();
  }

  // The frame on the screen after the container of these systems (every
  // kind unless given) was drawn over black from the camera, 0xRRGGBB, top
  // row first.  Systems with a texture load it as a game's do, after the
  // device's texture filters are set.
  static std::vector<uint32_t> render(bool direct3D, const Camera& camera,
                                      const std::vector<TParticleSettings>& systems = everyKind(),
                                      int magnificationFilter = kFilterNearest) {
    std::unique_ptr<TGraphics> device;
    if (direct3D)
      device = std::make_unique<TGraphicsD3D>();
    else
      device = std::make_unique<TGraphicsOpenGL>();
    gGraphicsDevice = device.get();
    gCurrentView = wholeWindowView(kWidth, kHeight);
    device->setTextureFilters(kFilterLinear, magnificationFilter);
    std::vector<uint32_t> pixels;
    platform::WindowHandle window = nullptr;
    if (openDeviceWindow(*device, kWidth, kHeight, kWidth, kHeight, window)) {
      TParticleContainer effect;
      for (const TParticleSettings& settings : systems) {
        auto system = std::make_unique<TParticleSystem>();
        system->load(settings, 0);
        auto sprite = std::make_unique<TSprite>();
        sprite->setDedicatedTexture(true);
        if (!settings.texture.empty()) {
          EXPECT_TRUE(sprite->load(settings.texture.c_str()));
        }
        effect.append(std::move(system), std::move(sprite));
      }
      for (int i = 0; i < 4; ++i) effect.step();
      for (size_t i = 0; i < systems.size(); ++i)
        EXPECT_EQ(effect.getSystems()[i]->getLiveCount(), std::min(systems[i].maxParticles, 5));
      effect.setOffset(camera.offsetX, camera.offsetY);
      effect.setCamera(camera.cameraZ, camera.zoom);
      EXPECT_TRUE(device->beginScene());
      EXPECT_TRUE(device->drawParticles(effect));
      EXPECT_TRUE(device->endScene());
      pixels = shownPixels(*device, kWidth, kHeight);
    } else {
      ADD_FAILURE() << "no device window";
    }
    closeDeviceWindow(device, window);
    return pixels;
  }
};

TEST_F(ParticleDevicesTest, BothDevicesPutEveryKindInTheSamePlaceFromEachCamera) {
  const Camera cameras[] = {
      {"default camera", 0.0f, 0.0f, -3.0f, 2.0f / 3.0f},
      {"moved camera", 0.7f, -0.4f, -5.0f, 0.5f},
  };
  std::vector<double> quadCentres;
  for (const Camera& camera : cameras) {
    SCOPED_TRACE(camera.name);
    const std::vector<uint32_t> gl = render(false, camera);
    const std::vector<uint32_t> d3d = render(true, camera);
    ASSERT_EQ(gl.size(), static_cast<size_t>(kWidth * kHeight));
    ASSERT_EQ(d3d.size(), gl.size());
    const struct {
      const char* kinds;
      int shift;
      bool sameExtent;
    } channels[] = {
        // Points: the OpenGL device draws quads of the particle's size,
        // the Direct3D device sprites scaled by the view's height, so only
        // their places are compared.
        {"points (red)", 16, false},
        {"quads and blended quads (green)", 8, true},
        {"lines and blended quads (blue)", 0, true},
    };
    for (const auto& channel : channels) {
      SCOPED_TRACE(channel.kinds);
      const Lit onGl(gl, channel.shift);
      const Lit onD3d(d3d, channel.shift);
      EXPECT_GT(onGl.count, 8) << "drawn by OpenGL";
      EXPECT_GT(onD3d.count, 8) << "drawn by Direct3D";
      if (onGl.count <= 8 || onD3d.count <= 8) continue;
      // Direct3D centres its pixels half a pixel up and left of OpenGL's:
      // the same geometry lights pixels up to one further right and down.
      EXPECT_NEAR(onD3d.centreX - onGl.centreX, 0.5, 1.0);
      EXPECT_NEAR(onD3d.centreY - onGl.centreY, 0.5, 1.0);
      if (!channel.sameExtent) continue;
      EXPECT_NEAR(onGl.left, onD3d.left, 1);
      EXPECT_NEAR(onGl.right, onD3d.right, 1);
      EXPECT_NEAR(onGl.top, onD3d.top, 1);
      EXPECT_NEAR(onGl.bottom, onD3d.bottom, 1);
      EXPECT_NEAR(onGl.count, onD3d.count, 4 + onGl.count / 10);
      EXPECT_LE(onGl.strays(onD3d), 2) << "pixels lit only by OpenGL";
      EXPECT_LE(onD3d.strays(onGl), 2) << "pixels lit only by Direct3D";
    }
    quadCentres.push_back(Lit(gl, 8).centreX);
  }
  // The moved camera moved the particles, or the comparison proves nothing.
  ASSERT_EQ(quadCentres.size(), 2u);
  EXPECT_GT(std::abs(quadCentres[0] - quadCentres[1]), 5.0);
}

// A spark: one still particle of a 16 x 16 picture, a red 4 x 4 square on
// see-through blue, magnified to 48 x 48 pixels.
TParticleSettings spark(int renderKind, int materialMode, const std::string& texture) {
  TParticleSettings p;
  p.texture = texture;
  p.renderKind = renderKind;
  p.materialMode = materialMode;
  p.maxParticles = 1;
  p.minVelocity = p.maxVelocity = 0.0f;
  p.minSize = p.maxSize = 1.0f;
  p.minLife = p.maxLife = 1000;
  p.minColor = p.maxColor = 0xFFFFFF;
  p.forceBlend = 1.0f;
  return p;
}

TEST_F(ParticleDevicesTest, SeeThroughTexelsAddTheirOwnColourOnBothDevices) {
  TempFolder folder;
  TPngPicture picture;
  picture.width = picture.height = 16;
  picture.colorType = 6;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool square = x >= 6 && x < 10 && y >= 6 && y < 10;
      picture.samples.insert(picture.samples.end(), square ? std::initializer_list<uint32_t>{255, 0, 0, 255}
                                                           : std::initializer_list<uint32_t>{0, 0, 255, 0});
    }
  const std::string texture = folder.file("spark.png");
  writePngFile(texture, picture);
  const Camera camera = {"default camera", 0.0f, 0.0f, -3.0f, 2.0f / 3.0f};

  // Added light, and light inverted by it: the see-through texels add
  // their blue, and the square its red, as far on both devices.
  for (int filter : {kFilterNearest, kFilterLinear}) {
    for (int materialMode : {1, 2}) {
      for (int renderKind : {kParticleQuads, kParticleBlendedQuads}) {
        SCOPED_TRACE(::testing::Message() << "filter " << filter << ", material mode " << materialMode
                                          << ", render kind " << renderKind);
        const std::vector<TParticleSettings> systems = {spark(renderKind, materialMode, texture)};
        const std::vector<uint32_t> gl = render(false, camera, systems, filter);
        const std::vector<uint32_t> d3d = render(true, camera, systems, filter);
        ASSERT_EQ(gl.size(), static_cast<size_t>(kWidth * kHeight));
        ASSERT_EQ(d3d.size(), gl.size());
        for (int shift : {16, 0}) {
          SCOPED_TRACE(shift == 16 ? "red" : "blue");
          const Lit onGl(gl, shift);
          const Lit onD3d(d3d, shift);
          EXPECT_GT(onD3d.count, 100);
          EXPECT_NEAR(onGl.left, onD3d.left, 1);
          EXPECT_NEAR(onGl.right, onD3d.right, 1);
          EXPECT_NEAR(onGl.top, onD3d.top, 1);
          EXPECT_NEAR(onGl.bottom, onD3d.bottom, 1);
          EXPECT_LE(onGl.strays(onD3d), 2) << "pixels lit only by OpenGL";
          EXPECT_LE(onD3d.strays(onGl), 2) << "pixels lit only by Direct3D";
        }
      }
    }
  }

  // Blended by their alpha, scaled sparks show no blue on either device: the
  // filter reads the square's colour next to it.
  for (bool direct3D : {false, true}) {
    SCOPED_TRACE(direct3D ? "Direct3D" : "OpenGL");
    const std::vector<uint32_t> shown = render(direct3D, camera, {spark(kParticleQuads, 0, texture)}, kFilterLinear);
    ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_GT(Lit(shown, 16).count, 100);
    EXPECT_EQ(Lit(shown, 0).count, 0);
  }
}

}  // namespace
