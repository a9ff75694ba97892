/*
 * Reads and writes PNG pictures through libpng. Reading takes two calls: readHeader() opens the
 * library's state, sets the conversions to 8-bit RGB or RGBA and leaves that state in members,
 * then decode() continues from it, copies the wanted cut into the target and frees everything
 * through finish(). Saving first builds complete rows in memory, as palette indices or as direct
 * colour, and then opens the file. Library errors return by longjmp, which decides where setjmp is
 * called and who owns the buffers.
 */
#include "player/graphics/png_codec.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "player/files/file_path.h"
#include "player/files/file_stream.h"
#include "player/graphics/graphics.h"
#include "player/graphics/sprite.h"
#include "player/platform/native_files.h"

TImageCodecPNG gCodecPNG;

const char* const kPngTitle = "Quillarden";
const char* const kPngAuthor = "Quillarden Team";
const char* const kPngDescription = "Quillarden player for Linux";

namespace {

constexpr int kRowsPerWrite = 10;
// Deflate codes at most 258 bytes in one length and distance pair of two
// bits or more, so no stream expands more than 1032 times.
constexpr int64_t kMaxDeflateRatio = 1032;

// Errors jump back to the call that set up the library; warnings are
// dropped.
void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

// The library expects exactly the length it asks for, so a short read is raised as an error and
// does not return. Requests are split because readBytes() gets its count as an int.
void readFromFile(png_structp png, png_bytep data, size_t length) {
  TFile* file = static_cast<TFile*>(png_get_io_ptr(png));
  while (length > 0) {
    const int chunk = length > (1u << 30) ? (1 << 30) : static_cast<int>(length);
    if (file->readBytes(data, chunk) != chunk) png_error(png, "read past the end");
    data += chunk;
    length -= static_cast<size_t>(chunk);
  }
}

// What a written file holds, prepared before the library is set up.
struct TPngOutput {
  int width = 0;
  int height = 0;
  int colorType = PNG_COLOR_TYPE_RGB;
  // A colour's position here is the index stored in the pixels.
  std::vector<png_color> palette;
  std::vector<png_byte> transparency;
  std::vector<png_byte> pixels;
  // These point into pixels, which must not be resized once they are set.
  std::vector<png_bytep> rows;
};

// Kept free of objects with destructors, because errors leave it by longjmp.
bool writePng(FILE* out, TPngOutput* data) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Errors from here on land in this branch. It stands after both structures exist, so one call
  // can free the two of them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  static char titleKey[] = "Title";
  static char authorKey[] = "Author";
  static char descriptionKey[] = "Description";
  png_text texts[3];
  std::memset(texts, 0, sizeof texts);
  texts[0].key = titleKey;
  texts[0].text = const_cast<char*>(kPngTitle);
  texts[1].key = authorKey;
  texts[1].text = const_cast<char*>(kPngAuthor);
  texts[2].key = descriptionKey;
  texts[2].text = const_cast<char*>(kPngDescription);
  // The zero left by memset would ask for compressed text, so plain text has to be set explicitly.
  for (png_text& text : texts) text.compression = PNG_TEXT_COMPRESSION_NONE;
  png_set_text(png, info, texts, 3);
  png_set_IHDR(png, info, static_cast<png_uint_32>(data->width), static_cast<png_uint_32>(data->height), 8,
               data->colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Palette and transparency must be set before png_write_info(), which writes their chunks ahead
  // of the image data.
  if (data->colorType == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, data->palette.data(), static_cast<int>(data->palette.size()));
    if (!data->transparency.empty()) {
      png_set_tRNS(png, info, data->transparency.data(), static_cast<int>(data->transparency.size()), nullptr);
    }
  }
  png_write_info(png, info);
  for (int row = 0; row < data->height; row += kRowsPerWrite) {
    // The last batch may be shorter: 25 rows go out as 10, 10 and 5.
    const int count = data->height - row < kRowsPerWrite ? data->height - row : kRowsPerWrite;
    png_write_rows(png, data->rows.data() + row, static_cast<png_uint_32>(count));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

uint32_t rgbKey(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

}  // namespace

// Covers a picture whose header was read but which was never decoded.
TImageCodecPNG::~TImageCodecPNG() { finish(); }

// Can be called repeatedly, as each pointer is cleared after it is freed. The colour type and
// sizes stay, so the getters still answer for the last picture.
bool TImageCodecPNG::finish() {
  if (mRead) png_destroy_read_struct(&mRead, mInfo ? &mInfo : nullptr, nullptr);
  mRead = nullptr;
  mInfo = nullptr;
  std::free(mRows);
  std::free(mRowPointers);
  mRows = nullptr;
  mRowPointers = nullptr;
  return true;
}

// On success the library state stays open for decode(), and it keeps the address of the file,
// which therefore has to outlive that call. On failure finish() has already cleaned up.
bool TImageCodecPNG::readHeader(TFile& file, int& width, int& height) {
  // Drops a picture left over from an earlier header, whose structures would otherwise leak.
  finish();
  mColorType = -1;
  mRead = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (!mRead) return false;
  mInfo = png_create_info_struct(mRead);
  if (!mInfo || setjmp(png_jmpbuf(mRead))) {
    finish();
    return false;
  }
  // Taken before the library consumes any bytes, so it covers the whole stream.
  const int64_t fileBytes = file.bytesRemaining();
  png_set_read_fn(mRead, &file, readFromFile);
  // Ancillary chunks (texts, profiles) are not needed for the pixels; a
  // damaged length must not make the library allocate gigabytes for one.
  png_set_chunk_malloc_max(mRead, 8 * 1024 * 1024);
  // The library only warns about a chunk longer than that and then
  // allocates and clears its claimed length anyway; skipped chunks are read
  // through in small pieces, so a damaged length ends at the file's end.
  // Only the header, palette, transparency and image data are kept.
  png_set_keep_unknown_chunks(mRead, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(mRead, mInfo);
  png_uint_32 pngWidth = 0;
  png_uint_32 pngHeight = 0;
  png_get_IHDR(mRead, mInfo, &pngWidth, &pngHeight, &mBitDepth, &mColorType, &mInterlace, nullptr, nullptr);
  // The library refuses sides above a million, so this cannot overflow.
  const int64_t storedBits =
      static_cast<int64_t>(pngWidth) * pngHeight * png_get_channels(mRead, mInfo) * mBitDepth;
  // Rejects a header that claims more pixel data than the file could expand to, before
  // decodeRows() allocates rows: 1000 remaining bytes can yield at most 1032000.
  if (!claimFitsData(storedBits / 8, fileBytes, kMaxDeflateRatio)) {
    finish();
    return false;
  }
  if (mColorType == PNG_COLOR_TYPE_PALETTE) {
    png_set_palette_to_rgb(mRead);
    // Such a palette picture comes out with four bytes per pixel, although mColorType still says
    // palette and hasAlphaChannel() stays false.
    if (png_get_valid(mRead, mInfo, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(mRead);
  } else if (mColorType == PNG_COLOR_TYPE_GRAY || mColorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    if (mBitDepth < 8) png_set_expand_gray_1_2_4_to_8(mRead);
    png_set_gray_to_rgb(mRead);
  }
  if (mBitDepth == 16) png_set_strip_16(mRead);
  // Gives 7 passes for an interlaced picture and 1 otherwise; decodeRows() chooses its reading
  // method by this.
  mPasses = png_set_interlace_handling(mRead);
  // Applies the conversions requested above to the info structure. Before it, a row of 5 pixels in
  // an 8-bit palette counts 5 bytes; after expansion to RGB it counts 15.
  png_read_update_info(mRead, mInfo);
  mBytesPerPixel = png_get_channels(mRead, mInfo);
  mRowBytes = png_get_rowbytes(mRead, mInfo);
  if (pngWidth > 0x7FFFFFFF || pngHeight > 0x7FFFFFFF || (mBytesPerPixel != 3 && mBytesPerPixel != 4)) {
    finish();
    return false;
  }
  mWidth = static_cast<int>(pngWidth);
  mHeight = static_cast<int>(pngHeight);
  width = mWidth;
  height = mHeight;
  return true;
}

// Works once per readHeader(): finish() runs on success and failure alike, so a second call finds
// no state and returns false.
bool TImageCodecPNG::decode(TFile&, TImageBuffer& target, const TMotiv& motiv) {
  if (!mRead) return false;
  const bool ok = decodeRows(target, motiv);
  finish();
  return ok;
}

bool TImageCodecPNG::decodeRows(TImageBuffer& target, const TMotiv& motiv) {
  // Interlaced pictures are read whole, so every row holds its final pixels.
  const int64_t storedRows = mPasses > 1 ? mHeight : 1;
  const int64_t bytes = static_cast<int64_t>(mRowBytes) * storedRows;
  if (mRowBytes == 0 || bytes > kMaxImageBytes * 2) return false;
  // The buffers are plain allocations held in members because a longjmp skips destructors.
  // finish() frees them, also after the early returns here.
  mRows = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
  mRowPointers = static_cast<uint8_t**>(std::malloc(sizeof(uint8_t*) * static_cast<size_t>(storedRows)));
  if (!mRows || !mRowPointers) return false;
  for (int64_t i = 0; i < storedRows; ++i) mRowPointers[i] = mRows + i * static_cast<int64_t>(mRowBytes);

  // The jump target set in readHeader() died when that function returned, so a new one is needed
  // before the library is used again.
  if (setjmp(png_jmpbuf(mRead))) return false;
  const TRect cut = motiv.getRect();
  const bool keepAlpha = motiv.usesAlpha() || motiv.hasAlphaChannel();
  auto putRow = [&](int row, const uint8_t* pixels) {
    // The cut's edges are inclusive. With left 10, right 99 and a width of 50, the count is 49 -
    // 10 + 1 = 40.
    if (row < cut.top || row > cut.bottom || cut.left < 0 || cut.left >= mWidth) return;
    const int count = std::min(cut.right, mWidth - 1) - cut.left + 1;
    TGraphics::putPixelRow(target, row - cut.top, 0, pixels + static_cast<int64_t>(cut.left) * mBytesPerPixel,
                           mBytesPerPixel, count, keepAlpha);
  };
  if (mPasses > 1) {
    png_read_image(mRead, mRowPointers);
    for (int row = 0; row < mHeight; ++row) putRow(row, mRowPointers[row]);
  } else {
    for (int row = 0; row < mHeight; ++row) {
      // Rows come in stream order, so those outside the cut must be read too. The single row
      // buffer is overwritten each time, hence the copy straight after.
      png_read_row(mRead, mRows, nullptr);
      putRow(row, mRows);
    }
  }
  // Reads on to the end chunk. An error there still makes the decode fail, although the target
  // already holds the pixels.
  png_read_end(mRead, nullptr);
  return true;
}

bool TImageCodecPNG::save(const std::string& fileName, TImageBuffer& image, TSprite& sprite, bool alpha) {
  if (!image.pixels || image.width <= 0 || image.height <= 0) return false;
  TPngOutput data;
  data.width = image.width;
  data.height = image.height;
  const int bpp = image.bytesPerPixel;
  const bool withAlpha = alpha && bpp == 4;

  auto rgbAt = [&](int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) {
    const uint8_t* pixel = TGraphics::getRowPointer(image, y) + static_cast<int64_t>(x) * bpp;
    r = image.redFirst ? pixel[0] : pixel[2];
    g = pixel[1];
    b = image.redFirst ? pixel[2] : pixel[0];
  };

  // Without alpha, fewer than 256 colours make a palette picture.
  std::unordered_map<uint32_t, int> indices;
  if (!alpha) {
    // Both loops stop at the 256th colour, so a picture with many colours is not scanned to its
    // end.
    for (int y = 0; y < image.height && indices.size() < 256; ++y) {
      for (int x = 0; x < image.width && indices.size() < 256; ++x) {
        uint8_t r, g, b;
        rgbAt(x, y, r, g, b);
        // The index is the number of colours seen so far, which equals the position push_back()
        // gives the new entry. A repeated colour is not inserted and keeps its first index.
        if (indices.emplace(rgbKey(r, g, b), static_cast<int>(indices.size())).second) {
          data.palette.push_back(png_color{r, g, b});
        }
      }
    }
  }
  const int64_t pixelCount = static_cast<int64_t>(image.width) * image.height;
  // At most 255 colours get here, so each index fits in a byte. A count of 256 means the scan was
  // cut short and the palette may be incomplete.
  if (!alpha && indices.size() < 256) {
    data.colorType = PNG_COLOR_TYPE_PALETTE;
    data.pixels.resize(static_cast<size_t>(pixelCount));
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        uint8_t r, g, b;
        rgbAt(x, y, r, g, b);
        data.pixels[static_cast<size_t>(y) * image.width + x] = static_cast<png_byte>(indices[rgbKey(r, g, b)]);
      }
    }
    const TImageBuffer& own = sprite.getImageBuffer();
    // The key point comes from the sprite's own buffer, while its colour is looked up in the image
    // being saved, so it must lie inside that image.
    if (own.hasKeyPoint() && own.keyX < image.width && own.keyY < image.height) {
      uint8_t r, g, b;
      rgbAt(own.keyX, own.keyY, r, g, b);
      // One entry per palette colour: more would make the file invalid.
      data.transparency.assign(data.palette.size(), 255);
      // Transparency belongs to a palette entry, so each pixel of the key colour turns
      // transparent, not just the key point.
      data.transparency[static_cast<size_t>(indices[rgbKey(r, g, b)])] = 0;
    }
    for (int y = 0; y < image.height; ++y) data.rows.push_back(&data.pixels[static_cast<size_t>(y) * image.width]);
  } else {
    data.colorType = withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    const int outBytes = withAlpha ? 4 : 3;
    // Sized once before row pointers are taken, because growing the vector later would leave them
    // dangling.
    data.pixels.resize(static_cast<size_t>(pixelCount * outBytes));
    for (int y = 0; y < image.height; ++y) {
      png_byte* out = &data.pixels[static_cast<size_t>(y) * image.width * outBytes];
      data.rows.push_back(out);
      const uint8_t* in = TGraphics::getRowPointer(image, y);
      for (int x = 0; x < image.width; ++x, in += bpp, out += outBytes) {
        out[0] = image.redFirst ? in[0] : in[2];
        out[1] = in[1];
        out[2] = image.redFirst ? in[2] : in[0];
        if (withAlpha) out[3] = in[3];
      }
    }
  }

  // Opened after the rows are complete, so the refusal of an empty image does not touch an
  // existing file.
  FILE* out = openFileForWriting(fileName);
  if (!out) return false;
  const bool written = writePng(out, &data);
  // Buffered data may reach the disk only on closing, so a failed close counts as a failed save
  // and the partial file is removed.
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    platform::removeFile(fileName);
    return false;
  }
  return true;
}
