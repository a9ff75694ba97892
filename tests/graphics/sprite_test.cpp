/*
 * Checks how a sprite turns a picture file or a captured buffer into an image, and what it asks of
 * the device when it draws, frees or saves it. Most pictures get colours computed from their
 * coordinates, so a pixel read back tells where it came from. A loading sprite applies its motiv's
 * cut, key and mirroring to the decode cached by the device, and the recording device keeps the
 * pixels it is handed. Two globals matter: gCurrentView decides the clipping, and a test that
 * makes the software device current puts the previous one back.
 */
#include "player/graphics/sprite.h"

#include <gtest/gtest.h>

#include "player/graphics/resample.h"
#include "player/graphics/software_device.h"
#include "tests/graphics/graphics_test_support.h"
#include "tests/graphics/image_files.h"

namespace {

class SpriteTest : public GraphicsTest {
 protected:
  // An RGB PNG whose pixel (x, y) is 0xRRGGBB = (x, y, x ^ y) in the low bits.
  std::string writePicture(const std::string& name, int width, int height, int colorType = 2) {
    TPngPicture plan;
    plan.width = width;
    plan.height = height;
    plan.colorType = colorType;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        plan.samples.push_back(static_cast<uint32_t>(x % 256));
        plan.samples.push_back(static_cast<uint32_t>(y % 256));
        plan.samples.push_back(static_cast<uint32_t>((x ^ y) % 256));
        // Colour type 6 needs a fourth sample per pixel; the left half is fully transparent and
        // the right half opaque.
        if (colorType == 6) plan.samples.push_back(x < width / 2 ? 0u : 255u);
      }
    }
    writePngFile(folder.file(name), plan);
    return folder.file(name);
  }
  // Must stay in step with the samples in writePicture, apart from alpha, which is always 0xFF
  // here. Pixel (5, 1) gives 0xFF050104, since 5 ^ 1 is 4.
  static uint32_t colorAt(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x % 256) << 16 | static_cast<uint32_t>(y % 256) << 8 |
           static_cast<uint32_t>((x ^ y) % 256);
  }
  // The pixels the recording device was given for the sprite's image.
  TImageBuffer uploaded(const TSprite& sprite) {
    const TRecordedImage* image = device->image(sprite.getImageBuffer().pixels);
    EXPECT_NE(image, nullptr);
    TImageBuffer copy = image->layout;
    // The returned buffer borrows the recorder's bytes, so it is for reading only and only while
    // the device still holds the image.
    copy.pixels = const_cast<uint8_t*>(image->pixels.data());
    return copy;
  }
  TSprite spriteOf(const std::string& path, const TRect& cut) {
    TNamedSprite description(path);
    description.setRect(cut);
    return TSprite(description);
  }
};

}  // namespace

TEST_F(SpriteTest, CutRectanglesAreLoweredClampedOrRefused) {
  const std::string path = writePicture("sheet.png", 200, 100);
  struct Case {
    TRect cut;
    bool loads;
    // Compared only for cuts that load; the loop leaves a refused cut before reaching it.
    TRect stored;
  };
  // Edges are inclusive and are limited to the 200 by 100 picture: a right edge of 400 becomes
  // 199, which leaves 50 columns from 150 on. Four times -1 asks for the whole picture. A cut that
  // is crossed or shares no pixel with the picture is refused instead of being moved inside.
  const Case cases[] = {
      {{10, 20, 49, 59}, true, {10, 20, 49, 59}},
      {{150, 0, 400, 99}, true, {150, 0, 199, 99}},
      {{-1, -1, -1, -1}, true, {0, 0, 199, 99}},
      {{-5, -8, 9, 9}, true, {0, 0, 9, 9}},       // negative edges from game data
      {{50, 10, 20, 30}, false, {50, 10, 20, 30}},  // crossed
      {{250, 0, 260, 10}, false, {250, 0, 260, 10}},
      {{-9, -9, -3, -3}, false, {-9, -9, -3, -3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describeRect(c.cut));
    TSprite sprite = spriteOf(path, c.cut);
    EXPECT_EQ(sprite.ensureLoaded(), c.loads);
    EXPECT_EQ(sprite.loadFailed(), !c.loads);
    if (!c.loads) continue;
    EXPECT_EQ(sprite.getMotiv().getRect(), c.stored);
    const TImageBuffer image = uploaded(sprite);
    EXPECT_EQ(image.width, c.stored.right - c.stored.left + 1);
    EXPECT_EQ(image.height, c.stored.bottom - c.stored.top + 1);
    EXPECT_EQ(argbAt(image, 0, 0), colorAt(c.stored.left, c.stored.top));
    // The far corner shows that the cut ends at the right source pixel: for the cut from 150 it is
    // pixel (49, 99), taken from (199, 99).
    EXPECT_EQ(argbAt(image, image.width - 1, image.height - 1), colorAt(c.stored.right, c.stored.bottom));
  }
  // Seven sprites, refused ones among them, leave just one decode of the file in the cache.
  EXPECT_EQ(device->cachedPictureCount(), 1);
}

TEST_F(SpriteTest, MirroredAndPlainSpritesShareOneDecode) {
  const std::string path = writePicture("person.png", 6, 2);
  TSprite plain = spriteOf(path, TRect(-1, -1, -1, -1));
  TSprite mirrored = spriteOf(path, TRect(-1, -1, -1, -1));
  mirrored.getMotiv().setMirrored(true);
  ASSERT_TRUE(plain.ensureLoaded());
  ASSERT_TRUE(mirrored.ensureLoaded());
  EXPECT_EQ(device->cachedPictureCount(), 1);
  EXPECT_EQ(argbAt(uploaded(plain), 0, 1), colorAt(0, 1));
  // In a picture six pixels wide, mirroring puts column 5 at column 0.
  EXPECT_EQ(argbAt(uploaded(mirrored), 0, 1), colorAt(5, 1));
  // The shared decode keeps its plain order, so mirroring one sprite cannot turn the others that
  // use the file.
  EXPECT_EQ(argbAt(device->loadPicture(TMotiv(path))->getImageBuffer(), 0, 1), colorAt(0, 1));
}

TEST_F(SpriteTest, KeyColoursAlphaAndHitMasks) {
  // With a width of 8, columns 0 to 3 have alpha 0 and columns 4 to 7 have alpha 255.
  const std::string path = writePicture("alpha.png", 8, 8, 6);
  TSprite alpha = spriteOf(path, TRect(-1, -1, -1, -1));
  alpha.enableHitMask(true);
  ASSERT_TRUE(alpha.ensureLoaded());
  EXPECT_TRUE(alpha.getMotiv().hasAlphaChannel());
  EXPECT_EQ(alpha.getMotiv().getTransparent(), TPoint(-2, -2));
  EXPECT_EQ(alpha.getImageBuffer().bytesPerPixel, 4);
  EXPECT_TRUE(device->image(alpha.getImageBuffer().pixels)->alphaBlend);
  // hitTest answers true for a see-through pixel, not for a solid one, and false also for points
  // outside the image.
  EXPECT_TRUE(alpha.hitTest(TPoint(1, 1)));   // alpha 0: see-through
  EXPECT_FALSE(alpha.hitTest(TPoint(5, 5)));
  EXPECT_FALSE(alpha.hitTest(TPoint(8, 0)));  // outside the image

  // A key point: the cached decode, which every use of the file shares, is
  // keyed by none of them; the sprite's buffer is 3 bytes with the key point
  // for the device.
  const std::string keyedPath = writePicture("keyed.png", 8, 8);
  TSprite keyed = spriteOf(keyedPath, TRect(-1, -1, -1, -1));
  keyed.getMotiv().setTransparent(TPoint(3, 3));
  keyed.enableHitMask(true);
  ASSERT_TRUE(keyed.ensureLoaded());
  EXPECT_EQ(keyed.getImageBuffer().bytesPerPixel, 3);
  EXPECT_EQ(keyed.getImageBuffer().keyX, 3);
  const TImageBuffer& cached = device->loadPicture(TMotiv(keyedPath))->getImageBuffer();
  EXPECT_EQ(argbAt(cached, 3, 3), colorAt(3, 3));
  EXPECT_EQ(argbAt(cached, 4, 3), colorAt(4, 3));
  // The key colour is that of pixel (3, 3), 0x030300; pixel (0, 0) is black and therefore solid.
  EXPECT_FALSE(keyed.hitTest(TPoint(0, 0)));

  // Cuts of a magenta sheet with a red square at (4, 4) .. (7, 7): the
  // device is handed a key point on a magenta pixel of the cut, and the
  // mask is see-through on magenta only, wherever the key point lies.
  TPngPicture plan;
  plan.width = 16;
  plan.height = 12;
  const auto isRed = [](int x, int y) { return x >= 4 && x < 8 && y >= 4 && y < 8; };
  for (int y = 0; y < plan.height; ++y) {
    // Blue alone separates the two colours: 0 makes the pixel red, 255 makes it magenta.
    for (int x = 0; x < plan.width; ++x) plan.samples.insert(plan.samples.end(), {255u, 0u, isRed(x, y) ? 0u : 255u});
  }
  writePngFile(folder.file("sheet.png"), plan);
  struct Case {
    TRect cut;
    TPoint key;
    bool mirrored;
  };
  // Key points are given in coordinates of the whole sheet, and the five used here all lie on
  // magenta there. The device needs a point inside the cut buffer, so the sprite has to find a
  // pixel of the same colour in the cut when the given point does not fall in it.
  const Case cases[] = {
      {{4, 4, 8, 8}, {0, 0}, false},    // the key point's place in the cut is red
      {{4, 4, 8, 8}, {8, 8}, false},    // in the cut, past the buffer's size
      {{4, 4, 8, 8}, {15, 11}, false},  // outside the cut and the buffer
      {{4, 3, 8, 8}, {8, 4}, true},     // in the cut: its place moves with the mirroring
      {{4, 4, 7, 7}, {0, 0}, false},    // no key colour in the cut: no key point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describeRect(c.cut) + (c.mirrored ? " mirrored" : ""));
    TSprite sprite = spriteOf(folder.file("sheet.png"), c.cut);
    sprite.getMotiv().setTransparent(c.key);
    sprite.getMotiv().setMirrored(c.mirrored);
    sprite.enableHitMask(true);
    ASSERT_TRUE(sprite.ensureLoaded());
    const TImageBuffer image = uploaded(sprite);
    const int width = c.cut.right - c.cut.left + 1;
    // Translates a point of the cut back to the sheet. In the mirrored cut, which is 5 wide and
    // starts at column 4, x = 0 becomes 4 + 4 = 8, a magenta column.
    const auto red = [&](int x, int y) { return isRed(c.cut.left + (c.mirrored ? width - 1 - x : x), c.cut.top + y); };
    // Singles out the last case, whose columns 4 to 7 hold nothing but red.
    if (c.cut.right < 8) {
      EXPECT_FALSE(image.hasKeyPoint());
    } else {
      // The bounds are asserted first because the next line reads the pixel at the key point.
      ASSERT_TRUE(image.hasKeyPoint() && image.keyX < image.width && image.keyY < image.height);
      EXPECT_EQ(argbAt(image, image.keyX, image.keyY), 0xFFFF00FFu);
    }
    // Steps of 4 reach both the red square and the magenta edge in a cut five pixels wide: columns
    // 0 and 4.
    for (int y = 0; y < image.height; y += 4)
      for (int x = 0; x < image.width; x += 4) EXPECT_EQ(sprite.hitTest(TPoint(x, y)), !red(x, y)) << x << ", " << y;
  }

  // A sprite without an image must answer both queries instead of reading pixels.
  TSprite none;
  EXPECT_FALSE(none.hitTest(TPoint(0, 0)));
  EXPECT_EQ(none.getPixelColor(0, 0, 1.0f), 0u);
}

TEST_F(SpriteTest, ScreenRectanglesFollowTheView) {
  struct Case {
    TPoint position;
    int scale;
    TPoint scrollFactor;
    TViewRecord view;
    // The unclipped rectangle is in scene coordinates, the source in picture pixels, and the draw
    // rectangle in window coordinates after scrolling and clipping.
    TRect unclipped, source, draw;
  };
  TViewRecord scrolled = wholeWindowView(640, 480);
  scrolled.scroll = TPoint(300, 0);
  // The visible part moves with the scroll: 640 columns from 300 end at 939.
  scrolled.visibleRect = TRect(300, 0, 939, 479);
  // A scale of 50 halves the 64 pixels to 32, so 100 runs to 131 while the source stays whole. At
  // x = -20, twenty columns are cut off: the source starts at 20 and drawing covers 0 to 43. Under
  // the scrolled view, 400 is drawn at 400 - 300 = 100. A scroll factor of -100 adds the scroll to
  // the position, 100 + 300 = 400, so that the sprite stays at 100 in the window.
  const Case cases[] = {
      {{100, 100}, 50, {0, 0}, wholeWindowView(640, 480), {100, 100, 131, 131}, {0, 0, 63, 63}, {100, 100, 131, 131}},
      {{-20, 0}, 100, {0, 0}, wholeWindowView(640, 480), {-20, 0, 43, 63}, {20, 0, 63, 63}, {0, 0, 43, 63}},
      {{600, 450}, 100, {0, 0}, wholeWindowView(640, 480), {600, 450, 663, 513}, {0, 0, 39, 29}, {600, 450, 639, 479}},
      {{400, 0}, 100, {0, 0}, scrolled, {400, 0, 463, 63}, {0, 0, 63, 63}, {100, 0, 163, 63}},
      {{100, 0}, 100, {-100, -100}, scrolled, {400, 0, 463, 63}, {0, 0, 63, 63}, {100, 0, 163, 63}},
      {{100, 0}, 100, {-100, -100}, wholeWindowView(640, 480), {100, 0, 163, 63}, {0, 0, 63, 63}, {100, 0, 163, 63}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describeRect(c.unclipped));
    TSprite sprite;
    sprite.getMotiv().setRect(TRect(0, 0, 63, 63));
    sprite.getMotiv().setPosition(c.position, c.scale);
    sprite.setScrollFactor(c.scrollFactor.x, c.scrollFactor.y);
    // updateScreenRect works from this global, so the view has to be set before the call.
    gCurrentView = c.view;
    sprite.updateScreenRect();
    EXPECT_EQ(sprite.getUnclippedRect(), c.unclipped);
    EXPECT_EQ(sprite.getSourceRect(), c.source);
    EXPECT_EQ(sprite.getDrawRect(), c.draw);
  }
}

TEST_F(SpriteTest, DrawingLoadsOnceAndDrawsTheVisiblePart) {
  TSprite sprite;
  EXPECT_FALSE(sprite.ensureLoaded());
  EXPECT_FALSE(sprite.loadFailed());  // no path: nothing was tried
  const std::string path = writePicture("object.png", 64, 64);
  // The attempt without a path did not count as a failure, so the sprite can still load once it
  // has one.
  sprite.getMotiv().setPath(TFilePath(path));
  sprite.getMotiv().setPosition(TPoint(-20, 0), 100);
  EXPECT_TRUE(sprite.draw(0.5f, 0x00FF00FF));
  EXPECT_TRUE(sprite.draw(0.5f, 0x00FF00FF));
  const auto draws = device->callsNamed("drawSprite");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].source, TRect(20, 0, 63, 63));
  EXPECT_EQ(draws[0].destination, TRect(0, 0, 43, 63));
  EXPECT_EQ(draws[0].alpha, 0.5f);
  EXPECT_EQ(draws[0].tint, 0x00FF00FFu);
  // Both draws used one image: the first loaded it and the second found it in place.
  EXPECT_EQ(device->countOf("createSprite"), 1);

  // Entirely outside the view: nothing is drawn.
  sprite.getMotiv().setPosition(TPoint(700, 0), 100);
  // Having nothing visible to draw still counts as success.
  EXPECT_TRUE(sprite.draw(1.0f, kNoTint));
  EXPECT_EQ(device->countOf("drawSprite"), 2);

  // A part of a sheet (a glyph) is taken from its place in the image.
  sprite.getMotiv().setPosition(TPoint(-2, 10), 100);
  // The glyph is 8 pixels wide and placed at x = -2, so its first two columns are clipped: the
  // source starts at 18 instead of 16 and the destination covers columns 0 to 5.
  sprite.setSourceRect(TRect(16, 8, 23, 15));
  EXPECT_TRUE(sprite.drawPart(1.0f));
  const TRecordedCall part = device->callsNamed("drawSprite").back();
  EXPECT_EQ(part.source, TRect(18, 8, 23, 15));
  EXPECT_EQ(part.destination, TRect(0, 10, 5, 17));
  EXPECT_EQ(part.tint, kNoTint);
  // Drawing a part must leave the motiv's own rectangle covering the whole picture.
  EXPECT_EQ(sprite.getMotiv().getRect(), TRect(0, 0, 63, 63));

  // Releasing the image goes through its device; the next draw reloads it
  // from the cache.
  sprite.freeImage();
  EXPECT_EQ(device->countOf("releaseSprite"), 1);
  EXPECT_TRUE(sprite.draw(1.0f, kNoTint));
  // The second createSprite comes from the reload; the file's decode was still cached.
  EXPECT_EQ(device->countOf("createSprite"), 2);
  EXPECT_EQ(device->cachedPictureCount(), 1);
}

TEST_F(SpriteTest, PictureInfoCompletesTheMotiv) {
  TSprite target(TNamedSprite(writePicture("info.png", 30, 20, 6)));
  TSprite reader;
  // The size and transparency go into the target's motiv; the reader only does the reading, so it
  // can be used again for the missing file below.
  ASSERT_TRUE(reader.readPictureInfo(target));
  EXPECT_EQ(target.getMotiv().getRect(), TRect(0, 0, 29, 19));
  EXPECT_EQ(target.getMotiv().getTransparent(), TPoint(-2, -2));
  TSprite missing(TNamedSprite(folder.file("missing.png")));
  EXPECT_FALSE(reader.readPictureInfo(missing));
}

TEST_F(SpriteTest, CapturedImagesAndThumbnails) {
  // A blue-first, bottom-up capture becomes a readable software image.
  TestImage capture(640, 480, 4, false, true);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) capture.set(x, y, 0xFF000000u | static_cast<uint32_t>((x * 3 + y) % 256) << 8 | (x % 256));
  }
  TSprite snapshot;
  snapshot.setImage(capture.buffer);
  ASSERT_TRUE(snapshot.hasImage());
  // A null device marks pixels held in plain memory, which can be read back. Making them must not
  // leave the software device current, as the next check shows.
  EXPECT_EQ(snapshot.getImageBuffer().device, nullptr);
  EXPECT_EQ(gGraphicsDevice, device.get());
  // getPixelColor returns blue in bits 16 to 23, red in the low byte and nothing in the top byte.
  // Pixel (5, 7) has green 5 * 3 + 7 = 22 and blue 5, which gives 0x00051600.
  EXPECT_EQ(snapshot.getPixelColor(5, 7, 1.0f), (static_cast<uint32_t>((5 * 3 + 7) % 256) << 8) | (5u << 16));

  // The copy is made while the software device is current so that its pixels can be read below;
  // the previous device is put back straight afterwards.
  TGraphics* previous = TGraphics::useSoftwareDevice();
  TSprite thumbnail;
  ASSERT_TRUE(thumbnail.setScaledCopy(snapshot, 160, 120, false, false));
  TGraphics::setCurrentDevice(previous);
  const TImageBuffer& small = thumbnail.getImageBuffer();
  EXPECT_EQ(small.width, 160);
  EXPECT_EQ(small.bytesPerPixel, 3);
  // The first row and column come from the nearest source pixels.
  for (int i = 0; i < 160; ++i) EXPECT_EQ(thumbnail.getPixelColor(i, 0, 1.0f), snapshot.getPixelColor(4 * i, 0, 1.0f));
  // The step of 4 is the reduction on both axes: 640 / 160 and 480 / 120.
  for (int i = 0; i < 120; ++i) EXPECT_EQ(thumbnail.getPixelColor(0, i, 1.0f), snapshot.getPixelColor(0, 4 * i, 1.0f));
  // These are the cubic B-spline's values: at a whole source position the neighbours weigh 1/6,
  // 2/3 and 1/6, which add up to 1, and from a distance of 2 on there is no weight.
  EXPECT_DOUBLE_EQ(bsplineWeight(0.0), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(bsplineWeight(1.0), 1.0 / 6.0);
  EXPECT_EQ(bsplineWeight(2.0), 0.0);
  EXPECT_EQ(bsplineWeight(-2.5), 0.0);
}

TEST_F(SpriteTest, SavedPngsCarryTheirTextsPaletteAndTransparency) {
  TGraphics* previous = TGraphics::useSoftwareDevice();
  // Red equals i, so different values of i up to 255 give different colours, and i % colours
  // yields exactly the wanted number of them.
  auto colour = [](int i) {
    return static_cast<uint32_t>(i) << 16 | static_cast<uint32_t>(255 - i) << 8 | static_cast<uint32_t>(i / 2);
  };
  auto saveColours = [&](int colours, const std::string& name) {
    TestImage image(32, 10, 3, false);
    // The 320 pixels are enough for even 256 colours to appear at least once.
    for (int i = 0; i < 320; ++i) image.set(i % 32, i / 32, 0xFF000000u | colour(i % colours));
    TSprite sprite;
    sprite.setImage(image.buffer);
    EXPECT_TRUE(sprite.savePNG(folder.file(name)));
    TPngContents contents;
    EXPECT_TRUE(readPngFile(folder.file(name), contents));
    for (int i = 0; i < 320; ++i) EXPECT_EQ(contents.pixel(i % 32, i / 32), 0xFF000000u | colour(i % colours));
    return contents;
  };
  const TPngContents palette = saveColours(255, "palette.png");
  EXPECT_EQ(palette.colorType, 3);
  EXPECT_EQ(palette.paletteEntries, 255);
  EXPECT_EQ(palette.transparencyEntries, 0);
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"Title", "Quillarden"}, {"Author", "Quillarden Team"}, {"Description", "Quillarden player for Linux"}};
  EXPECT_EQ(palette.texts, texts);

  // One colour more than the 255 above is already saved as plain RGB instead of a palette.
  EXPECT_EQ(saveColours(256, "rgb.png").colorType, 2);

  // A sprite with a key colour gives one transparency entry per palette
  // colour, 0 at the key's.
  TPngPicture plan;
  plan.width = 10;
  plan.height = 1;
  for (int i = 0; i < 10; ++i) {
    // Pixels i and i + 5 share a colour: 2 and 7 both hold 80, 81, 82.
    for (int ch = 0; ch < 3; ++ch) plan.samples.push_back(static_cast<uint32_t>(i % 5 * 40 + ch));
  }
  writePngFile(folder.file("five.png"), plan);
  TSprite keyedSprite = spriteOf(folder.file("five.png"), TRect(-1, -1, -1, -1));
  keyedSprite.getMotiv().setTransparent(TPoint(2, 0));
  ASSERT_TRUE(keyedSprite.ensureLoaded());
  ASSERT_TRUE(keyedSprite.savePNG(folder.file("keyed.png")));
  TPngContents keyed;
  ASSERT_TRUE(readPngFile(folder.file("keyed.png"), keyed));
  EXPECT_EQ(keyed.colorType, 3);
  EXPECT_EQ(keyed.paletteEntries, 5);
  EXPECT_EQ(keyed.transparencyEntries, 5);
  EXPECT_EQ(keyed.pixel(2, 0) >> 24, 0u);
  // Only (2, 0) was named as the key point, but transparency goes by colour, so pixel 7 is
  // see-through as well.
  EXPECT_EQ(keyed.pixel(7, 0) >> 24, 0u);
  EXPECT_EQ(keyed.pixel(1, 0) >> 24, 255u);

  // With the alpha channel: RGBA.
  TestImage image(3, 2, 4, true);
  // The alpha of 0x11 must be saved with the colour as it stands: had the channels been multiplied
  // by alpha, 0x22, 0x33 and 0x44 would not come back.
  image.set(0, 0, 0x11223344);
  image.set(2, 1, 0xFF0000FF);
  // The key of -2 marks the buffer as using its alpha channel; the motiv is given the same value
  // below.
  image.buffer.keyX = image.buffer.keyY = -2;
  TSprite sprite;
  sprite.setImage(image.buffer);
  sprite.getMotiv().setTransparent(TPoint(-2, -2));
  ASSERT_TRUE(sprite.savePNG(folder.file("alpha.png")));
  TPngContents alpha;
  ASSERT_TRUE(readPngFile(folder.file("alpha.png"), alpha));
  EXPECT_EQ(alpha.colorType, 6);
  EXPECT_EQ(alpha.pixel(0, 0), 0x11223344u);
  EXPECT_EQ(alpha.pixel(2, 1), 0xFF0000FFu);
  // A folder that does not exist makes saving report failure.
  EXPECT_FALSE(sprite.savePNG(folder.file("no/such/folder/x.png")));
  TGraphics::setCurrentDevice(previous);
}
