#include "player/graphics/graphics_opengl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "player/graphics/current_view.h"
#include "player/graphics/sprite.h"
#include "player/graphics/texture_pages.h"
#include "player/platform/clock.h"
#include "player/platform/display.h"
#include "player/platform/gl.h"
#include "player/platform/message_box.h"
#include "player/platform/message_queue.h"
#include "player/platform/window.h"
#include "tests/graphics/device_window.h"
#include "tests/graphics/image_files.h"
#include "tests/support/temp_folder.h"

namespace {

std::vector<std::string> gBoxes;
bool recordBox(const std::string& title, const std::string& text, platform::MessageBoxIcon icon) {
  gBoxes.push_back(title + "|" + text + "|" + std::to_string(static_cast<int>(icon)));
  return true;
}

constexpr int kGameWidth = 64;
constexpr int kGameHeight = 48;
constexpr TColorWord kRedAndBlue = 0x00FF00FFu;

// Whether two colours 0xRRGGBB differ by at most `tolerance` in every channel.
bool nearColour(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(difference) > tolerance) return false;
  }
  return true;
}

// What linear filtering shows of an opaque picture at (u, v), in picture
// pixels, when nothing but the picture's own pixels is read: 0xRRGGBB.
uint32_t filteredColour(const TImageBuffer& picture, double u, double v) {
  const double s = u - 0.5;
  const double t = v - 0.5;
  const int x0 = static_cast<int>(std::floor(s));
  const int y0 = static_cast<int>(std::floor(t));
  const double fx = s - x0;
  const double fy = t - y0;
  const auto texel = [&](int x, int y) {
    return argbAt(picture, std::clamp(x, 0, picture.width - 1), std::clamp(y, 0, picture.height - 1));
  };
  uint32_t colour = 0;
  for (int shift : {16, 8, 0}) {
    const auto channel = [&](int x, int y) { return static_cast<double>((texel(x, y) >> shift) & 0xFF); };
    const double value = (1 - fx) * (1 - fy) * channel(x0, y0) + fx * (1 - fy) * channel(x0 + 1, y0) +
                         (1 - fx) * fy * channel(x0, y0 + 1) + fx * fy * channel(x0 + 1, y0 + 1);
    colour |= static_cast<uint32_t>(std::lround(value)) << shift;
  }
  return colour;
}

// Pictures of the game's size, 0xRRGGBB, alike up to `tolerance` in every
// channel; the first few pixels that are not are named.
void expectNearPixels(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& expected, int tolerance) {
  ASSERT_EQ(shown.size(), expected.size());
  int wrong = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (!nearColour(shown[i], expected[i], tolerance) && ++wrong <= 5)
      ADD_FAILURE() << "pixel (" << i % kGameWidth << ", " << i / kGameWidth << "): " << std::hex << shown[i]
                    << " instead of " << expected[i];
  }
  EXPECT_EQ(wrong, 0);
}

// The OpenGL device, keeping every frame it shows while asked to.
class FrameKeepingOpenGl : public TGraphicsOpenGL {
 public:
  bool endScene() override {
    const bool shown = TGraphicsOpenGL::endScene();
    if (keepFrames) frames.push_back(snapshotPixels());
    return shown;
  }

  // The frame on the screen as a snapshot takes it, 0xRRGGBB, top row first.
  std::vector<uint32_t> snapshotPixels() {
    makeSnapshot();
    TSprite snapshot;
    getSnapshot(snapshot);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kGameHeight; ++y)
      for (int x = 0; x < kGameWidth; ++x) pixels.push_back(argbAt(snapshot.getImageBuffer(), x, y) & 0xFFFFFF);
    return pixels;
  }

  bool keepFrames = false;
  std::vector<std::vector<uint32_t>> frames;
};

// Every reading of the clock is 10 ms after the one before.
uint32_t gNow = 0;
uint32_t steppingClock() {
  const uint32_t now = gNow;
  gNow += 10;
  return now;
}

// The OpenGL device on a real window of Xvfb's Mesa.  Without a display the
// tests are skipped, unless QUELP_REQUIRE_DISPLAY says one must be there.
class OpenGlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::startVideo()) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    gBoxes.clear();
    platform::setMessageBoxHook(recordBox);
    device = std::make_unique<FrameKeepingOpenGl>();
    gGraphicsDevice = device.get();
    gCurrentView = wholeWindowView(kGameWidth, kGameHeight);
  }
  void TearDown() override {
    platform::setClockSource(nullptr);
    sprites.clear();
    if (device && block) device->releaseSprite(block);
    closeDeviceWindow(device, window);
    platform::setMessageBoxHook(nullptr);
    platform::stopVideo();
  }

  // A shown window of the given client size with the device on it.
  void open(int width, int height) {
    ASSERT_TRUE(openDeviceWindow(*device, kGameWidth, kGameHeight, width, height, window));
  }

  // A PNG in the scratch folder of the given colour type (2 RGB, 6 RGBA)
  // whose pixels are argb(x, y), 0xAARRGGBB.
  std::string writePng(const std::string& name, int width, int height, int colorType,
                       const std::function<uint32_t(int, int)>& argb) {
    TPngPicture plan;
    plan.width = width;
    plan.height = height;
    plan.colorType = colorType;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t pixel = argb(x, y);
        for (int shift : {16, 8, 0}) plan.samples.push_back((pixel >> shift) & 0xFF);
        if (colorType == 6) plan.samples.push_back(pixel >> 24);
      }
    }
    const std::string path = folder.file(name);
    writePngFile(path, plan);
    return path;
  }

  // A 20 x 10 picture whose four left columns are see-through.
  std::string writePicture() {
    return writePng("pattern.png", 20, 10, 6, [](int x, int y) {
      return (x < 4 ? 0u : 0xFF000000u) | (x * 12u + 3) << 16 | (y * 25u) << 8 | (x * y * 7u) % 256;
    });
  }

  TSprite& spriteAt(const std::string& path, int x, int y, const TPoint& transparent = TPoint(-3, -3)) {
    TNamedSprite description(path);
    description.getMotiv().setPosition(TPoint(x, y), 100);
    description.getMotiv().setTransparent(transparent);
    sprites.push_back(std::make_unique<TSprite>(description));
    return *sprites.back();
  }

  // The frame the scene must give: black, the picture as the software
  // device decoded it, once plain and once with green taken out by the
  // tint, and a rectangle of one colour.
  std::vector<uint32_t> expectedFrame(const TImageBuffer& picture) {
    std::vector<uint32_t> frame(kGameWidth * kGameHeight, 0);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const uint32_t argb = argbAt(picture, x, y);
        if ((argb >> 24) == 0) continue;
        frame[(6 + y) * kGameWidth + 5 + x] = argb & 0xFFFFFF;
        frame[(30 + y) * kGameWidth + 40 + x] = argb & 0xFF00FF;
      }
    }
    for (int y = 2; y <= 11; ++y)
      for (int x = 40; x <= 59; ++x) frame[y * kGameWidth + x] = kBlock;
    return frame;
  }

  // Begins a frame and draws the scene into it: the picture plain and
  // tinted, and the block.  Returns the frame that must come out.
  std::vector<uint32_t> beginTestScene() {
    const std::string path = writePicture();
    TSprite& plain = spriteAt(path, 5, 6);
    TSprite& tinted = spriteAt(path, 40, 30);
    block = uniformBlock();
    EXPECT_TRUE(device->beginScene());
    EXPECT_TRUE(plain.draw(1.0f, kNoTint));
    EXPECT_TRUE(tinted.draw(1.0f, kRedAndBlue));
    EXPECT_TRUE(device->drawSprite(block, TRect(0, 0, 3, 3), TRect(40, 2, 59, 11), 1.0f, &kNoTint));
    const TSprite* decoded = device->loadPicture(plain.getMotiv());
    if (!decoded) {
      ADD_FAILURE() << "the picture did not decode";
      return {};
    }
    return expectedFrame(decoded->getImageBuffer());
  }

  // Whether pixel (x, y) of the keyed picture has the key colour.
  static bool keyedOut(int x, int y) {
    return x < 3 || x >= 17 || y < 2 || y >= 10 || (x >= 8 && x < 12 && y >= 5 && y < 7);
  }

  // The 20 x 12 picture kShape with a frame and a hole in the key colour,
  // magenta, keyed by its pixel (0, 0), at (x, y) over the block covering
  // the whole game picture.
  void drawKeyedScene(int x, int y) {
    const std::string path =
        writePng("keyed.png", 20, 12, 2, [](int px, int py) { return keyedOut(px, py) ? 0xFF00FFu : kShape; });
    TSprite& sprite = spriteAt(path, x, y, TPoint(0, 0));
    block = uniformBlock();
    EXPECT_TRUE(device->drawSprite(block, TRect(0, 0, 3, 3), TRect(0, 0, kGameWidth - 1, kGameHeight - 1), 1.0f,
                                   &kNoTint));
    EXPECT_TRUE(sprite.draw(1.0f, kNoTint));
  }
  static constexpr uint32_t kShape = 0xC87800;
  static constexpr uint32_t kBlock = 0x3080C0;

  // A 4 x 4 image of one colour, kBlock.
  TImageHandle uniformBlock() {
    TMotiv motiv;
    motiv.setRect(TRect(0, 0, 3, 3));
    TImageBuffer buffer = device->createImageBuffer(motiv, false);
    EXPECT_EQ(buffer.stride, 12);
    for (int y = 0; y < 4; ++y) {
      uint8_t* p = TGraphics::getRowPointer(buffer, y);
      for (int x = 0; x < 4; ++x) p = TGraphics::putPixel(buffer, p, 0x30, 0x80, 0xC0, 255);
    }
    TImageHandle handle = nullptr;
    EXPECT_TRUE(device->createSprite(handle, buffer, false, false));
    freeImageBytes(buffer.pixels);
    return handle;
  }

  // The back buffer of a window of the given size (the game's size unless
  // told), 0xRRGGBB, top row first.
  std::vector<uint32_t> drawnPixels(int width = kGameWidth, int height = kGameHeight) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::vector<uint32_t> pixels;
    for (int y = height - 1; y >= 0; --y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        pixels.push_back(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
      }
    }
    return pixels;
  }

  std::vector<uint32_t> snapshotPixels() { return device->snapshotPixels(); }

  std::unique_ptr<FrameKeepingOpenGl> device;
  platform::WindowHandle window = nullptr;
  TImageHandle block = nullptr;  // the 4 x 4 image of one colour
  std::vector<std::unique_ptr<TSprite>> sprites;
  TempFolder folder;
};

}  // namespace

TEST_F(OpenGlDeviceTest, DrawnFrameMatchesTheDecodedPicturesPixelForPixel) {
  ASSERT_NO_FATAL_FAILURE(open(kGameWidth, kGameHeight));
  EXPECT_TRUE(gBoxes.empty());
  const std::vector<uint32_t> expected = beginTestScene();
  EXPECT_EQ(snapshotPixels(), expected);

  // The grab of the frame, drawn over the whole next frame, gives it back.
  TImageHandle grabbed = nullptr;
  ASSERT_TRUE(device->grabBackBuffer(grabbed));
  EXPECT_TRUE(device->endScene());
  ASSERT_TRUE(device->beginScene());
  EXPECT_EQ(drawnPixels(), std::vector<uint32_t>(kGameWidth * kGameHeight, 0));
  EXPECT_TRUE(device->drawSprite(grabbed, TRect(0, 0, 63, 47), TRect(0, 0, 63, 47), 1.0f, &kNoTint));
  EXPECT_EQ(drawnPixels(), expected);
  EXPECT_TRUE(device->endScene());
  device->releaseSprite(grabbed);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGlDeviceTest, PictureIsStretchedOverALargerWindow) {
  device->setTextureFilters(kFilterNearest, kFilterNearest);
  ASSERT_NO_FATAL_FAILURE(open(kGameWidth * 2, kGameHeight * 2));
  const std::vector<uint32_t> expected = beginTestScene();
  // Every game pixel covers 2 x 2 window pixels; OpenGL counts rows up.
  std::vector<uint8_t> window(kGameWidth * 2 * kGameHeight * 2 * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, kGameWidth * 2, kGameHeight * 2, GL_RGB, GL_UNSIGNED_BYTE, window.data());
  int wrong = 0;
  for (int wy = 0; wy < kGameHeight * 2; ++wy) {
    for (int wx = 0; wx < kGameWidth * 2; ++wx) {
      const uint8_t* p = &window[(static_cast<size_t>(wy) * kGameWidth * 2 + wx) * 3];
      const uint32_t rgb = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
      if (rgb != expected[(kGameHeight - 1 - wy / 2) * kGameWidth + wx / 2]) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
  // Grabs and snapshots still hold the game's picture at its own size,
  // before the frame is shown and after.
  EXPECT_EQ(snapshotPixels(), expected);
  EXPECT_TRUE(device->endScene());
  EXPECT_EQ(snapshotPixels(), expected);
}

TEST_F(OpenGlDeviceTest, ScaledPicturesShowOnlyTheirOwnColoursUpToTheirEdges) {
  // Linear filtering over a window 1.5 times the game's size.
  device->setTextureFilters(kFilterLinear, kFilterLinear);
  constexpr int kWindowWidth = kGameWidth * 3 / 2;
  constexpr int kWindowHeight = kGameHeight * 3 / 2;
  ASSERT_NO_FATAL_FAILURE(open(kWindowWidth, kWindowHeight));
  struct Placed {
    int width, height, colorType, x, y;
  };
  // Sides of no power of two, without alpha and with; the places put window
  // pixels into the outer half of the last column and row.
  const Placed pictures[] = {{20, 10, 2, 2, 4}, {13, 7, 6, 31, 25}};
  std::vector<const TImageBuffer*> decoded;
  ASSERT_TRUE(device->beginScene());
  for (const Placed& p : pictures) {
    const std::string path =
        writePng("edges" + std::to_string(p.colorType) + ".png", p.width, p.height, p.colorType, [](int x, int y) {
          return 0xFF000000u | (40 + x * 7u) << 16 | (30 + y * 15u) << 8 | ((x * y * 5u) % 150 + 20);
        });
    TSprite& sprite = spriteAt(path, p.x, p.y);
    EXPECT_TRUE(sprite.draw(1.0f, kNoTint));
    const TSprite* picture = device->loadPicture(sprite.getMotiv());
    ASSERT_NE(picture, nullptr);
    decoded.push_back(&picture->getImageBuffer());
  }
  const std::vector<uint32_t> shown = drawnPixels(kWindowWidth, kWindowHeight);
  int edgePixels = 0;
  int wrong = 0;
  for (int wy = 0; wy < kWindowHeight; ++wy) {
    for (int wx = 0; wx < kWindowWidth; ++wx) {
      // The pixel's centre in thirds of a game pixel; centres on a
      // picture's outline may go either way and are left out.
      const int gx = 2 * wx + 1;
      const int gy = 2 * wy + 1;
      uint32_t expected = 0;
      bool outline = false;
      for (size_t i = 0; i < decoded.size(); ++i) {
        const Placed& p = pictures[i];
        const int u = gx - 3 * p.x;
        const int v = gy - 3 * p.y;
        if (u < 0 || v < 0 || u > 3 * p.width || v > 3 * p.height) continue;
        if (u == 0 || v == 0 || u == 3 * p.width || v == 3 * p.height) {
          outline = true;
          continue;
        }
        expected = filteredColour(*decoded[i], u / 3.0, v / 3.0);
        if (2 * u > 6 * p.width - 3 || 2 * v > 6 * p.height - 3) ++edgePixels;
      }
      if (outline) continue;
      const uint32_t actual = shown[static_cast<size_t>(wy) * kWindowWidth + wx];
      if (!nearColour(actual, expected, 2) && ++wrong <= 5)
        ADD_FAILURE() << "window pixel (" << wx << ", " << wy << "): " << std::hex << actual << " instead of "
                      << expected;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(edgePixels, (15 + 30 - 1) + (10 + 19 - 1));  // a column and a row of each
  EXPECT_TRUE(device->endScene());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGlDeviceTest, KeyColourShowsWhatLiesBelow) {
  ASSERT_NO_FATAL_FAILURE(open(kGameWidth, kGameHeight));
  ASSERT_TRUE(device->beginScene());
  drawKeyedScene(5, 7);
  std::vector<uint32_t> expected(kGameWidth * kGameHeight, kBlock);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x)
      if (!keyedOut(x, y)) expected[(7 + y) * kGameWidth + 5 + x] = kShape;
  EXPECT_EQ(drawnPixels(), expected);
  EXPECT_TRUE(device->endScene());
}

TEST_F(OpenGlDeviceTest, ScaledKeyedPictureBlendsNoKeyColourIntoItsOutline) {
  device->setTextureFilters(kFilterLinear, kFilterLinear);
  constexpr int kWindowWidth = kGameWidth * 3 / 2;
  constexpr int kWindowHeight = kGameHeight * 3 / 2;
  ASSERT_NO_FATAL_FAILURE(open(kWindowWidth, kWindowHeight));
  ASSERT_TRUE(device->beginScene());
  drawKeyedScene(5, 7);
  // Every pixel lies between the block and the shape: t of the shape's
  // colour over the block's, the same t in every channel.
  const auto channel = [](uint32_t colour, int shift) { return static_cast<double>((colour >> shift) & 0xFF); };
  int blended = 0;
  int wrong = 0;
  for (uint32_t pixel : drawnPixels(kWindowWidth, kWindowHeight)) {
    const double t = (channel(pixel, 16) - channel(kBlock, 16)) / (channel(kShape, 16) - channel(kBlock, 16));
    bool mixed = t > -0.02 && t < 1.02;
    for (int shift : {8, 0}) {
      const double between = channel(kBlock, shift) + t * (channel(kShape, shift) - channel(kBlock, shift));
      if (std::abs(channel(pixel, shift) - between) > 3.0) mixed = false;
    }
    if (t > 0.1 && t < 0.9) ++blended;
    if (!mixed && ++wrong <= 5) ADD_FAILURE() << std::hex << pixel << " is no mix of the shape and the block";
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(blended, 40);  // the outline is filtered
  EXPECT_TRUE(device->endScene());
}

TEST_F(OpenGlDeviceTest, PartlySeeThroughPicturesBlendOverWhatLiesBelow) {
  ASSERT_NO_FATAL_FAILURE(open(kGameWidth, kGameHeight));
  // Alpha rises from 0 to 255 across the picture, the colour changes down it.
  constexpr int kWidth = 16;
  constexpr int kHeight = 8;
  const std::string path = writePng("alpha.png", kWidth, kHeight, 6, [](int x, int y) {
    return (x * 17u) << 24 | (250u - y * 20) << 16 | (30u + y * 25) << 8 | 200u;
  });
  struct Draw {
    int x, y;
    float alpha;
    TColorWord tint;
  };
  const Draw draws[] = {{2, 3, 1.0f, kNoTint}, {30, 3, 0.5f, kNoTint}, {2, 30, 0.25f, kRedAndBlue}, {30, 30, 1.0f, 0}};
  ASSERT_TRUE(device->beginScene());
  block = uniformBlock();
  EXPECT_TRUE(
      device->drawSprite(block, TRect(0, 0, 3, 3), TRect(0, 0, kGameWidth - 1, kGameHeight - 1), 1.0f, &kNoTint));
  std::vector<uint32_t> expected(kGameWidth * kGameHeight, kBlock);
  for (const Draw& d : draws) {
    TSprite& sprite = spriteAt(path, d.x, d.y);
    EXPECT_TRUE(sprite.draw(d.alpha, d.tint));
    const TSprite* picture = device->loadPicture(sprite.getMotiv());
    ASSERT_NE(picture, nullptr);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t argb = argbAt(picture->getImageBuffer(), x, y);
        // The vertex alpha is the alpha truncated to a byte.
        const double a = (argb >> 24) / 255.0 * std::floor(d.alpha * 255.0f) / 255.0;
        uint32_t mixed = 0;
        for (int shift : {16, 8, 0}) {
          const uint32_t tint = (d.tint >> (16 - shift)) & 0xFF;  // 0x00BBGGRR against 0xRRGGBB
          const double source = ((argb >> shift) & 0xFF) * tint / 255.0;
          const double below = (kBlock >> shift) & 0xFF;
          mixed |= static_cast<uint32_t>(std::lround(source * a + below * (1 - a))) << shift;
        }
        expected[(d.y + y) * kGameWidth + d.x + x] = mixed;
      }
    }
  }
  expectNearPixels(drawnPixels(), expected, 2);
  EXPECT_TRUE(device->endScene());
}

TEST_F(OpenGlDeviceTest, VideoFramesAreShownCentredOrOverTheWholeWindow) {
  device->setTextureFilters(kFilterNearest, kFilterNearest);  // video frames filter linearly all the same
  ASSERT_NO_FATAL_FAILURE(open(kGameWidth, kGameHeight));
  // Stores the frame's pixel (x, y), top row 0, as blue, green, red.
  const auto put = [](TVideoFrameTarget& target, int bytesPerPixel, int x, int y, uint32_t rgb) {
    const int row = target.bottomUp ? target.height - 1 - y : y;
    uint8_t* p = target.pixels + static_cast<ptrdiff_t>(row) * target.stride + x * bytesPerPixel;
    p[0] = static_cast<uint8_t>(rgb);
    p[1] = static_cast<uint8_t>(rgb >> 8);
    p[2] = static_cast<uint8_t>(rgb >> 16);
  };
  const auto frameColour = [](int x, int y) { return 0x100000u * (x * 12 + 10) + 0x100u * (y * 20 + 15) + 0x60; };

  // Unscaled, a 20 x 10 frame is centred, pixel for pixel, upright.
  TVideoFrameTarget* target = nullptr;
  ASSERT_TRUE(device->beginVideo(target, TVideoFrameFormat{20, 10, 24, true}, false));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) put(*target, 3, x, y, frameColour(x, y));
  device->presentVideoFrame();
  std::vector<uint32_t> expected(kGameWidth * kGameHeight, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) expected[(19 + y) * kGameWidth + 22 + x] = frameColour(x, y);
  expectNearPixels(snapshotPixels(), expected, 0);
  device->endVideo();

  // Scaled, a 40 x 30 frame of one colour covers the whole picture in
  // that colour, up to every edge.
  ASSERT_TRUE(device->beginVideo(target, TVideoFrameFormat{40, 30, 32, true}, true));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) put(*target, 4, x, y, 0xA05020);
  device->presentVideoFrame();
  const std::vector<uint32_t> shown = snapshotPixels();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 0xA05020u), kGameWidth * kGameHeight);
  for (int x : {0, kGameWidth / 2, kGameWidth - 1})
    for (int y : {0, kGameHeight / 2, kGameHeight - 1}) EXPECT_EQ(shown[y * kGameWidth + x], 0xA05020u) << x << ", " << y;
  device->endVideo();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGlDeviceTest, FadesOutAndInShowEveryFrameOfTheirDuration) {
  ASSERT_NO_FATAL_FAILURE(open(kGameWidth, kGameHeight));
  // The old screen is the block all over, the new one the test scene.
  const auto grabScreens = [&](TImageHandle& from, TImageHandle& to) {
    const std::vector<uint32_t> scene = beginTestScene();
    EXPECT_TRUE(device->grabBackBuffer(to));
    EXPECT_TRUE(device->drawSprite(block, TRect(0, 0, 3, 3), TRect(0, 0, kGameWidth - 1, kGameHeight - 1), 1.0f,
                                   &kNoTint));
    EXPECT_TRUE(device->grabBackBuffer(from));
    EXPECT_TRUE(device->endScene());
    sprites.clear();
    device->releaseSprite(block);
    block = nullptr;
    return scene;
  };
  const auto faded = [](const std::vector<uint32_t>& screen, double alpha) {
    // Over black, at the alpha truncated to a byte.
    const double a = std::floor(static_cast<float>(alpha) * 255.0f) / 255.0;
    std::vector<uint32_t> frame;
    for (uint32_t pixel : screen) {
      uint32_t colour = 0;
      for (int shift : {16, 8, 0})
        colour |= static_cast<uint32_t>(std::lround(((pixel >> shift) & 0xFF) * a)) << shift;
      frame.push_back(colour);
    }
    return frame;
  };
  const std::vector<uint32_t> old(kGameWidth * kGameHeight, kBlock);
  platform::setClockSource(steppingClock);
  struct Case {
    TTransitionType type;
    double duration;
    std::vector<double> oldAlphas;  // the frames of the old screen, then those of the new
    std::vector<double> newAlphas;
  };
  // Each frame takes 10 ms of the clock.
  const Case cases[] = {
      {kTransitionFadeOut, 40, {1.0, 0.75, 0.5, 0.25}, {}},
      {kTransitionFadeOutIn, 80, {1.0, 0.75, 0.5, 0.25}, {0.0, 0.25, 0.5, 0.75}},
      {kTransitionFadeOutIn, 30, {1.0, 1.0 / 3}, {0.0, 2.0 / 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.duration << " ms");
    TImageHandle from = nullptr;
    TImageHandle to = nullptr;
    const std::vector<uint32_t> scene = grabScreens(from, to);
    if (c.type == kTransitionFadeOut) {
      device->releaseSprite(to);
      to = nullptr;
    }
    device->frames.clear();
    device->keepFrames = true;
    device->playTransition(c.type, c.duration, from, to, nullptr);
    device->keepFrames = false;
    ASSERT_EQ(device->frames.size(), c.oldAlphas.size() + c.newAlphas.size());
    for (size_t i = 0; i < device->frames.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "frame " << i);
      const bool first = i < c.oldAlphas.size();
      const double alpha = first ? c.oldAlphas[i] : c.newAlphas[i - c.oldAlphas.size()];
      expectNearPixels(device->frames[i], faded(first ? old : scene, alpha), 2);
    }
    // Both screens are released with their textures.
    for (const TTexturePage* page : gTexturePages) EXPECT_EQ(page->texture, nullptr);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGlDeviceTest, SnapshotHoldsTheLastShownFrame) {
  ASSERT_NO_FATAL_FAILURE(open(kGameWidth, kGameHeight));
  const std::vector<uint32_t> shown = beginTestScene();
  EXPECT_TRUE(device->endScene());
  // Nothing drawn since the swap: the shown frame, not the back buffer.
  EXPECT_EQ(snapshotPixels(), shown);

  // A frame in the making is no shown frame; grabs take it all the same.
  const std::vector<uint32_t> covered(kGameWidth * kGameHeight, kBlock);
  ASSERT_TRUE(device->beginScene());
  EXPECT_TRUE(device->drawSprite(block, TRect(0, 0, 3, 3), TRect(0, 0, 63, 47), 1.0f, &kNoTint));
  EXPECT_EQ(snapshotPixels(), shown);
  TImageHandle grabbed = nullptr;
  ASSERT_TRUE(device->grabBackBuffer(grabbed));
  EXPECT_EQ(drawnPixels(), covered);
  EXPECT_TRUE(device->endScene());
  EXPECT_EQ(snapshotPixels(), covered);

  ASSERT_TRUE(device->beginScene());
  EXPECT_TRUE(device->drawSprite(grabbed, TRect(0, 0, 63, 47), TRect(0, 0, 63, 47), 1.0f, &kNoTint));
  EXPECT_EQ(drawnPixels(), covered);
  device->releaseSprite(grabbed);
  device->releaseSprite(block);
  block = nullptr;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // After cleanup and a new start nothing was shown yet: the back buffer.
  sprites.clear();
  device->cleanup();
  ASSERT_TRUE(device->initialize(kGameWidth, kGameHeight, false, window, window, nullptr));
  ASSERT_TRUE(device->beginScene());
  EXPECT_EQ(snapshotPixels(), std::vector<uint32_t>(kGameWidth * kGameHeight, 0));
  EXPECT_TRUE(device->endScene());
}

TEST_F(OpenGlDeviceTest, FullscreenGrabsAndSnapshotsHoldExactlyTheGamePixels) {
  device->setTextureFilters(kFilterNearest, kFilterNearest);
  ASSERT_NO_FATAL_FAILURE(open(kGameWidth, kGameHeight));
  platform::DisplayMode desktop;
  ASSERT_TRUE(platform::currentDisplayMode(desktop));
  ASSERT_TRUE(window->enterFullscreen(kGameWidth, kGameHeight));
  platform::Message message;
  while (platform::peekMessage(message, true)) platform::dispatchMessage(message);
  const platform::Viewport bars = platform::letterbox(desktop.width, desktop.height, kGameWidth, kGameHeight);
  ASSERT_EQ(window->presentViewport().width, bars.width);
  ASSERT_GT(bars.width, kGameWidth);
  device->resize(desktop.width, desktop.height);
  // Mesa gives the back buffer its new size at the next swap.
  ASSERT_TRUE(device->beginScene());
  EXPECT_TRUE(device->endScene());

  const std::vector<uint32_t> expected = beginTestScene();
  // Reads must not follow pixel-pack settings that other code left.
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  glPixelStorei(GL_PACK_ROW_LENGTH, bars.width + 7);
  glPixelStorei(GL_PACK_SKIP_ROWS, 3);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 5);
  TImageHandle grabbed = nullptr;
  ASSERT_TRUE(device->grabBackBuffer(grabbed));
  const auto* grab = static_cast<const TTiledSprite*>(grabbed);
  EXPECT_EQ(grab->width, kGameWidth);
  EXPECT_EQ(grab->height, kGameHeight);
  EXPECT_TRUE(device->endScene());
  EXPECT_EQ(snapshotPixels(), expected);

  // The grab, scaled into the bars again, is the same picture.
  ASSERT_TRUE(device->beginScene());
  EXPECT_TRUE(device->drawSprite(grabbed, TRect(0, 0, 63, 47), TRect(0, 0, 63, 47), 1.0f, &kNoTint));
  EXPECT_TRUE(device->endScene());
  EXPECT_EQ(snapshotPixels(), expected);
  device->releaseSprite(grabbed);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGlDeviceTest, ResizeWithoutHeightFailsAndLeavesTheState) {
  ASSERT_NO_FATAL_FAILURE(open(kGameWidth, kGameHeight));
  struct State {
    std::array<GLint, 4> viewport{};
    std::array<GLfloat, 16> modelview{};
    std::array<GLfloat, 16> projection{};
    GLint mode = 0;
    bool operator==(const State&) const = default;
  };
  const auto current = [] {
    State state;
    glGetIntegerv(GL_VIEWPORT, state.viewport.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, state.modelview.data());
    glGetFloatv(GL_PROJECTION_MATRIX, state.projection.data());
    glGetIntegerv(GL_MATRIX_MODE, &state.mode);
    return state;
  };
  const State screen = current();
  // A state of the caller's that the failed calls must not touch.
  glViewport(1, 2, 30, 20);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0.25f, 0.5f, 0.0f);
  glMatrixMode(GL_PROJECTION);
  glScalef(2.0f, 2.0f, 1.0f);
  const State mine = current();
  for (const auto& [width, height] : {std::pair{kGameWidth, 0}, std::pair{0, 0}, std::pair{640, -1}}) {
    EXPECT_FALSE(device->resize(width, height)) << width << " x " << height;
    EXPECT_EQ(current(), mine) << width << " x " << height;
  }
  EXPECT_TRUE(device->resize(kGameWidth, kGameHeight));
  EXPECT_EQ(current(), screen);

  // The device draws on as before.
  const std::vector<uint32_t> expected = beginTestScene();
  EXPECT_EQ(drawnPixels(), expected);
  EXPECT_TRUE(device->endScene());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGlDeviceTest, ImagesAreTiledIntoPowerOfTwoTextures) {
  ASSERT_NO_FATAL_FAILURE(open(kGameWidth, kGameHeight));
  EXPECT_GE(device->getMaxTextureSize(), 256);
  TMotiv motiv;
  motiv.setRect(TRect(0, 0, 299, 199));
  TImageBuffer buffer = device->createImageBuffer(motiv, false);
  EXPECT_EQ(buffer.bytesPerPixel, 3);
  EXPECT_EQ(buffer.stride, 512 * 3);
  TImageHandle handle = nullptr;
  ASSERT_TRUE(device->createSprite(handle, buffer, false, false));
  freeImageBytes(buffer.pixels);
  const auto* sprite = static_cast<const TTiledSprite*>(handle);
  ASSERT_EQ(sprite->tiles.size(), 2u);
  const std::array<std::array<int, 2>, 2> sizes{{{256, 256}, {64, 256}}};
  for (size_t i = 0; i < 2; ++i) {
    const TTexturePage& page = *gTexturePages[static_cast<size_t>(sprite->tiles[i]->pageIndex)];
    glBindTexture(GL_TEXTURE_2D, *static_cast<GLuint*>(page.texture));
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ((std::array<int, 2>{width, height}), sizes[i]);
  }
  device->releaseSprite(handle);
  for (const TTexturePage* page : gTexturePages) EXPECT_EQ(page->texture, nullptr);

  // A 320 x 240 movie frame goes into a square bottom-up block of 512.
  TVideoFrameTarget* target = nullptr;
  ASSERT_TRUE(device->beginVideo(target, TVideoFrameFormat{320, 240, 24, true}, false));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->width, 512);
  EXPECT_EQ(target->height, 512);
  EXPECT_EQ(target->stride, 512 * 3);
  EXPECT_TRUE(target->bottomUp);
  device->presentVideoFrame();
  device->endVideo();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OpenGlDeviceTest, WindowWithoutAContextFailsWithTheMessageBoxes) {
  EXPECT_FALSE(device->initialize(kGameWidth, kGameHeight, false, nullptr, nullptr, nullptr));
  EXPECT_EQ(gBoxes, (std::vector<std::string>{"Error|GetDC Failed|0", "Error|wglCreateContext Failed|0"}));
  EXPECT_TRUE(countsAsOpenGl11Only("SiS 661"));
  EXPECT_FALSE(countsAsOpenGl11Only("llvmpipe (SiS)"));
  EXPECT_FALSE(countsAsOpenGl11Only(nullptr));
}
