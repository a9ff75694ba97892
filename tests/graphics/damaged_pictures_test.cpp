/*
 * Makes damaged pictures by patching or cutting good PNG, JPEG, GIF and PCX bytes, and checks that
 * they are refused. The helpers take their input by value or const reference and return a changed
 * copy, so one good file serves many cases. The first test goes through a sprite and checks the
 * log, the cache counters and a second attempt; the second calls the codecs' readHeader()
 * directly, with the good file before the damaged one.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "player/files/file_stream.h"
#include "player/graphics/pcx_codec.h"
#include "player/graphics/png_codec.h"
#include "player/graphics/sprite.h"
#include "tests/graphics/graphics_test_support.h"
#include "tests/graphics/image_files.h"
#include "tests/support/log_capture.h"

namespace {

// Overwrites four existing bytes, highest first: 40000 is 0x9C40 and is stored as 00 00 9C 40.
void putBigEndian(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A PNG whose header claims another size, with a right checksum.
std::string pngWithSize(std::string png, uint32_t width, uint32_t height) {
  putBigEndian(png, 16, width);
  putBigEndian(png, 20, height);
  // The checksum covers the chunk type at 12 and the 13 header bytes after it, 17 in all, and is
  // stored at 29. Without a new one the file could be refused for its checksum and the claimed
  // size would go untested.
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
  putBigEndian(png, 29, crc);
  return png;
}

// A JPEG whose frame header claims another size.
std::string jpegWithSize(std::string jpeg, int width, int height) {
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    // Looks for the first frame header, a marker from FF C0 to FF CF; C4 is left out because it
    // starts a Huffman table. After the marker come two length bytes and one precision byte, so
    // height sits at i + 5 and width at i + 7, high byte first: 65000 is stored as FD E8.
    // Arithmetic-coded frames fall in the same marker range.
    if (static_cast<uint8_t>(jpeg[i]) == 0xFF && (static_cast<uint8_t>(jpeg[i + 1]) & 0xF0) == 0xC0 &&
        static_cast<uint8_t>(jpeg[i + 1]) != 0xC4) {
      jpeg[i + 5] = static_cast<char>(height >> 8);
      jpeg[i + 6] = static_cast<char>(height);
      jpeg[i + 7] = static_cast<char>(width >> 8);
      jpeg[i + 8] = static_cast<char>(width);
      break;
    }
  }
  return jpeg;
}

std::string withByte(std::string bytes, size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

// Little-endian 16-bit fields, as GIF and PCX store them.
std::string withU16(std::string bytes, size_t at, int value) {
  bytes[at] = static_cast<char>(value);
  bytes[at + 1] = static_cast<char>(value >> 8);
  return bytes;
}

// A GIF whose image descriptor claims another size.
std::string gifWithSize(const std::string& gif, int width, int height) {
  // The search starts past the 13 bytes of header and screen descriptor and a 256-colour palette
  // of 768 bytes, since a palette byte could equal the comma that opens an image descriptor. Width
  // is 5 bytes after that comma and height 7.
  const size_t separator = gif.find(',', 13 + 768);
  return withU16(withU16(gif, separator + 5, width), separator + 7, height);
}

}  // namespace

TEST_F(GraphicsTest, DamagedPicturesFailWithTheirLogLine) {
  TPngPicture plan;
  plan.width = 8;
  plan.height = 8;
  plan.samples.assign(8 * 8 * 3, 77);
  writePngFile(folder.file("good.png"), plan);
  std::vector<uint8_t> rgb(64 * 64 * 3, 99);
  writeJpegFile(folder.file("good.jpg"), 64, 64, 3, rgb, 90);
  writeJpegFile(folder.file("arithmetic.jpg"), 64, 64, 3, rgb, 90, true);
  const std::string png = folder.read("good.png");
  const std::string jpg = folder.read("good.jpg");
  const std::string arithmetic = folder.read("arithmetic.jpg");
  const std::string gif = readWholeFile(fixturePath("pattern.gif"));
  const std::string pcx = readWholeFile(fixturePath("pattern_palette.pcx"));
  const std::string pcx24 = readWholeFile(fixturePath("pattern_rgb.pcx"));

  struct Case {
    const char* name;
    std::string bytes;
  };
  // The name's extension matters as much as the bytes: the two unknown files hold good pictures
  // and must fail on the extension alone. A PNG cut to 33 bytes keeps just its signature and
  // header chunk. In the GIF, offset 10 from the comma is the LZW code size. In the PCX, bytes 4
  // and 8 start the left and right edges, so 5 and 0 put the right edge before the left; 10 starts
  // the bottom edge, and the palette's lead byte is 769 from the end.
  const Case cases[] = {
      {"empty.png", ""},
      {"truncated.png", png.substr(0, png.size() - 30)},
      {"header_only.png", png.substr(0, 33)},
      {"zero_width.png", pngWithSize(png, 0, 8)},
      {"huge.png", pngWithSize(png, 40000, 40000)},
      // Sizes a buffer could hold, but far more than the file's bytes can code.
      {"tall.png", pngWithSize(png, 8, 200000)},
      {"magic.png", withByte(png, 1, 'Q')},
      {"empty.jpg", ""},
      {"truncated.jpg", jpg.substr(0, jpg.size() / 3)},
      {"header_only.jpg", jpg.substr(0, 200)},
      {"zero_size.jpg", jpegWithSize(jpg, 0, 64)},
      {"huge.jpg", jpegWithSize(jpg, 65000, 65000)},
      {"tall.jpg", jpegWithSize(jpg, 64, 30000)},
      // Arithmetic codes are not read at all: their decoder would run on
      // through every claimed row without a word.
      {"arithmetic.jpg", arithmetic},
      {"tall_arithmetic.jpg", jpegWithSize(arithmetic, 4000, 4000)},
      {"magic.jpg", withByte(jpg, 1, 0x00)},
      {"empty.gif", ""},
      {"truncated.gif", gif.substr(0, 12)},
      {"zero_width.gif", withByte(withByte(gif, 6 + 7 + 768 + 8 + 5, 0), 6 + 7 + 768 + 8 + 6, 0)},
      {"code_size.gif", withByte(gif, gif.find(',', 13 + 768) + 10, 10)},
      {"large.gif", gifWithSize(gif, 4000, 4000)},
      {"magic.gif", withByte(gif, 0, 'J')},
      {"empty.pcx", ""},
      {"truncated.pcx", pcx.substr(0, 100)},
      {"zero_width.pcx", withByte(withByte(pcx, 8, 0), 4, 5)},
      {"no_palette.pcx", pcx24.substr(0, 128) + std::string(200, '\0')},
      {"palette_lead.pcx", withByte(pcx, pcx.size() - 769, 13)},
      {"tall.pcx", withU16(pcx, 10, 60000)},
      {"tall_rgb.pcx", withU16(pcx24, 10, 60000)},
      {"unknown.bmp", png},
      {"unknown.jpeg", jpg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.bytes;
    if (std::string(c.name) == "no_palette.pcx") bytes[65] = 1;  // one layer, file too short for a palette
    folder.write(c.name, bytes);
    // A new capture for each case, in place before the sprite loads, lets the exact comparison
    // below see this picture's message and no earlier one.
    LogCapture log;
    TSprite sprite{TNamedSprite(folder.file(c.name))};
    EXPECT_FALSE(sprite.ensureLoaded());
    EXPECT_TRUE(sprite.loadFailed());
    EXPECT_EQ(log.all(), "Error: could not load picture " + folder.file(c.name) + "!\n");
    // The device is shared by all the cases, so a zero here also shows that no earlier failure
    // left a picture behind.
    EXPECT_EQ(device->cachedPictureCount(), 0);
    EXPECT_EQ(device->cachedPictureBytes(), 0);
    EXPECT_EQ(gGraphicsDevice, device.get());
    // Tried once only.
    EXPECT_FALSE(sprite.draw(1.0f, kNoTint));
    EXPECT_EQ(log.messages().size(), 1u);
  }
  // The good files load (the table's damage is what fails).
  for (const char* name : {"good.png", "good.jpg"}) EXPECT_NE(device->loadPicture(TMotiv(folder.file(name))), nullptr);
}

// A header that claims more picture than the file's bytes can code is
// refused before any buffer of the claimed size is made; the same file
// with its own size still reads.
TEST_F(GraphicsTest, HeadersClaimingMoreThanTheirBytesAreRefused) {
  TPngPicture plan;
  plan.width = 8;
  plan.height = 8;
  plan.samples.assign(8 * 8 * 3, 77);
  writePngFile(folder.file("good.png"), plan);
  const std::string png = folder.read("good.png");
  const std::string gif = readWholeFile(fixturePath("pattern.gif"));
  const std::string pcx = readWholeFile(fixturePath("pattern_palette.pcx"));
  const std::string pcx24 = readWholeFile(fixturePath("pattern_rgb.pcx"));
  struct Case {
    const char* name;
    std::string good;
    std::string claiming;
  };
  // The patches overwrite bytes in place, so each claiming file is as long as its good one. At
  // three samples a pixel, 8 x 200000 claims 4,800,000 samples where the picture written has 192.
  // The last PCX case raises the right edge instead of the bottom one.
  const Case cases[] = {
      {"png", png, pngWithSize(png, 8, 200000)},
      {"png", png, pngWithSize(png, 20000, 20000)},
      {"gif", gif, gifWithSize(gif, 4000, 4000)},
      {"pcx", pcx, withU16(pcx, 10, 60000)},
      {"pcx", pcx24, withU16(pcx24, 10, 60000)},
      {"pcx", pcx, withU16(pcx, 8, 60000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.claiming.size()) + " bytes");
    const std::string extension = std::string(".") + c.name;
    TImageCodec* codec = extension == ".png" ? static_cast<TImageCodec*>(&gCodecPNG)
                         : extension == ".gif" ? static_cast<TImageCodec*>(&gCodecGIF)
                                               : static_cast<TImageCodec*>(&gCodecPCX);
    // The good file goes first, which shows that the codec can read this picture and that the
    // changed size fields alone cause the refusal.
    for (const bool damaged : {false, true}) {
      folder.write("picture" + extension, damaged ? c.claiming : c.good);
      TFile file;
      ASSERT_TRUE(file.openRead(folder.file("picture" + extension), "", false));
      int width = 0;
      int height = 0;
      EXPECT_EQ(codec->readHeader(file, width, height), !damaged);
      // The codecs are global objects used again on the next pass, so finish() follows a refused
      // header as well as an accepted one.
      codec->finish();
    }
  }
}
