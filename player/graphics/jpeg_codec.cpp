#include "player/graphics/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "player/files/file_stream.h"
#include "player/graphics/graphics.h"
#include "player/platform/native_files.h"

TImageCodecJPG gCodecJPG;

namespace {

constexpr int kRowsPerRead = 10;

// The library's errors jump back here instead of ending the process.
struct TJpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void onJpegError(j_common_ptr info) {
  TJpegError* error = reinterpret_cast<TJpegError*>(info->err);
  std::longjmp(error->jump, 1);
}

// A picture whose coded data ends before its rows do (at the file's end or
// at a marker) is damaged: the library would only warn and go on decoding
// every row the header claims from nothing, filling them with grey.
void onJpegMessage(j_common_ptr info, int level) {
  const int code = info->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) onJpegError(info);
}

void ignoreJpegMessage(j_common_ptr) {}

// Turns a row of CMYK samples into RGB in place (three bytes for every four
// read, so each pixel's result lands before the samples still to be read).
// Adobe's programs store inverted inks (255 = no ink) and mark their files
// so; other files store the inks themselves.
void convertCmykRow(JSAMPROW row, int pixels, bool inverted) {
  for (int i = 0; i < pixels; ++i) {
    const JSAMPLE* in = row + static_cast<int64_t>(i) * 4;
    int c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    JSAMPLE* out = row + static_cast<int64_t>(i) * 3;
    out[0] = static_cast<JSAMPLE>((c * k + 127) / 255);
    out[1] = static_cast<JSAMPLE>((m * k + 127) / 255);
    out[2] = static_cast<JSAMPLE>((y * k + 127) / 255);
  }
}

// One decompression of a file: header, and with `target` the pixels of the
// cut.  Kept free of objects with destructors, because errors leave it by
// longjmp.
bool runDecompressor(FILE* input, int* width, int* height, TImageBuffer* target, const TRect* cut) {
  jpeg_decompress_struct info;
  TJpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = onJpegError;
  error.manager.output_message = ignoreJpegMessage;
  error.manager.emit_message = onJpegMessage;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, input);
  jpeg_read_header(&info, TRUE);
  // Arithmetic-coded pictures are refused, as by the library release the
  // games were made with: this library's decoder for them runs on past the
  // end of the data without a warning, through every row the header claims.
  if (info.arith_code) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (!target) {
    *width = static_cast<int>(info.image_width);
    *height = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    return true;
  }
  // Greyscale pictures come out as their grey levels in three channels.
  // The library gives CMYK and YCCK pictures only as CMYK; their rows are
  // turned into RGB here.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  const bool invertedInks = info.saw_Adobe_marker != 0;
  const int components = cmyk ? 3 : info.output_components;
  const int rowBytes = static_cast<int>(info.output_width) * info.output_components;
  JSAMPARRAY rows =
      (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, static_cast<JDIMENSION>(rowBytes),
                                kRowsPerRead);
  const int columns = cut->right - cut->left + 1;
  // Whole rows in the buffer's own layout are decoded in place.
  const bool inPlace = !cmyk && components == 3 && target->redFirst && target->bytesPerPixel == 3 && cut->left == 0 &&
                       target->width == static_cast<int>(info.output_width);
  while (info.output_scanline < info.output_height) {
    const int next = static_cast<int>(info.output_scanline);
    if (inPlace && next >= cut->top && next <= cut->bottom) {
      JSAMPROW row = TGraphics::getRowPointer(*target, next - cut->top);
      if (row) {
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
        continue;
      }
    }
    const int first = static_cast<int>(info.output_scanline);
    const int got = static_cast<int>(jpeg_read_scanlines(&info, rows, kRowsPerRead));
    if (got <= 0) break;
    for (int i = 0; i < got; ++i) {
      const int row = first + i;
      if (row < cut->top || row > cut->bottom) continue;
      const int left = cut->left < 0 ? 0 : cut->left;
      const int count = columns - (left - cut->left);
      const int available = static_cast<int>(info.output_width) - left;
      if (count <= 0 || available <= 0) continue;
      if (cmyk) convertCmykRow(rows[i], static_cast<int>(info.output_width), invertedInks);
      TGraphics::putPixelRow(*target, row - cut->top, left - cut->left, rows[i] + static_cast<int64_t>(left) * components,
                             components, count < available ? count : available, false);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool TImageCodecJPG::readHeader(TFile& file, int& width, int& height) {
  TFilePath path = file.getPath();
  file.close();
  FILE* input = platform::openFile(path.getFullText(), "rb");
  if (!input) {
    // An archive entry: the library reads a plain copy of it.
    const TFilePath copy = TFile::ExportFile(path);
    if (copy.isEmpty()) return false;
    input = platform::openFile(copy.getFullText(), "rb");
    if (!input) return false;
    file.setPath(copy);
  }
  const bool ok = runDecompressor(input, &width, &height, nullptr, nullptr);
  std::fclose(input);
  return ok && width > 0 && height > 0;
}

bool TImageCodecJPG::decode(TFile& file, TImageBuffer& target, const TMotiv& motiv) {
  file.close();
  FILE* input = platform::openFile(file.getPath().getFullText(), "rb");
  if (!input) return false;
  const TRect cut = motiv.getRect();
  const bool ok = runDecompressor(input, nullptr, nullptr, &target, &cut);
  std::fclose(input);
  return ok;
}
