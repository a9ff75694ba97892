/*
 * Gives the tests pictures that do not depend on the player's codecs: PNG and JPEG files are
 * written from plain samples by libpng and libjpeg, and PNG files are read back as RGBA bytes.
 * Both JPEG writers share compressJpegFile and differ in the settings they pass to it. Decoded
 * images and device snapshots are turned into packed colours by argbAt, whatever byte order they
 * have in memory.
 */
#include "tests/graphics/image_files.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <stdexcept>

#include "player/graphics/graphics.h"
#include "player/graphics/sprite.h"

namespace {
int channelsOf(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    // Palette pictures end up here too: one index per pixel.
    default: return 1;
  }
}
}  // namespace

void writePngFile(const std::string& path, const TPngPicture& plan) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error in a later libpng call jumps back here, where setjmp then returns non-zero and the
  // failure becomes an exception.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed writing " + path);
  png_init_io(png, out);
  png_set_IHDR(png, info, static_cast<png_uint_32>(plan.width), static_cast<png_uint_32>(plan.height), plan.bitDepth,
               plan.colorType, plan.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!plan.palette.empty()) {
    std::vector<png_color> colors;
    // Three bytes make an entry; an incomplete one at the end is left out.
    for (size_t i = 0; i + 2 < plan.palette.size(); i += 3) {
      colors.push_back(png_color{plan.palette[i], plan.palette[i + 1], plan.palette[i + 2]});
    }
    png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
  }
  // One alpha value per palette entry, from the first on. The null argument is the key colour that
  // grey and RGB files would use instead.
  if (!plan.transparency.empty()) {
    std::vector<png_byte> entries(plan.transparency.begin(), plan.transparency.end());
    png_set_tRNS(png, info, entries.data(), static_cast<int>(entries.size()), nullptr);
  }
  // Writes the chunks that precede the image data, so the palette and transparency must be set by
  // now.
  png_write_info(png, info);
  const int channels = plan.colorType == PNG_COLOR_TYPE_PALETTE ? 1 : channelsOf(plan.colorType);
  // Rounded up to whole bytes: 13 one-bit pixels take (13 + 7) / 8 = 2.
  const size_t rowBytes = (static_cast<size_t>(plan.width) * channels * plan.bitDepth + 7) / 8;
  std::vector<std::vector<png_byte>> rows(static_cast<size_t>(plan.height), std::vector<png_byte>(rowBytes, 0));
  for (int y = 0; y < plan.height; ++y) {
    for (int i = 0; i < plan.width * channels; ++i) {
      const uint32_t value = plan.samples[static_cast<size_t>(y) * plan.width * channels + i];
      png_byte* row = rows[static_cast<size_t>(y)].data();
      if (plan.bitDepth == 16) {
        // PNG stores 16-bit samples with the high byte first.
        row[2 * i] = static_cast<png_byte>(value >> 8);
        row[2 * i + 1] = static_cast<png_byte>(value);
      } else if (plan.bitDepth == 8) {
        row[i] = static_cast<png_byte>(value);
      } else {
        const int bit = i * plan.bitDepth;
        // The leftmost sample takes the highest bits: at depth 2, sample 1 with value 3 is shifted
        // by 8 - 2 - 2 = 4 and sets 0x30. A value too large for the depth would spill into its
        // neighbours.
        row[bit / 8] = static_cast<png_byte>(row[bit / 8] | (value << (8 - plan.bitDepth - bit % 8)));
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  // Takes all rows at once, which lets libpng make the seven passes of an interlaced file itself.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
}

uint32_t TPngContents::pixel(int x, int y) const {
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[0]) << 16) |
         (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

bool readPngFile(const std::string& path, TPngContents& out) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // A libpng error lands here; out may then be partly filled.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    return false;
  }
  png_init_io(png, in);
  png_read_info(png, info);
  // The header values are taken before the conversions below are applied, since afterwards libpng
  // would report the converted format instead of the file's.
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.colorType = png_get_color_type(png, info);
  out.bitDepth = png_get_bit_depth(png, info);
  png_colorp palette = nullptr;
  if (png_get_PLTE(png, info, &palette, &out.paletteEntries) == 0) out.paletteEntries = 0;
  png_bytep trans = nullptr;
  png_color_16p transColor = nullptr;
  if (png_get_tRNS(png, info, &trans, &out.transparencyEntries, &transColor) == 0) out.transparencyEntries = 0;
  png_textp texts = nullptr;
  const int textCount = png_get_text(png, info, &texts, nullptr);
  // Finds the texts that stand before the image data. They are appended, so an out used twice
  // keeps the earlier ones.
  for (int i = 0; i < textCount; ++i) out.texts.emplace_back(texts[i].key, texts[i].text);
  // Together these conversions turn every kind of PNG into four bytes per pixel, on which the size
  // of rgba and the row pointers rely. The filler alpha 0xFF goes only to pictures that have no
  // alpha of their own.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  std::vector<png_bytep> rows;
  for (int y = 0; y < out.height; ++y) rows.push_back(&out.rgba[static_cast<size_t>(y) * out.width * 4]);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(in);
  return true;
}

namespace {

// Compresses rows of samples into a JPEG file; set chooses the colour
// space and the compression settings once the defaults are in.
template <typename Settings>
void compressJpegFile(const std::string& path, int width, int height, int components,
                      const std::vector<uint8_t>& samples, J_COLOR_SPACE space, Settings set) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // Set before the compressor is created, which may already report errors. This standard handler
  // ends the process on a fatal error, so no failure is returned.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = space;
  // The defaults depend on in_color_space and would overwrite whatever set changes, hence this
  // order.
  jpeg_set_defaults(&info);
  set(info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // jpeg_write_scanlines advances next_scanline, which ends the loop. The cast is needed because
    // libjpeg's row type is not const, though it only reads the samples.
    JSAMPROW row = const_cast<JSAMPROW>(&samples[static_cast<size_t>(info.next_scanline) * width * components]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(out);
}

}  // namespace

void writeJpegFile(const std::string& path, int width, int height, int components, const std::vector<uint8_t>& rgb,
                   int quality, bool arithmetic) {
  compressJpegFile(path, width, height, components, rgb, components == 1 ? JCS_GRAYSCALE : JCS_RGB,
                   [&](jpeg_compress_struct& info) {
                     jpeg_set_quality(&info, quality, TRUE);
                     info.arith_code = arithmetic ? TRUE : FALSE;
                   });
}

void writeCmykJpegFile(const std::string& path, int width, int height, const std::vector<uint8_t>& cmyk, bool ycck,
                       bool adobeMarker) {
  compressJpegFile(path, width, height, 4, cmyk, JCS_CMYK, [&](jpeg_compress_struct& info) {
    if (ycck) jpeg_set_colorspace(&info, JCS_YCCK);
    // libjpeg's defaults for CMYK switch the marker on, so it must be switched off explicitly. A
    // ycck file gets it whatever adobeMarker says.
    info.write_Adobe_marker = adobeMarker || ycck ? TRUE : FALSE;
    jpeg_set_quality(&info, 100, TRUE);
  });
}

uint32_t argbAt(const TImageBuffer& image, int x, int y) {
  const uint8_t* p = TGraphics::getRowPointer(image, y) + static_cast<int64_t>(x) * image.bytesPerPixel;
  // Only red and blue change places between the two layouts; green is the middle byte in both.
  const uint32_t r = image.redFirst ? p[0] : p[2];
  const uint32_t b = image.redFirst ? p[2] : p[0];
  const uint32_t a = image.bytesPerPixel == 4 ? p[3] : 255;
  return (a << 24) | (r << 16) | (static_cast<uint32_t>(p[1]) << 8) | b;
}

// Takes a new snapshot on each call. width and height must not exceed the snapshot's size, as the
// loops do not check it.
std::vector<uint32_t> shownPixels(TGraphics& device, int width, int height) {
  device.makeSnapshot();
  TSprite shown;
  device.getSnapshot(shown);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(argbAt(shown.getImageBuffer(), x, y) & 0xFFFFFF);
  return pixels;
}
