// The artwork and the licence text the demo game ships for the launcher,
// read as the launcher reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "launcher/jpeg_picture.h"
#include "launcher/rtf_reader.h"
#include "tests/launcher/picture_colours.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/demo_launcher.h"

namespace {

TEST(DemoLauncherFilesTest, TheArtworkIsA300By450JpegOfTheDemo) {
  TRgbPicture picture;
  ASSERT_TRUE(readJpegPicture(std::string(DEMO_GAME_DIR) + kArtworkFile, picture));
  EXPECT_EQ(picture.width, 300);
  EXPECT_EQ(picture.height, 450);
  // JPEG is lossy, so the colours are compared with a tolerance of 6 and not for equality.
  for (const TArtworkArea& area : {kArtworkMoon, kArtworkDoor, kArtworkFloor}) {
    EXPECT_TRUE(nearColour(pixelOf(picture, area.x, area.y), area.colour, 6))
        << std::hex << pixelOf(picture, area.x, area.y) << " at " << std::dec << area.x << "," << area.y;
  }
}

TEST(DemoLauncherFilesTest, TheLicenceIsRtfWithAFormattedTitleAndAccents) {
  const std::vector<TRtfRun> runs = readRtf(readWholeFile(std::string(DEMO_GAME_DIR) + kLauncherLicence));
  ASSERT_GE(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Licenza del gioco dimostrativo");
  // Bold, with a size of 28 half points, that is 14 points.
  EXPECT_EQ(runs[0].format, (TRtfFormat{true, false, false, 28}));
  std::string text;
  // A sentence may be spread over several runs, so the search needs the joined text. Accents are
  // expected as UTF-8, and a font name in it would mean that the font table had leaked into the
  // text.
  for (const TRtfRun& run : runs) text += run.text;
  EXPECT_NE(text.find("Questo gioco \xC3\xA8 fatto"), std::string::npos) << text;
  EXPECT_NE(text.find("Pu\xC3\xB2 essere"), std::string::npos) << text;
  EXPECT_EQ(text.find("Arial"), std::string::npos) << text;
}

TEST(JpegPictureTest, AFileThatIsNoJpegIsNoPicture) {
  TempFolder folder;
  const std::string whole = readWholeFile(std::string(DEMO_GAME_DIR) + kArtworkFile);
  // Starts as the real artwork does but ends after 100 bytes. With the plain text and missing.jpg,
  // which is not written at all, a broken, a foreign and an absent file are covered.
  folder.write("cut.jpg", whole.substr(0, 100));
  folder.write("text.jpg", "not a picture");
  for (const char* name : {"cut.jpg", "text.jpg", "missing.jpg"}) {
    TRgbPicture picture;
    // A width set beforehand shows that a failure clears the picture instead of leaving old
    // values.
    picture.width = 7;
    EXPECT_FALSE(readJpegPicture(folder.file(name), picture)) << name;
    EXPECT_EQ(picture.width, 0) << name;
    EXPECT_TRUE(picture.pixels.empty()) << name;
  }
}

}  // namespace
