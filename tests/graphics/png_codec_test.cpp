/*
 * Writes small PNG files into the test folder, has the device load them, and compares the decoded
 * pixels with colours computed by the same formulas that filled the files. A PngCase supplies both
 * sides: pictureOf turns its stored samples into a TPngPicture for writePngFile, and load brings
 * the decoded sprite back to be checked against the expected colours. Further tests cover
 * palettes, cuts taken by a TSprite, and a chunk with a false length. The device caches decoded
 * pictures between loads, so a test that wants one file decoded in two ways has to empty that
 * cache in between.
 */
#include "player/graphics/png_codec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "player/graphics/sprite.h"
#include "tests/graphics/graphics_test_support.h"
#include "tests/graphics/image_files.h"

namespace {

// One PNG form of a small picture and the pixels the player must read.
struct PngCase {
  // Doubles as the trace label and the start of the file name, so two cases sharing a name would
  // write to the same files.
  const char* name;
  int colorType;
  int bitDepth;
  // Returns the raw value at the case's bit depth, such as 0 to 3 for grey2 or up to 0xFFFF for
  // rgb16. Channels count in PNG order, so channel 1 is green for RGB but alpha for grey with
  // alpha.
  std::function<uint32_t(int x, int y, int channel)> sample;  // as stored
  std::function<uint32_t(int x, int y)> expected;            // 0xAARRGGBB
  // Decides both the expected hasAlphaChannel() and the expected pixel size, four bytes or three.
  bool alphaChannel;
};

// The level must lie in 0 to 255, as a larger one would spill into the next channel; 0x55 gives
// 0xFF555555.
uint32_t grey(uint32_t level) { return 0xFF000000u | level << 16 | level << 8 | level; }

TPngPicture pictureOf(const PngCase& c, int width, int height, bool interlaced) {
  TPngPicture plan;
  plan.width = width;
  plan.height = height;
  plan.colorType = c.colorType;
  plan.bitDepth = c.bitDepth;
  plan.interlaced = interlaced;
  // Samples are stored row by row with the channels of a pixel side by side, so this count must
  // match the colour type or later pixels would shift.
  const int channels = c.colorType == 0 ? 1 : c.colorType == 4 ? 2 : c.colorType == 2 ? 3 : c.colorType == 6 ? 4 : 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int ch = 0; ch < channels; ++ch) plan.samples.push_back(c.sample(x, y, ch));
    }
  }
  return plan;
}

// Maps PNG channel order (red, green, blue, alpha) onto 0xAARRGGBB: channel 1 of 0xFF102030 is
// shifted by 8 and gives 0x20.
uint32_t channelOf(uint32_t argb, int channel) {
  const int shifts[] = {16, 8, 0, 24};
  return (argb >> shifts[channel]) & 0xFF;
}

class PngCodecTest : public GraphicsTest {
 protected:
  // With the default key, the alpha of a palette's transparency chunk does not count, while colour
  // types that store alpha still load with it. Passing (-2, -2) asks for the alpha channel.
  const TSprite* load(const std::string& path, TPoint transparency = TPoint(-3, -3)) {
    TMotiv motiv(path);
    motiv.setTransparent(transparency);
    return device->loadPicture(motiv);
  }
};

}  // namespace

TEST_F(PngCodecTest, EveryPixelFormatDecodesInterlacedAndPlain) {
  // Neither side is a multiple of 8, so interlace passes end in partial blocks, and eleven samples
  // of 1, 2 or 4 bits end inside a byte. The size also keeps the formulas within a byte: x * 23 +
  // y reaches 10 * 23 + 8 = 238, but with a width of 12 it would reach 261.
  const int width = 11;
  const int height = 9;
  // Grey levels below 8 bits must spread over the full range: 2-bit levels are multiplied by 85
  // and 4-bit ones by 17, so that 3 and 15 both become 255.
  const PngCase cases[] = {
      {"rgb8", 2, 8, [](int x, int y, int ch) { return channelOf(patternColor(x, y), ch); }, patternColor, false},
      {"rgb16", 2, 16, [](int x, int y, int ch) { return channelOf(patternColor(x, y), ch) << 8 | 0x5A; },
       patternColor, false},
      {"rgba8", 6, 8,
       [](int x, int y, int ch) { return ch == 3 ? static_cast<uint32_t>(x * 20) : channelOf(patternColor(x, y), ch); },
       [](int x, int y) { return (patternColor(x, y) & 0xFFFFFF) | static_cast<uint32_t>(x * 20) << 24; }, true},
      {"rgba16", 6, 16,
       [](int x, int y, int ch) {
         // The decoder must keep the high byte and drop the low one. At x = 0 alpha is stored as
         // 0x00FF and has to come back as 0, where scaling with rounding would give 1.
         return (ch == 3 ? static_cast<uint32_t>(x * 20) : channelOf(patternColor(x, y), ch)) << 8 | 0xFF;
       },
       [](int x, int y) { return (patternColor(x, y) & 0xFFFFFF) | static_cast<uint32_t>(x * 20) << 24; }, true},
      {"grey1", 0, 1, [](int x, int y, int) { return static_cast<uint32_t>((x + y) % 2); },
       [](int x, int y) { return grey((x + y) % 2 ? 255 : 0); }, false},
      {"grey2", 0, 2, [](int x, int y, int) { return static_cast<uint32_t>((x + y) % 4); },
       [](int x, int y) { return grey(static_cast<uint32_t>((x + y) % 4 * 85)); }, false},
      {"grey4", 0, 4, [](int x, int y, int) { return static_cast<uint32_t>((x + y) % 16); },
       [](int x, int y) { return grey(static_cast<uint32_t>((x + y) % 16 * 17)); }, false},
      {"grey8", 0, 8, [](int x, int y, int) { return static_cast<uint32_t>(x * 23 + y); },
       [](int x, int y) { return grey(static_cast<uint32_t>(x * 23 + y)); }, false},
      {"grey16", 0, 16, [](int x, int y, int) { return static_cast<uint32_t>(x * 23 + y) << 8 | 0x77; },
       [](int x, int y) { return grey(static_cast<uint32_t>(x * 23 + y)); }, false},
      {"greyalpha8", 4, 8, [](int x, int y, int ch) { return static_cast<uint32_t>(ch ? y * 28 : x * 23); },
       [](int x, int y) { return (grey(static_cast<uint32_t>(x * 23)) & 0xFFFFFF) | static_cast<uint32_t>(y * 28) << 24; },
       true},
  };
  for (const PngCase& c : cases) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (interlaced ? " interlaced" : " plain"));
      const std::string path = folder.file(std::string(c.name) + (interlaced ? "i" : "p") + ".png");
      writePngFile(path, pictureOf(c, width, height, interlaced));
      const TSprite* picture = load(path);
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->getMotiv().hasAlphaChannel(), c.alphaChannel);
      EXPECT_EQ(picture->getMotiv().getRect(), TRect(0, 0, width - 1, height - 1));
      const TImageBuffer& image = picture->getImageBuffer();
      ASSERT_EQ(image.bytesPerPixel, c.alphaChannel ? 4 : 3);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          // Three-byte pictures store no alpha, so argbAt has to report 0xFF in the top byte for
          // them to match.
          ASSERT_EQ(argbAt(image, x, y), c.expected(x, y)) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(PngCodecTest, PalettesWithAndWithoutTransparency) {
  TPngPicture plan;
  plan.width = 5;
  plan.height = 3;
  plan.colorType = 3;
  // Five 4-bit indices take two and a half bytes, so the rows end inside a byte.
  plan.bitDepth = 4;
  plan.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};
  for (int i = 0; i < 15; ++i) plan.samples.push_back(static_cast<uint32_t>(i % 4));
  const uint32_t colors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x090807};
  for (bool interlaced : {false, true}) {
    plan.interlaced = interlaced;
    // The plan is reused, and without this the second round would write the chunk set in the first
    // one into the plain file too.
    plan.transparency.clear();
    const std::string plain = folder.file(interlaced ? "palette_i.png" : "palette.png");
    writePngFile(plain, plan);
    plan.transparency = {0, 128};  // fewer entries than the palette: the rest are opaque
    const std::string keyed = folder.file(interlaced ? "trns_i.png" : "trns.png");
    writePngFile(keyed, plan);

    const TSprite* opaque = load(plain);
    ASSERT_NE(opaque, nullptr);
    EXPECT_FALSE(opaque->getMotiv().hasAlphaChannel());
    EXPECT_EQ(opaque->getMotiv().getTransparent(), TPoint(-1, -1));
    // With a transparency chunk the pixels have four bytes, but the alpha
    // counts only when the motiv asks for the alpha channel.
    const TSprite* ignored = load(keyed);
    ASSERT_NE(ignored, nullptr);
    // This asks the codec about its latest decode, so no other picture may be loaded between the
    // keyed file and this line.
    EXPECT_EQ(gCodecPNG.getBytesPerPixel(), 4);
    for (int i = 0; i < 15; ++i) {
      // Index i lies at column i % 5 and row i / 5: index 7 is pixel (2, 1) and uses palette entry
      // 3, 0x090807.
      EXPECT_EQ(argbAt(opaque->getImageBuffer(), i % 5, i / 5), 0xFF000000u | colors[i % 4]);
      EXPECT_EQ(argbAt(ignored->getImageBuffer(), i % 5, i / 5), 0xFF000000u | colors[i % 4]);
    }
    // The keyed file is already cached from the load that ignored its alpha, so the cache is
    // emptied before it is asked for with alpha. The sprites loaded above are not used past this
    // point.
    device->freePictureCache();
    const TSprite* alpha = load(keyed, TPoint(-2, -2));
    ASSERT_NE(alpha, nullptr);
    // The first two come from the chunk; palette entries 2 and 3 lie beyond its end and are
    // opaque.
    const uint32_t alphas[] = {0x00u, 0x80u, 0xFFu, 0xFFu};
    for (int i = 0; i < 15; ++i) {
      EXPECT_EQ(argbAt(alpha->getImageBuffer(), i % 5, i / 5), alphas[i % 4] << 24 | colors[i % 4]);
    }
    device->freePictureCache();
  }
}

TEST_F(PngCodecTest, CutRectanglesOfSpritesComeFromTheWholeDecode) {
  const PngCase rgb{"rgb8", 2, 8, [](int x, int y, int ch) { return channelOf(patternColor(x, y), ch); },
                    patternColor, false};
  const std::string path = folder.file("cut.png");
  writePngFile(path, pictureOf(rgb, 4, 4, true));
  TNamedSprite description(path);
  // Edges are inclusive, so this is a cut of two by two pixels.
  description.setRect(TRect(1, 1, 2, 2));
  TSprite sprite(description);
  ASSERT_TRUE(sprite.ensureLoaded());
  EXPECT_EQ(sprite.getImageBuffer().width, 2);
  const TRecordedImage* uploaded = device->image(sprite.getImageBuffer().pixels);
  ASSERT_NE(uploaded, nullptr);
  // The recorded layout is joined to the recorder's own bytes so that argbAt can read them. The
  // cast only serves the non-const pixel pointer; nothing is written through it.
  TImageBuffer copy = uploaded->layout;
  copy.pixels = const_cast<uint8_t*>(uploaded->pixels.data());
  for (int y = 0; y < 2; ++y) {
    // The cut starts at (1, 1), so its pixel (0, 0) is pixel (1, 1) of the file.
    for (int x = 0; x < 2; ++x) EXPECT_EQ(argbAt(copy, x, y), patternColor(x + 1, y + 1));
  }
}

// A chunk whose length claims far more than the file holds (here a text
// chunk of 1.6 GB in a 74-byte file, found by fuzzing) fails as soon as the
// file ends, without the library first making room for the claimed length.
TEST_F(PngCodecTest, ChunkLongerThanTheFileFailsFast) {
  const std::string hex =
      "89504e470d0a1a0a0000000d494844520000000d0000000b0400000001332e852a00000004674178414d305f5f6378786162690025"
      "7445587431322d31000034000049454e44ae426082";
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  ASSERT_EQ(bytes.size(), 74u);
  folder.write("long_chunk.png", bytes);
  const auto started = std::chrono::steady_clock::now();
  TSprite sprite{TNamedSprite(folder.file("long_chunk.png"))};
  EXPECT_FALSE(sprite.ensureLoaded());
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_LT(took, std::chrono::milliseconds(500));

  // The text chunks of the player's own thumbnails are passed over as well.
  TestImage image(4, 2, 3, true);
  image.set(3, 1, 0xFF102030);
  TSprite thumbnail;
  thumbnail.setImage(image.buffer);
  ASSERT_TRUE(thumbnail.savePNG(folder.file("thumbnail.png")));
  const TSprite* loaded = load(folder.file("thumbnail.png"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(argbAt(loaded->getImageBuffer(), 3, 1), 0xFF102030u);
  // This pixel was never set; it comes back as opaque black because a three-byte image has no
  // alpha to save.
  EXPECT_EQ(argbAt(loaded->getImageBuffer(), 0, 0), 0xFF000000u);
}
