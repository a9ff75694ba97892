/*
 * Paints the launcher's picture into a plain RGB buffer and compresses it with libjpeg, and writes
 * the licence from a constant RTF string. The two writers share one signature, so
 * writeLauncherFiles can run them from a small table of names and functions. They only return
 * false on failure; the logging is done in that loop, which stops at the first file that fails.
 */
#include "tools/gamebuilder/demo_launcher.h"

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "player/files/log.h"

namespace {

// The artwork's pixels, three bytes a pixel, painted in plain shapes.
class TArtwork {
 public:
  TArtwork() : mPixels(static_cast<size_t>(kLauncherArtworkWidth) * kLauncherArtworkHeight * 3) {}

  // Points outside the picture are dropped here, so box and disc may reach over the edges without
  // checks of their own.
  void put(int x, int y, unsigned colour) {
    if (x < 0 || y < 0 || x >= kLauncherArtworkWidth || y >= kLauncherArtworkHeight) return;
    uint8_t* p = &mPixels[(static_cast<size_t>(y) * kLauncherArtworkWidth + static_cast<size_t>(x)) * 3];
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
  }
  void box(int left, int top, int right, int bottom, unsigned colour) {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) put(x, y, colour);
    }
  }
  void disc(int cx, int cy, int radius, unsigned colour) {
    for (int y = cy - radius; y <= cy + radius; ++y) {
      for (int x = cx - radius; x <= cx + radius; ++x) {
        // Compares squares, so no root is needed; a point exactly on the radius counts, as (3, 4)
        // does for radius 5.
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) put(x, y, colour);
      }
    }
  }
  // The night sky, darker towards the top.
  void sky(int bottom) {
    for (int y = 0; y <= bottom; ++y) {
      // bottom must be above zero, as it divides. Multiplying first keeps the steps fine: for
      // bottom 259, row 0 gives blue 0x30, row 130 gives 0x50 and row 259 gives 0x70.
      const unsigned blue = 0x30 + static_cast<unsigned>(0x40 * y / bottom);
      box(0, y, kLauncherArtworkWidth - 1, y, (0x10u << 16) | ((blue / 2) << 8) | blue);
    }
  }
  bool saveJpeg(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = kLauncherArtworkWidth;
    info.image_height = kLauncherArtworkHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set before; they also reset the quality,
    // so that is set after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    // libjpeg advances next_scanline with each row written, which ends the loop. The const_cast is
    // there because its interface takes rows as non-const.
    while (info.next_scanline < info.image_height) {
      auto* row = const_cast<JSAMPROW>(&mPixels[static_cast<size_t>(info.next_scanline) * kLauncherArtworkWidth * 3]);
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Closing flushes what is still buffered, so a full disk may show only here.
    return std::fclose(file) == 0;
  }

 private:
  std::vector<uint8_t> mPixels;
};

// The room's door at night under the moon, on the floor the menu's
// buttons stand on.
bool writeArtwork(const std::string& path) {
  // Painted from back to front: sky, moon, door frame, door, knob, floor. The sky ends at row 259
  // and the floor starts at 260. The knob must stay clear of (150, 200), the point the header
  // gives for the door's flat colour.
  TArtwork art;
  art.sky(259);
  art.disc(kArtworkMoon.x, kArtworkMoon.y, 30, kArtworkMoon.colour);
  art.box(100, 110, 200, 259, 0x5A3A1A);
  art.box(110, 120, 190, 259, kArtworkDoor.colour);
  art.disc(178, 200, 5, 0xE0C040);
  art.box(0, 260, kLauncherArtworkWidth - 1, kLauncherArtworkHeight - 1, kArtworkFloor.colour);
  return art.saveJpeg(path);
}

// The licence in the launcher's language, with an accented letter in the
// code page and one as a Unicode character.
constexpr const char* kLicenceText =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}\r\n"
    "{\\*\\generator demo builder;}\\uc1\\pard\\f0\\fs28{\\b Licenza del gioco dimostrativo}\\par\r\n"
    "\\fs20\\par\r\n"
    "Questo gioco \\'e8 fatto dagli strumenti del progetto, senza materiale esterno.\\par\r\n"
    "Pu\\u242? essere copiato e dato ad altri {\\i liberamente}.\\par\r\n"
    "\\par\r\n"
    "{\\ul Nessuna garanzia}:\\tab il gioco \\'e8 dato cos\\'ec com\\'e8.\\par\r\n"
    "}\r\n";

bool writeLicence(const std::string& path) {
  // Binary mode keeps the text's \r\n line ends as they are on every platform.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const std::string text = kLicenceText;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose stands first so that the file is closed even after a short write.
  return std::fclose(file) == 0 && written;
}

}  // namespace

bool writeLauncherFiles(const std::string& folder) {
  struct TLauncherFile {
    const char* name;
    bool (*write)(const std::string&);
  };
  for (const TLauncherFile& file :
       {TLauncherFile{kLauncherArtwork, writeArtwork}, TLauncherFile{kLauncherLicence, writeLicence}}) {
    const std::string name = file.name;
    if (!file.write(folder + name)) {
      logLine(std::string("The launcher's file ") + folder + name + " cannot be written.");
      return false;
    }
  }
  return true;
}
