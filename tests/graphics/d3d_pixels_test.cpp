// The same scenes drawn by the OpenGL device and by the Direct3D device in a
// real window of Xvfb's Mesa: the frames on the screen must match.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/graphics/current_view.h"
#include "player/graphics/graphics_d3d.h"
#include "player/graphics/graphics_opengl.h"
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

constexpr int kWidth = 64;
constexpr int kHeight = 48;

uint32_t gNow = 0;
uint32_t steppingClock() {
  const uint32_t now = gNow;
  gNow += 10;
  return now;
}

// Keeps the first frame shown once the clock has reached catchAt (a grab
// ends a scene on one device and not on the other, so frames are not
// counted).
struct FrameCatching {
  uint32_t catchAt = UINT32_MAX;
  std::vector<uint32_t> caught;
};

template <class Device>
class FrameCatcher : public Device, public FrameCatching {
 public:
  bool endScene() override {
    const bool shown = Device::endScene();
    if (gNow >= catchAt && caught.empty()) caught = shownPixels(*this, kWidth, kHeight);
    return shown;
  }
};

// What a scene draws with: the device and pictures of the test's folder.
class SceneKit {
 public:
  SceneKit(TGraphics& device, FrameCatching& catcher, const TempFolder& folder)
      : device(device), catcher(catcher), folder_(folder) {}
  ~SceneKit() {
    for (TImageHandle image : images_) device.releaseSprite(image);
  }

  // A picture at (x, y); `transparent` (0, 0) keys it by its first pixel.
  TSprite& picture(const std::string& name, int x, int y, const TPoint& transparent = TPoint(-3, -3)) {
    TNamedSprite description(folder_.file(name));
    description.getMotiv().setPosition(TPoint(x, y), 100);
    description.getMotiv().setTransparent(transparent);
    sprites_.push_back(std::make_unique<TSprite>(description));
    return *sprites_.back();
  }

  // A 4 x 4 image of one colour, 0xRRGGBB, in the device's own layout, in
  // shared texture pages or in pages of its own.
  TImageHandle block(uint32_t rgb, bool dedicated = false) {
    TMotiv motiv;
    motiv.setRect(TRect(0, 0, 3, 3));
    TImageBuffer buffer = device.createImageBuffer(motiv, false);
    for (int y = 0; y < 4; ++y) {
      uint8_t* p = TGraphics::getRowPointer(buffer, y);
      for (int x = 0; x < 4; ++x)
        p = TGraphics::putPixel(buffer, p, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                static_cast<uint8_t>(rgb), 255);
    }
    TImageHandle handle = nullptr;
    EXPECT_TRUE(device.createSprite(handle, buffer, dedicated, false));
    freeImageBytes(buffer.pixels);
    images_.push_back(handle);
    return handle;
  }

  void fill(TImageHandle image, const TRect& where, float alpha = 1.0f, TColorWord tint = kNoTint) {
    EXPECT_TRUE(device.drawSprite(image, TRect(0, 0, 3, 3), where, alpha, &tint));
  }

  TGraphics& device;
  FrameCatching& catcher;

 private:
  const TempFolder& folder_;
  std::vector<std::unique_ptr<TSprite>> sprites_;
  std::vector<TImageHandle> images_;
};

using Scene = std::function<void(SceneKit&)>;

// The colour half way between two colours, 0xRRGGBB.
uint32_t blend(uint32_t a, uint32_t b) {
  uint32_t mixed = 0;
  for (int shift : {16, 8, 0}) mixed |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
  return mixed;
}

// Whether two colours, 0xRRGGBB, are apart by at most `tolerance` in every
// channel.
bool nearColour(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0}) {
    const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(difference) > tolerance) return false;
  }
  return true;
}

class D3DPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!platform::startVideo()) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    writePictures();
  }
  void TearDown() override {
    platform::setClockSource(nullptr);
    platform::stopVideo();
  }

  // A picture with see-through, half see-through and opaque parts, and a
  // picture keyed by magenta.
  void writePictures() {
    TPngPicture plan;
    plan.width = 20;
    plan.height = 12;
    plan.colorType = 6;
    for (int y = 0; y < plan.height; ++y) {
      for (int x = 0; x < plan.width; ++x) {
        const uint32_t alpha = x < 3 ? 0 : (x < 8 ? 128 : 255);
        plan.samples.insert(plan.samples.end(), {x * 12u + 3, y * 20u, (x * y * 7u) % 256, alpha});
      }
    }
    writePngFile(folder.file("alpha.png"), plan);
    TPngPicture keyed;
    keyed.width = 16;
    keyed.height = 10;
    keyed.colorType = 2;
    for (int y = 0; y < keyed.height; ++y) {
      for (int x = 0; x < keyed.width; ++x) {
        const bool hole = x < 2 || y < 2 || (x > 6 && x < 10);
        if (hole)
          keyed.samples.insert(keyed.samples.end(), {255u, 0u, 255u});
        else
          keyed.samples.insert(keyed.samples.end(), {200u, 120u + y * 10u, 16u * x});
      }
    }
    writePngFile(folder.file("keyed.png"), keyed);
    // A magenta sheet with a red 4 x 4 square at (10, 2) .. (13, 5).
    TPngPicture sheet;
    sheet.width = 16;
    sheet.height = 8;
    for (int y = 0; y < sheet.height; ++y) {
      for (int x = 0; x < sheet.width; ++x) {
        if (sheetIsRed(x, y))
          sheet.samples.insert(sheet.samples.end(), {255u, 0u, 0u});
        else
          sheet.samples.insert(sheet.samples.end(), {255u, 0u, 255u});
      }
    }
    writePngFile(folder.file("sheet.png"), sheet);
    // The same sheet with an alpha channel: see-through left of x 8, where
    // it is magenta.
    TPngPicture alphaSheet;
    alphaSheet.width = sheet.width;
    alphaSheet.height = sheet.height;
    alphaSheet.colorType = 6;
    for (int y = 0; y < sheet.height; ++y)
      for (int x = 0; x < sheet.width; ++x) {
        const uint32_t* rgb = &sheet.samples[static_cast<size_t>(y * sheet.width + x) * 3];
        const uint32_t alpha = alphaSheetIsClear(x, y) ? 0u : 255u;
        alphaSheet.samples.insert(alphaSheet.samples.end(), {rgb[0], rgb[1], rgb[2], alpha});
      }
    writePngFile(folder.file("sheet_alpha.png"), alphaSheet);
    // Pictures to scale, 9 x 9: a red square keyed by magenta around it, one
    // with see-through, half see-through and opaque columns, and an opaque
    // one; none is symmetric, so mirroring shows.  Odd sides put no pixel's
    // centre, at any scale, on the border between two texels, where the
    // nearest texel is a tie.
    TPngPicture square;
    square.width = square.height = 9;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) {
        if (x >= 1 && x < 6 && y >= 2 && y < 7)
          square.samples.insert(square.samples.end(), {255u, 0u, 0u});
        else
          square.samples.insert(square.samples.end(), {255u, 0u, 255u});
      }
    writePngFile(folder.file("square.png"), square);
    TPngPicture faded = square;
    faded.colorType = 6;
    faded.samples.clear();
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x)
        faded.samples.insert(faded.samples.end(), {40u + 20u * x, 250u - 20u * y, 90u, x < 2 ? 0u : (x < 5 ? 128u : 255u)});
    writePngFile(folder.file("faded.png"), faded);
    TPngPicture solid = square;
    solid.samples.clear();
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) solid.samples.insert(solid.samples.end(), {255u - 6u * y, 230u, 120u + 12u * x});
    writePngFile(folder.file("solid.png"), solid);
  }
  static bool sheetIsRed(int x, int y) { return x >= 10 && x < 14 && y >= 2 && y < 6; }
  static bool alphaSheetIsClear(int x, int y) { return x < 8 && !sheetIsRed(x, y); }

  // The frames on the screen after each scene, 0xRRGGBB, top row first,
  // drawn one after the other in one window by one device.
  std::vector<std::vector<uint32_t>> render(bool direct3D, const std::vector<Scene>& scenes, int minFilter = 1,
                                            int magFilter = 1) {
    std::vector<std::vector<uint32_t>> frames;
    std::unique_ptr<TGraphics> device;
    FrameCatching* catcher = nullptr;
    if (direct3D) {
      auto* d3d = new FrameCatcher<TGraphicsD3D>();
      catcher = d3d;
      device.reset(d3d);
    } else {
      auto* gl = new FrameCatcher<TGraphicsOpenGL>();
      catcher = gl;
      device.reset(gl);
    }
    gGraphicsDevice = device.get();
    gCurrentView = wholeWindowView(kWidth, kHeight);
    device->setTextureFilters(minFilter, magFilter);
    platform::WindowHandle window = nullptr;
    platform::setClockSource(steppingClock);
    if (openDeviceWindow(*device, kWidth, kHeight, kWidth, kHeight, window)) {
      for (const Scene& scene : scenes) {
        gNow = 0;
        catcher->catchAt = UINT32_MAX;
        catcher->caught.clear();
        // The scene's images are released before the next scene starts.
        SceneKit kit(*device, *catcher, folder);
        scene(kit);
        frames.push_back(catcher->caught.empty() ? shownPixels(*device, kWidth, kHeight) : catcher->caught);
        device->freePictureCache();
      }
    } else {
      ADD_FAILURE() << "no device window";
    }
    closeDeviceWindow(device, window);
    return frames;
  }
  std::vector<uint32_t> render(bool direct3D, const Scene& scene, int minFilter = 1, int magFilter = 1) {
    std::vector<std::vector<uint32_t>> frames = render(direct3D, std::vector<Scene>{scene}, minFilter, magFilter);
    return frames.empty() ? std::vector<uint32_t>() : frames[0];
  }

  // Both devices draw each scene alike, up to `tolerance` in every channel;
  // each scene must draw something.
  void expectSameFrames(const std::vector<std::pair<std::string, Scene>>& namedScenes, int tolerance,
                        int minFilter = 1, int magFilter = 1) {
    std::vector<Scene> scenes;
    for (const auto& named : namedScenes) scenes.push_back(named.second);
    const std::vector<std::vector<uint32_t>> gl = render(false, scenes, minFilter, magFilter);
    const std::vector<std::vector<uint32_t>> d3d = render(true, scenes, minFilter, magFilter);
    ASSERT_EQ(gl.size(), scenes.size());
    ASSERT_EQ(d3d.size(), scenes.size());
    for (size_t s = 0; s < scenes.size(); ++s) {
      const std::string& name = namedScenes[s].first;
      ASSERT_EQ(gl[s].size(), d3d[s].size()) << name;
      int wrong = 0;
      int lit = 0;
      for (size_t i = 0; i < gl[s].size(); ++i) {
        if (gl[s][i] != 0) ++lit;
        if (!nearColour(gl[s][i], d3d[s][i], tolerance) && ++wrong <= 5)
          ADD_FAILURE() << name << ": pixel (" << i % kWidth << ", " << i / kWidth << ") " << std::hex << d3d[s][i]
                        << " on Direct3D, " << gl[s][i] << " on OpenGL";
      }
      EXPECT_EQ(wrong, 0) << name;
      EXPECT_GT(lit, kWidth * kHeight / 10) << name << " draws too little to compare";
    }
  }

  TempFolder folder;
};

// One frame: begin, the draws, end.
Scene frame(const std::function<void(SceneKit&)>& draws) {
  return [draws](SceneKit& kit) {
    ASSERT_TRUE(kit.device.beginScene());
    draws(kit);
    EXPECT_TRUE(kit.device.endScene());
  };
}

// A picture of the scale table, drawn over a background in pages of its own:
// alone in its shared page, or with other images placed around it there
// before and after it.
struct ScaledPicture {
  const char* file;
  TPoint transparent;
  int scale;
  bool mirrored;
  bool tinted;
  bool besideOthers;
};

Scene scaledPictureScene(const ScaledPicture& p) {
  return frame([p](SceneKit& kit) {
    kit.fill(kit.block(0x406080, true), TRect(0, 0, 63, 47));
    if (p.besideOthers) kit.block(0x00FF00);
    TSprite& sprite = kit.picture(p.file, 5, 4, p.transparent);
    sprite.getMotiv().setPosition(TPoint(5, 4), p.scale);
    sprite.getMotiv().setMirrored(p.mirrored);
    ASSERT_TRUE(sprite.ensureLoaded());
    if (p.besideOthers)
      for (uint32_t colour : {0xFFFF00u, 0x0000FFu, 0xFFFFFFu, 0x00FFFFu, 0xFF00FFu, 0x000000u, 0xFF8000u, 0x80FF00u})
        kit.block(colour);
    EXPECT_TRUE(sprite.draw(1.0f, p.tinted ? 0x0080FFC0u : kNoTint));
  });
}

TEST_F(D3DPixelsTest, SpritesWithAlphaTintsKeysAndScalesLookTheSameWithEitherFilter) {
  std::vector<std::pair<std::string, Scene>> scenes = {
      {"alpha picture over a block, plain and tinted", frame([](SceneKit& kit) {
         kit.fill(kit.block(0x3080C0), TRect(0, 0, 63, 23));
         EXPECT_TRUE(kit.picture("alpha.png", 5, 6).draw(1.0f, kNoTint));
         EXPECT_TRUE(kit.picture("alpha.png", 40, 28).draw(1.0f, 0x00FF00FFu));
       })},
      {"half see-through blocks and tints", frame([](SceneKit& kit) {
         TImageHandle white = kit.block(0xFFFFFF);
         kit.fill(kit.block(0xC04020), TRect(0, 0, 63, 47));
         kit.fill(white, TRect(4, 4, 30, 20), 0.5f);
         kit.fill(white, TRect(20, 14, 60, 40), 0.25f, 0x0000FF80u);
         kit.fill(white, TRect(2, 30, 12, 46), 1.0f, 0x00402010u);
       })},
      {"keyed picture, and stretched", frame([](SceneKit& kit) {
         kit.fill(kit.block(0x208040), TRect(0, 0, 63, 47));
         EXPECT_TRUE(kit.picture("keyed.png", 3, 3, TPoint(0, 0)).draw(1.0f, kNoTint));
         TSprite& big = kit.picture("keyed.png", 24, 20, TPoint(0, 0));
         big.getMotiv().setPosition(TPoint(24, 20), 200);
         EXPECT_TRUE(big.draw(0.75f, kNoTint));
       })},
      {"keyed cuts away from the picture's corner, plain and mirrored", frame([](SceneKit& kit) {
         kit.fill(kit.block(0x208040), TRect(0, 0, 63, 47));
         TSprite& cut = kit.picture("keyed.png", 3, 3, TPoint(0, 0));
         cut.getMotiv().setRect(TRect(5, 3, 14, 9));
         cut.getMotiv().setPosition(TPoint(3, 3), 300);
         EXPECT_TRUE(cut.draw(1.0f, kNoTint));
         TSprite& mirrored = kit.picture("keyed.png", 34, 20, TPoint(0, 0));
         mirrored.getMotiv().setRect(TRect(4, 1, 12, 8));
         mirrored.getMotiv().setPosition(TPoint(34, 20), 300);
         mirrored.getMotiv().setMirrored(true);
         EXPECT_TRUE(mirrored.draw(1.0f, kNoTint));
       })},
  };
  // Keyed, alpha and opaque pictures from a quarter to four times their
  // size, mirrored and tinted in turn, alone in their page and beside others.
  const std::pair<const char*, TPoint> pictures[] = {
      {"square.png", TPoint(0, 0)}, {"faded.png", TPoint(-3, -3)}, {"solid.png", TPoint(-3, -3)}};
  const int scales[] = {25, 50, 75, 100, 150, 200, 300, 400};
  for (const auto& [file, transparent] : pictures) {
    for (int i = 0; i < 8; ++i) {
      for (bool besideOthers : {false, true}) {
        const ScaledPicture p = {file, transparent, scales[i], i % 2 == 1, i % 4 >= 2, besideOthers};
        const std::string name = std::string(file) + " at " + std::to_string(p.scale) + " %" +
                                 (p.mirrored ? ", mirrored" : "") + (p.tinted ? ", tinted" : "") +
                                 (besideOthers ? ", beside other images" : ", alone in its page");
        scenes.emplace_back(name, scaledPictureScene(p));
      }
    }
  }
  for (int filter : {kFilterNearest, kFilterLinear}) {
    SCOPED_TRACE(filter == kFilterLinear ? "linear filters" : "nearest filters");
    expectSameFrames(scenes, 3, filter, filter);
  }
}

// Steps of the uses of the sheet before the drawn one: a use of the same
// file with a transparency of its own, the drawn sprite itself (which the
// draw then loads again, as an element that left the screen does), or the
// picture cache trimmed of its oldest pictures.
const TPoint kDrawnItself(-100, -100);
const TPoint kTrimmed(-200, -200);

struct EarlierUses {
  const char* name;
  std::vector<TPoint> steps;
};

// How the drawn sprite reaches the screen: as a picture (scene elements,
// bag backgrounds, buttons, cursors), faded, or as a part of the whole sheet
// (a font's letter).
enum class DrawnAs { Picture, Faded, Letter };

TEST_F(D3DPixelsTest, ACutShowsThePictureByItsOwnKeyWhereItsHitMaskIsSolidWhateverUseOfTheFileCameFirst) {
  // Cuts of the sheet (and of the sheet with alpha), each keyed by the
  // colour at its key point in the picture file, opaque, shown by its
  // alpha, or of a transparency that the file decides, drawn three times
  // their size over green.
  struct Case {
    const char* name;
    const char* file;
    TRect cut;
    TPoint key;
    bool mirrored;
  };
  const Case cases[] = {
      {"key point beside the cut", "sheet.png", TRect(10, 2, 14, 6), TPoint(0, 0), false},
      {"key point in the cut", "sheet.png", TRect(10, 2, 14, 6), TPoint(14, 6), false},
      {"key point past the cut's corner", "sheet.png", TRect(10, 2, 14, 6), TPoint(15, 7), false},
      {"mirrored cut", "sheet.png", TRect(10, 1, 14, 6), TPoint(14, 2), true},
      {"cut without the key colour", "sheet.png", TRect(10, 2, 13, 5), TPoint(0, 0), false},
      {"opaque cut", "sheet.png", TRect(9, 1, 14, 6), TPoint(-1, -1), false},
      {"cut as its file has it", "sheet.png", TRect(9, 1, 14, 6), TPoint(-3, -3), false},
      {"keyed cut of a sheet with alpha", "sheet_alpha.png", TRect(5, 1, 14, 6), TPoint(0, 0), false},
      {"opaque cut of a sheet with alpha", "sheet_alpha.png", TRect(5, 1, 14, 6), TPoint(-1, -1), false},
      {"alpha cut", "sheet_alpha.png", TRect(5, 1, 14, 6), TPoint(-2, -2), false},
      {"cut of a sheet with alpha as its file has it", "sheet_alpha.png", TRect(5, 1, 14, 6), TPoint(-3, -3), true},
  };
  const EarlierUses earlier[] = {
      {"first use of the file", {}},
      {"after an opaque use", {TPoint(-1, -1)}},
      {"after a keyed use", {TPoint(0, 0)}},
      {"after a use with alpha", {TPoint(-2, -2)}},
      {"loaded, trimmed from the cache, an opaque use, loaded again", {kDrawnItself, kTrimmed, TPoint(-1, -1)}},
      {"loaded, trimmed from the cache, a keyed use, loaded again", {kDrawnItself, kTrimmed, TPoint(0, 0)}},
  };
  // Enough pictures to trim the cache: the oldest go first.
  std::vector<std::string> fillers;
  for (int i = 0; i < 300; ++i) {
    TPngPicture dot;
    dot.width = dot.height = 1;
    dot.samples = {10u, 20u, static_cast<uint32_t>(i % 256)};
    fillers.push_back(folder.file("filler" + std::to_string(i) + ".png"));
    writePngFile(fillers.back(), dot);
  }
  constexpr int kScale = 3;
  constexpr uint32_t kGreen = 0x208040;
  constexpr uint32_t kMagenta = 0xFF00FF;

  struct Drawn {
    std::string name;
    const Case* c;
    const EarlierUses* uses;
    DrawnAs as;
    // The sprite's image pixels sampled by the hit test, and its answers.
    std::vector<std::pair<TPoint, bool>> seeThroughBlocks;
  };
  std::vector<Drawn> drawn;
  for (const Case& c : cases)
    for (const EarlierUses& uses : earlier)
      for (DrawnAs as : {DrawnAs::Picture, DrawnAs::Faded, DrawnAs::Letter}) {
        if (as == DrawnAs::Letter && c.mirrored) continue;
        const char* how = as == DrawnAs::Picture ? "" : (as == DrawnAs::Faded ? ", faded" : ", as a letter");
        drawn.push_back({std::string(c.name) + how + ", " + uses.name, &c, &uses, as, {}});
      }
  std::vector<Scene> scenes;
  for (Drawn& d : drawn)
    scenes.push_back(frame([&](SceneKit& kit) {
      const Case& c = *d.c;
      d.seeThroughBlocks.clear();
      kit.fill(kit.block(kGreen), TRect(0, 0, 63, 47));
      TSprite& sprite = kit.picture(c.file, 4, 4, c.key);
      if (d.as != DrawnAs::Letter) sprite.getMotiv().setRect(c.cut);
      sprite.getMotiv().setPosition(TPoint(4, 4), 100 * kScale);
      sprite.getMotiv().setMirrored(c.mirrored);
      sprite.enableHitMask(true);
      for (const TPoint& step : d.uses->steps) {
        if (step == kDrawnItself) {
          ASSERT_TRUE(sprite.ensureLoaded());
        } else if (step == kTrimmed) {
          for (const std::string& file : fillers) {
            TMotiv filler;
            filler.setPath(TFilePath(file, kPathPlain));
            ASSERT_NE(kit.device.loadPicture(filler), nullptr);
          }
          ASSERT_LT(kit.device.cachedPictureCount(), 300);
        } else {
          TSprite& other = kit.picture(c.file, 0, 0, step);
          ASSERT_TRUE(other.ensureLoaded());
        }
      }
      sprite.freeImage();
      if (d.as == DrawnAs::Letter) {
        ASSERT_TRUE(sprite.ensureLoaded());
        sprite.setSourceRect(c.cut);
        sprite.getMotiv().setPosition(TPoint(4, 4), 100 * kScale);
        EXPECT_TRUE(sprite.drawPart(1.0f));
      } else {
        EXPECT_TRUE(sprite.draw(d.as == DrawnAs::Faded ? 0.5f : 1.0f, kNoTint));
      }
      const TPoint origin = d.as == DrawnAs::Letter ? TPoint(c.cut.left, c.cut.top) : TPoint(0, 0);
      for (int y = 0; y <= c.cut.bottom - c.cut.top; y += 2)
        for (int x = 0; x <= c.cut.right - c.cut.left; x += 2) {
          const TPoint at(origin.x + x, origin.y + y);
          d.seeThroughBlocks.emplace_back(at, sprite.hitTest(at));
        }
    }));
  for (const bool direct3D : {false, true}) {
    const std::vector<std::vector<uint32_t>> frames = render(direct3D, scenes);
    ASSERT_EQ(frames.size(), drawn.size());
    for (size_t s = 0; s < drawn.size(); ++s) {
      const Drawn& d = drawn[s];
      const Case& c = *d.c;
      SCOPED_TRACE(std::string(direct3D ? "Direct3D: " : "OpenGL: ") + d.name);
      const int width = c.cut.right - c.cut.left + 1;
      const int height = c.cut.bottom - c.cut.top + 1;
      const bool withAlpha = std::string(c.file) == "sheet_alpha.png";
      const bool keyed = c.key.x >= 0;
      const bool byAlpha = c.key == TPoint(-2, -2) || (c.key == TPoint(-3, -3) && withAlpha);
      // The sheet's pixel that the drawn sprite's pixel (x, y) shows.
      const auto inSheet = [&](int x, int y) {
        if (d.as == DrawnAs::Letter) return TPoint(x, y);
        return TPoint(c.cut.left + (c.mirrored ? width - 1 - x : x), c.cut.top + y);
      };
      const auto seeThrough = [&](const TPoint& p) {
        if (sheetIsRed(p.x, p.y)) return false;
        return keyed || (byAlpha && alphaSheetIsClear(p.x, p.y));
      };
      const std::vector<uint32_t>& shown = frames[s];
      ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight));
      const TPoint origin = d.as == DrawnAs::Letter ? TPoint(c.cut.left, c.cut.top) : TPoint(0, 0);
      int wrong = 0;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const uint32_t pixel = shown[static_cast<size_t>((4 + kScale * y + 1) * kWidth + 4 + kScale * x + 1)];
          const TPoint p = inSheet(origin.x + x, origin.y + y);
          const uint32_t picture = seeThrough(p) ? kGreen : (sheetIsRed(p.x, p.y) ? 0xFF0000u : kMagenta);
          const uint32_t wanted = d.as == DrawnAs::Faded ? blend(picture, kGreen) : picture;
          if (!nearColour(pixel, wanted, 2) && ++wrong <= 3)
            ADD_FAILURE() << "at (" << x << ", " << y << ") of the cut: " << std::hex << pixel << " instead of "
                          << wanted;
        }
      }
      EXPECT_EQ(wrong, 0);
      // A mask's block is decided by its top-left pixel; an opaque picture
      // has no see-through place.
      int wrongHits = 0;
      for (const auto& [at, hit] : d.seeThroughBlocks) {
        if (hit != seeThrough(inSheet(at.x / 4 * 4, at.y / 4 * 4)) && ++wrongHits <= 3)
          ADD_FAILURE() << "hit at (" << at.x << ", " << at.y << ") calls it " << (hit ? "see-through" : "solid");
      }
      EXPECT_EQ(wrongHits, 0);
    }
  }
}

TEST_F(D3DPixelsTest, TransitionsLookTheSame) {
  // The two screens a transition goes between, grabbed as a screen does.
  const auto transition = [](TTransitionType type) {
    return [type](SceneKit& kit) {
      TImageHandle from = nullptr;
      TImageHandle to = nullptr;
      ASSERT_TRUE(kit.device.beginScene());
      kit.fill(kit.block(0xE0A040), TRect(0, 0, 63, 47));
      kit.fill(kit.block(0x2040A0), TRect(10, 10, 40, 30));
      ASSERT_TRUE(kit.device.grabBackBuffer(from));
      kit.device.endScene();
      ASSERT_TRUE(kit.device.beginScene());
      kit.fill(kit.block(0x30C060), TRect(0, 0, 63, 47));
      EXPECT_TRUE(kit.picture("alpha.png", 30, 20).draw(1.0f, kNoTint));
      ASSERT_TRUE(kit.device.grabBackBuffer(to));
      kit.device.endScene();
      // A frame in the middle of the transition.
      kit.catcher.catchAt = gNow + 60;
      kit.device.playTransition(type, 125.0, from, to, nullptr);
    };
  };
  expectSameFrames({{"cross-fade", transition(kTransitionCrossFade)},
                    {"fade out then in", transition(kTransitionFadeOutIn)},
                    {"slide to the left", transition(kTransitionSlideLeft)},
                    {"slide to the right", transition(kTransitionSlideRight)},
                    {"iris", transition(kTransitionIris)}},
                   2);
}

}  // namespace

namespace {

TEST_F(D3DPixelsTest, AfterADeviceLossTheResetDeviceDrawsTheSameFrame) {
  const auto scene = [](SceneKit& kit) {
    TImageHandle block = kit.block(0x3080C0);
    TSprite& picture = kit.picture("alpha.png", 5, 6);
    const auto draw = [&] {
      kit.fill(block, TRect(0, 0, 63, 23));
      EXPECT_TRUE(picture.draw(1.0f, 0x00FF80FFu));
    };
    ASSERT_TRUE(kit.device.beginScene());
    draw();
    ASSERT_TRUE(kit.device.endScene());
    const std::vector<uint32_t> before = shownPixels(kit.device, kWidth, kHeight);
    auto& d3d = dynamic_cast<TGraphicsD3D&>(kit.device);
    d3d.getDirect3DDevice()->injectDeviceLoss();
    ASSERT_TRUE(d3d.beginScene());
    EXPECT_TRUE(d3d.endScene());
    EXPECT_TRUE(d3d.isLost());
    EXPECT_FALSE(d3d.beginScene());
    // The textures of the block and the picture were kept through the reset.
    ASSERT_TRUE(d3d.beginScene());
    EXPECT_FALSE(d3d.isLost());
    draw();
    ASSERT_TRUE(d3d.endScene());
    EXPECT_EQ(shownPixels(kit.device, kWidth, kHeight), before);
  };
  EXPECT_FALSE(render(true, scene).empty());
}

}  // namespace
