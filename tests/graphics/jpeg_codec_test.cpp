/*
 * Checks how the player loads JPEG files, mostly by decoding the same file with libjpeg alone and
 * demanding identical pixels. The tests write their files from computed samples, load them through
 * the fixture's device, and cover loose files, one inside an archive and a truncated one. CMYK and
 * YCCK files are compared with a table of colours instead, because libjpeg does not convert those
 * to RGB.
 */
#include "player/graphics/jpeg_codec.h"

#include <jpeglib.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "player/files/composed_directory.h"
#include "player/files/key_settings.h"
#include "player/graphics/sprite.h"
#include "tests/graphics/graphics_test_support.h"
#include "tests/graphics/image_files.h"
#include "tests/support/log_capture.h"

namespace {

// The same file decoded by libjpeg alone, as RGB rows.
std::vector<uint8_t> decodeWithLibjpeg(const std::string& path, int& width, int& height) {
  FILE* in = std::fopen(path.c_str(), "rb");
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, in);
  jpeg_read_header(&info, TRUE);
  // Must stand between reading the header and starting the decoder. Greyscale files then give
  // three equal bytes per pixel too.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // The output size is valid only once decompression has started.
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &rgb[static_cast<size_t>(info.output_scanline) * width * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(in);
  return rgb;
}

// Values wrap at 256: at x 36, y 20, component 2 the sum is 252 + 60 + 80 = 392, stored as 136.
std::vector<uint8_t> gradient(int width, int height, int components) {
  std::vector<uint8_t> samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) samples.push_back(static_cast<uint8_t>(x * 7 + y * 3 + c * 40));
    }
  }
  return samples;
}

// The comparison is exact, with no tolerance. components only adds the check that a grey file's
// reference really is grey.
void expectSameAsLibjpeg(const TImageBuffer& image, const std::string& path, int components) {
  int width = 0, height = 0;
  const std::vector<uint8_t> reference = decodeWithLibjpeg(path, width, height);
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &reference[(static_cast<size_t>(y) * width + x) * 3];
      const uint32_t expected = 0xFF000000u | static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
      ASSERT_EQ(argbAt(image, x, y), expected) << x << "," << y;
      if (components == 1) {
        ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]);
      }
    }
  }
}

}  // namespace

TEST_F(GraphicsTest, JpegColourAndGreyscaleDecodeAsLibjpegDoes) {
  for (int components : {3, 1}) {
    SCOPED_TRACE(components);
    // The upper-case extension also shows that the codec is found whatever its case.
    const std::string path = folder.file(components == 3 ? "colour.jpg" : "grey.JPG");
    // 37 and 21 are no multiples of the 8-pixel JPEG block, so the blocks at the right and lower
    // edges are only partly used.
    writeJpegFile(path, 37, 21, components, gradient(37, 21, components), 90);
    const TSprite* picture = device->loadPicture(TMotiv(path));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getMotiv().getTransparent(), TPoint(-1, -1));
    expectSameAsLibjpeg(picture->getImageBuffer(), path, components);
  }
}

TEST_F(GraphicsTest, JpegInsideAnArchiveIsReadFromATemporaryCopy) {
  // Set before the load, which puts its temporary copy there.
  setTempPath(folder.file("temp/"));
  const std::string path = folder.file("inside.jpg");
  writeJpegFile(path, 16, 8, 3, gradient(16, 8, 3), 85);
  const std::string loose = folder.file("reference.jpg");
  // libjpeg needs a real file to open, and the original is deleted below, so the reference is a
  // second copy.
  writeWholeFile(loose, readWholeFile(path));
  TComposedDirectory directory;
  ASSERT_TRUE(directory.addFile(TFilePath(path)));
  ASSERT_TRUE(directory.write(TFilePath(folder.file("game.qar")), gKeySettings.archivePassword.c_str()));
  // With the loose file gone, the same path can be served only from the archive.
  std::remove(path.c_str());
  gComposedDirectory.clear();
  ASSERT_TRUE(mountComposedFile(TFilePath(folder.file("game.qar")), gKeySettings.archivePassword.c_str()));

  const TSprite* picture = device->loadPicture(TMotiv(path));
  ASSERT_NE(picture, nullptr);
  // Exactly one copy was made for the one load.
  EXPECT_EQ(gTempFiles.size(), 1u);
  expectSameAsLibjpeg(picture->getImageBuffer(), loose, 3);
  // The temporary files, the mounted directory and the path settings are global and would
  // otherwise reach into later tests.
  deleteTempFiles();
  gComposedDirectory.clear();
  resetFilePathGlobalsForTests();
}

TEST_F(GraphicsTest, DamagedJpegFailsTheLoadAndThePlayerGoesOn) {
  const std::string good = folder.file("good.jpg");
  writeJpegFile(good, 64, 64, 3, gradient(64, 64, 3), 90);
  const std::string bytes = readWholeFile(good);
  // Where the image data breaks off, libjpeg itself only warns and fills up the rest. The null
  // picture expected below shows that the player counts this as a failure.
  folder.write("truncated.jpg", bytes.substr(0, bytes.size() / 2));
  LogCapture log;
  EXPECT_EQ(device->loadPicture(TMotiv(folder.file("truncated.jpg"))), nullptr);
  EXPECT_TRUE(log.contains("Error: could not load picture " + folder.file("truncated.jpg") + "!\n"));
  // A failed load must leave the codec fit for the next file.
  EXPECT_NE(device->loadPicture(TMotiv(good)), nullptr);
}

TEST_F(GraphicsTest, CmykAndYcckJpegsShowTheirColours) {
  // Blocks of ink (cyan, magenta, yellow, black) and the colour each shows,
  // one 16 x 16 block each, so that the coding keeps every block flat.
  const struct {
    uint8_t ink[4];
    // Each channel is (255 - ink) * (255 - black) / 255. The darkened green has red 155 * 205 /
    // 255 = 124, which is 0x7C.
    uint32_t rgb;
  } blocks[] = {
      {{0, 255, 255, 0}, 0xFF0000},       // red
      {{0, 0, 0, 128}, 0x7F7F7F},         // grey from the black ink alone
      {{51, 102, 0, 0}, 0xCC99FF},        // lilac
      {{100, 0, 200, 50}, 0x7CCD2C},      // green darkened by black ink
      {{0, 0, 0, 0}, 0xFFFFFF},           // paper
  };
  constexpr int kBlock = 16;
  const int width = kBlock * static_cast<int>(std::size(blocks));
  const struct {
    const char* name;
    bool ycck;
    bool adobeMarker;
  } files[] = {
      // Adobe's programs store the inks inverted (255 = no ink) and say so
      // with their marker.
      {"CMYK with the Adobe marker", false, true},
      {"YCCK with the Adobe marker", true, true},
      {"CMYK without a marker", false, false},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    std::vector<uint8_t> samples;
    // x / kBlock picks the block, so x 0 to 15 is red and 16 to 31 grey. With the marker an ink of
    // 51 is stored as 204.
    for (int y = 0; y < kBlock; ++y)
      for (int x = 0; x < width; ++x)
        for (uint8_t ink : blocks[x / kBlock].ink) samples.push_back(file.adobeMarker ? 255 - ink : ink);
    const std::string path = folder.file(std::string(file.ycck ? "ycck" : "cmyk") + (file.adobeMarker ? "_adobe" : "") + ".jpg");
    writeCmykJpegFile(path, width, kBlock, samples, file.ycck, file.adobeMarker);
    const TSprite* picture = device->loadPicture(TMotiv(path));
    ASSERT_NE(picture, nullptr);
    const TImageBuffer& image = picture->getImageBuffer();
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, kBlock);
    // The middle of each block (its edges may take a little of the next
    // block's subsampled colour).
    for (size_t b = 0; b < std::size(blocks); ++b) {
      for (int y = 4; y < 12; ++y) {
        for (int x = 4; x < 12; ++x) {
          const uint32_t shown = argbAt(image, static_cast<int>(b) * kBlock + x, y);
          ASSERT_EQ(shown >> 24, 0xFFu);
          // Channels are compared one by one, since a small difference in red would be a huge one
          // in the packed number. The tolerance of 3 leaves room for rounding, as JPEG loses a
          // little even at quality 100.
          for (int shift : {16, 8, 0}) {
            const int channel = static_cast<int>((shown >> shift) & 0xFF);
            const int wanted = static_cast<int>((blocks[b].rgb >> shift) & 0xFF);
            ASSERT_NEAR(channel, wanted, 3) << "block " << b << " at " << x << "," << y << ": " << std::hex << shown;
          }
        }
      }
    }
  }
}
