/*
 * Builds small GIF and PCX files byte by byte, loads them through the player's device and compares
 * the decoded pixels with colours worked out by hand. A GifPicture passes through buildGif to a
 * byte string, which a test writes to the scratch folder, loads again and hands to expectPixels.
 * Since buildGif sends nothing but literal, clear and end codes, a test states the picture's
 * indices directly. Ready-made fixture files are checked against patternColor instead.
 */
#include <gtest/gtest.h>

#include "player/graphics/gif_codec.h"
#include "player/graphics/pcx_codec.h"
#include "player/graphics/sprite.h"
#include "tests/graphics/graphics_test_support.h"
#include "tests/graphics/image_files.h"
#include "tests/support/log_capture.h"

namespace {

// A GIF built by hand: global table, optional extension, one image with an
// optional local table, and LZW data of one literal code per index (a clear
// code is sent before the code width would grow).
struct GifPicture {
  int width = 1;
  int height = 1;
  std::vector<uint32_t> globalTable;  // 0xRRGGBB
  std::vector<uint32_t> localTable;
  bool interlaced = false;
  // Bits of a literal; codes are written one bit wider. Indices may lie beyond both tables but
  // must stay below 1 << codeSize, where the clear and end codes begin.
  int codeSize = 8;
  bool leadingClear = true;
  std::vector<int> indices;
  // The blocks between the colour table and the image: unless given, a
  // graphic control block with transparent index 5.
  std::string extensions = std::string("\x21\xF9\x04\x01\x00\x00\x05\x00", 8);
};

int tableBits(size_t entries);

// The table padded with black to the size its flags declare.
std::string colorTable(std::vector<uint32_t> table) {
  // Five entries give tableBits 2 and so 2 << 2 = 8 entries, the count a reader derives from the
  // flags. Unpadded, the bytes after the table would be read as colours.
  if (!table.empty()) table.resize(2u << tableBits(table.size()), 0);
  std::string bytes;
  for (uint32_t c : table) {
    bytes += static_cast<char>(c >> 16);
    bytes += static_cast<char>(c >> 8);
    bytes += static_cast<char>(c);
  }
  return bytes;
}

// The smallest n with 2^(n+1) >= entries, as GIF flags store it: 2 entries give 0, 16 give 3, 256
// give 7. More than 256 would not fit the three bits of the field.
int tableBits(size_t entries) {
  int bits = 0;
  while ((2u << bits) < entries) ++bits;
  return bits;
}

std::string buildGif(const GifPicture& plan) {
  auto u16 = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
  std::string out = "GIF89a" + u16(plan.width) + u16(plan.height);
  // Bit 0x80 announces the table and the low three bits give its size; without a table both stay
  // zero and colorTable adds no bytes.
  out += static_cast<char>(plan.globalTable.empty() ? 0 : 0x80 | tableBits(plan.globalTable.size()));
  out += std::string(2, '\0');
  out += colorTable(plan.globalTable);
  out += plan.extensions;
  out += ",";
  out += u16(0) + u16(0) + u16(plan.width) + u16(plan.height);
  out += static_cast<char>((plan.interlaced ? 0x40 : 0) |
                           (plan.localTable.empty() ? 0 : 0x80 | tableBits(plan.localTable.size())));
  out += colorTable(plan.localTable);
  out += static_cast<char>(plan.codeSize);
  const int clear = 1 << plan.codeSize;
  const int width = plan.codeSize + 1;
  std::vector<int> codes;
  if (plan.leadingClear) codes.push_back(clear);
  // Follows the decoder's next free table entry: the first code after a clear adds none, each
  // later one adds one.
  int next = clear + 2;
  bool first = true;
  for (int index : plan.indices) {
    // With code size 8 the entries start at 258 and the codes have 9 bits, so a clear goes out
    // after 254 literals, when next is 511. Later, the decoder would switch to 10 bits while this
    // loop still writes 9.
    if (!first && next + 1 >= (1 << width)) {
      codes.push_back(clear);
      next = clear + 2;
      first = true;
    }
    codes.push_back(index);
    if (!first) ++next;
    first = false;
  }
  codes.push_back(clear + 1);
  std::string data;
  uint32_t buffer = 0;
  int bits = 0;
  for (int code : codes) {
    // Codes are packed from the low bit up. The 9-bit codes 256 and 1 give the bytes 0x00 and
    // 0x03, with two bits left over in the buffer.
    buffer |= static_cast<uint32_t>(code) << bits;
    bits += width;
    while (bits >= 8) {
      data += static_cast<char>(buffer & 0xFF);
      buffer >>= 8;
      bits -= 8;
    }
  }
  // The last code may end inside a byte; its upper bits stay zero.
  if (bits > 0) data += static_cast<char>(buffer & 0xFF);
  // A length byte leads each sub-block, so 255 is the most it can hold; the zero byte after the
  // loop ends the chain.
  for (size_t i = 0; i < data.size(); i += 255) {
    const std::string block = data.substr(i, 255);
    out += static_cast<char>(block.size());
    out += block;
  }
  out += '\0';
  out += ';';
  return out;
}

class CodecFilesTest : public GraphicsTest {
 protected:
  const TSprite* load(const std::string& path) { return device->loadPicture(TMotiv(path)); }

  // The height follows from the number of colours, which must be a multiple of width. Every pixel
  // must be opaque. A failed ASSERT leaves just this helper, so the calling test goes on to its
  // next picture.
  void expectPixels(const TSprite* picture, const std::vector<uint32_t>& rgbRows, int width) {
    ASSERT_NE(picture, nullptr);
    const TImageBuffer& image = picture->getImageBuffer();
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, static_cast<int>(rgbRows.size()) / width);
    for (size_t i = 0; i < rgbRows.size(); ++i) {
      EXPECT_EQ(argbAt(image, static_cast<int>(i) % width, static_cast<int>(i) / width), 0xFF000000u | rgbRows[i])
          << "pixel " << i;
    }
  }
};

}  // namespace

TEST_F(CodecFilesTest, FilesOfACommonImageToolDecodeToThePattern) {
  // Red is x * 19 and green y * 23, so all 143 pixels differ: a swapped row or column shows, and a
  // palette of 256 still holds every colour.
  for (const char* name : {"pattern.gif", "pattern_interlaced.gif", "pattern_palette.pcx", "pattern_rgb.pcx"}) {
    SCOPED_TRACE(name);
    const TSprite* picture = load(fixturePath(name));
    ASSERT_NE(picture, nullptr);
    const TImageBuffer& image = picture->getImageBuffer();
    ASSERT_EQ(image.width, kPatternWidth);
    ASSERT_EQ(image.height, kPatternHeight);
    for (int y = 0; y < kPatternHeight; ++y) {
      for (int x = 0; x < kPatternWidth; ++x) ASSERT_EQ(argbAt(image, x, y), patternColor(x, y)) << x << "," << y;
    }
  }
}

TEST_F(CodecFilesTest, SpritesCutTheirPartAndFindCodecsByExtension) {
  TNamedSprite description(fixturePath("pattern_rgb.pcx"));
  // The corners are inclusive: 1 to 2 is two pixels each way.
  description.setRect(TRect(1, 1, 2, 2));
  TSprite sprite(description);
  ASSERT_TRUE(sprite.ensureLoaded());
  EXPECT_EQ(sprite.getImageBuffer().width, 2);
  EXPECT_EQ(sprite.getImageBuffer().height, 2);
  EXPECT_EQ(TSprite::chooseCodec(".gif"), &gCodecGIF);
  // The case of the extension does not matter; one without a codec gives nullptr.
  EXPECT_EQ(TSprite::chooseCodec(".GiF"), &gCodecGIF);
  EXPECT_EQ(TSprite::chooseCodec(".Pcx"), &gCodecPCX);
  EXPECT_EQ(TSprite::chooseCodec(".jpeg"), nullptr);
  EXPECT_EQ(TSprite::chooseCodec(".bmp"), nullptr);
  EXPECT_EQ(TSprite::chooseCodec(""), nullptr);
}

TEST_F(CodecFilesTest, GifTablesSeparatorsAndInterlace) {
  // The last global entry's blue is 0x2C: the separator is still found.
  GifPicture plan;
  plan.width = 2;
  // 0x2C is the comma that opens an image block. A reader looking for the next comma would stop
  // here, ahead of the extension block.
  plan.globalTable = {0x102030, 0x40502C};
  plan.indices = {1, 0};
  folder.write("comma.gif", buildGif(plan));
  expectPixels(load(folder.file("comma.gif")), {0x40502C, 0x102030}, 2);

  // A local table of 16 entries is read, then the code size.
  plan = GifPicture();
  plan.width = 3;
  plan.globalTable = {0x111111, 0x222222};
  for (uint32_t i = 0; i < 16; ++i) plan.localTable.push_back(i * 0x010203);
  plan.indices = {15, 1, 7};
  folder.write("local.gif", buildGif(plan));
  expectPixels(load(folder.file("local.gif")), {15 * 0x010203, 0x010203, 7 * 0x010203}, 3);

  // Interlaced rows come in the order 0, 4, 2, 1, 3.
  plan = GifPicture();
  plan.height = 5;
  plan.interlaced = true;
  plan.globalTable = {0x000000, 0x111111, 0x222222, 0x333333, 0x444444};
  // The second stored row, index 1, belongs to row 4, so 0x111111 comes last in the expected
  // colours.
  plan.indices = {0, 1, 2, 3, 4};
  folder.write("interlaced.gif", buildGif(plan));
  expectPixels(load(folder.file("interlaced.gif")), {0x000000, 0x333333, 0x222222, 0x444444, 0x111111}, 1);

  // Without a leading clear code; a literal of a 9-bit code size beyond
  // every palette reads black.
  plan = GifPicture();
  plan.width = 4;
  plan.codeSize = 9;
  plan.leadingClear = false;
  plan.globalTable = {0xABCDEF, 0x123456};
  plan.indices = {1, 300, 511, 0};
  folder.write("wide.gif", buildGif(plan));
  expectPixels(load(folder.file("wide.gif")), {0x123456, 0x000000, 0x000000, 0xABCDEF}, 4);

  // More pixels than one table holds: clear codes restart it.
  plan = GifPicture();
  plan.width = 50;
  plan.height = 30;
  for (uint32_t i = 0; i < 256; ++i) plan.globalTable.push_back(i * 0x010101);
  std::vector<uint32_t> expected;
  // 37 is odd, so the indices run through all 256 values before repeating. At 254 literals per
  // table, 1500 pixels need five more clear codes, and the data fills several sub-blocks.
  for (int i = 0; i < 1500; ++i) {
    plan.indices.push_back((i * 37) % 256);
    expected.push_back(static_cast<uint32_t>((i * 37) % 256) * 0x010101);
  }
  folder.write("long.gif", buildGif(plan));
  expectPixels(load(folder.file("long.gif")), expected, 50);
}

TEST_F(CodecFilesTest, GifExtensionBlocksHoldingACommaArePassedOver) {
  // The strings below are given explicit lengths because they hold zero bytes, at which a plain
  // literal would end.
  const std::string comma(1, '\x2C');
  const struct {
    const char* name;
    std::string extensions;
  } cases[] = {
      {"delay of 44", std::string("\x21\xF9\x04\x00", 4) + comma + std::string("\x00\x00\x00", 3)},
      {"transparent index 44", std::string("\x21\xF9\x04\x01\x00\x00", 6) + comma + std::string(1, '\0')},
      {"comment sub-blocks of commas, one 44 bytes long",
       std::string("\x21\xFE\x03,,,", 6) + comma + std::string(44, 'x') + std::string(1, '\0')},
      {"loop count 44 of an application block",
       std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16) + comma + std::string("\x00\x00", 2)},
      {"plain text block, then a graphic control block",
       std::string("\x21\x01\x0C", 3) + std::string(12, ',') + std::string("\x02,,\x00", 4) +
           std::string("\x21\xF9\x04\x00", 4) + comma + std::string("\x00\x00\x00", 3)},
  };
  int number = 0;
  for (const auto& [name, extensions] : cases) {
    SCOPED_TRACE(name);
    GifPicture plan;
    plan.width = 2;
    plan.globalTable = {0x102030, 0x405060};
    plan.indices = {1, 0};
    plan.extensions = extensions;
    const std::string file = "extensions" + std::to_string(++number) + ".gif";
    folder.write(file, buildGif(plan));
    expectPixels(load(folder.file(file)), {0x405060, 0x102030}, 2);
  }

  // A file that ends inside an extension block has no picture.
  GifPicture plan;
  plan.globalTable = {0x102030};
  plan.indices = {0};
  const std::string whole = buildGif(plan);
  // Keeps the block's introducer, label, length byte and the first of its four data bytes.
  folder.write("cut.gif", whole.substr(0, whole.find(std::string("\x21\xF9", 2)) + 4));
  LogCapture log;
  EXPECT_EQ(load(folder.file("cut.gif")), nullptr);
  EXPECT_TRUE(log.contains("Error: could not load picture " + folder.file("cut.gif") + "!\n"));
}

TEST_F(CodecFilesTest, PcxRunsEndWithTheirLine) {
  // 256 colours, width 3 and 4 bytes per line; the run of six 1s ends with
  // the first line.
  std::string file(128, '\0');
  file[0] = 10;
  file[1] = 5;
  file[2] = 1;
  file[3] = 8;
  file[8] = 2;   // xmax
  file[10] = 1;  // ymax
  file[65] = 1;
  file[66] = 4;
  // 0xC6 is a run of 6. The first line takes four of the 1s, three pixels and a padding byte, and
  // the other two are dropped. Carried over, they would turn the second line's first two pixels
  // into 0x110000.
  file += std::string("\xC6\x01\x02\x02\x02\x02", 6);
  // This marker byte stands directly before the 768 palette bytes at the end of the file.
  file += '\x0C';
  std::string palette(768, '\0');
  // Byte 3 is the red of entry 1, byte 6 that of entry 2.
  palette[3] = '\x11';
  palette[6] = '\x22';
  file += palette;
  folder.write("runs.pcx", file);
  expectPixels(load(folder.file("runs.pcx")), {0x110000, 0x110000, 0x110000, 0x220000, 0x220000, 0x220000}, 3);
}
