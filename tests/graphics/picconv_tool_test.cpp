/*
 * Runs the picture conversion tool as a separate process and judges it by its exit status, its
 * printed text and the PNG it writes. Each test works in its own temporary folder, where the
 * helper also keeps the tool's output for failure messages. Fixture pictures are compared with a
 * known pattern pixel by pixel, and a tiny picture built here checks alpha.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/graphics/graphics_test_support.h"
#include "tests/graphics/image_files.h"

namespace {

// Runs the tool; its exit status, and what it printed in `output`.
int runPicconv(const TempFolder& folder, const std::string& in, const std::string& out, std::string& output) {
  // The quotes keep paths with spaces whole, so a path must not contain a single quote itself.
  const std::string command = std::string(PICCONV_TOOL) + " '" + in + "' '" + out + "' >'" +
                              folder.file("stderr.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  output = folder.read("stderr.txt");
  // A tool ended by a signal has no exit status; -1 cannot be mistaken for one.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(PicconvTool, ConvertsEveryFormatToPng) {
  TempFolder folder;
  for (const char* name : {"pattern.gif", "pattern_interlaced.gif", "pattern_palette.pcx", "pattern_rgb.pcx"}) {
    SCOPED_TRACE(name);
    std::string output;
    ASSERT_EQ(runPicconv(folder, fixturePath(name), folder.file("out.png"), output), 0) << output;
    TPngContents png;
    ASSERT_TRUE(readPngFile(folder.file("out.png"), png));
    EXPECT_EQ(png.colorType, 3);  // fewer than 256 colours
    ASSERT_EQ(png.width, kPatternWidth);
    for (int y = 0; y < kPatternHeight; ++y) {
      for (int x = 0; x < kPatternWidth; ++x) ASSERT_EQ(png.pixel(x, y), patternColor(x, y));
    }
  }

  // An alpha picture keeps its alpha channel.
  TPngPicture plan;
  plan.width = 2;
  plan.height = 1;
  plan.colorType = 6;
  plan.samples = {1, 2, 3, 4, 250, 251, 252, 253};
  writePngFile(folder.file("alpha.png"), plan);
  std::string output;
  ASSERT_EQ(runPicconv(folder, folder.file("alpha.png"), folder.file("copy.png"), output), 0) << output;
  TPngContents png;
  ASSERT_TRUE(readPngFile(folder.file("copy.png"), png));
  EXPECT_EQ(png.colorType, 6);
  // Samples are red, green, blue, alpha, while pixel() has alpha on top: 1, 2, 3, 4 reads as
  // 0x04010203.
  EXPECT_EQ(png.pixel(0, 0), 0x04010203u);
  EXPECT_EQ(png.pixel(1, 0), 0xFDFAFBFCu);
}

TEST(PicconvTool, AFailedLoadExitsWithTheLoggedReason) {
  TempFolder folder;
  folder.write("broken.gif", "GIF89a");
  std::string output;
  EXPECT_EQ(runPicconv(folder, folder.file("broken.gif"), folder.file("out.png"), output), 1);
  // Compares both streams in full, so one extra line fails the test.
  EXPECT_EQ(output, "Error: could not load picture " + folder.file("broken.gif") + "!\n");
  EXPECT_FALSE(folder.exists("out.png"));
}
