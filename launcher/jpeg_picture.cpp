/*
 * Reads a JPEG into an RGB picture with libjpeg, turning every library error into a false return.
 * readJpegPicture() owns the file and the picture, while decode() drives the library and is left
 * by longjmp when it fails. The picture is reset before decoding and again after a failure, so no
 * half-filled one gets out.
 */
#include "launcher/jpeg_picture.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

namespace {

// The manager must stay the first member: the library hands back a pointer to it, which
// onJpegError() casts to the whole struct to reach the jump buffer.
struct TJpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// A library error ends the decode, never the program.
void onJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1); }
void onJpegMessage(j_common_ptr) {}

// The decode proper; everything with a destructor lives in the caller, so
// the jump out of the library skips none.
bool decode(std::FILE* file, TRgbPicture& picture) {
  jpeg_decompress_struct info;
  TJpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = onJpegError;
  error.manager.output_message = onJpegMessage;
  // Gives 0 when armed here and 1 when onJpegError() jumps back.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // Set after the header, whose reading picks a default, and before the start, which fixes it; the
  // buffer counts on three bytes a pixel.
  info.out_color_space = JCS_RGB;
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxPictureSide ||
      info.image_height > kMaxPictureSide) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  picture.width = static_cast<int>(info.image_width);
  picture.height = static_cast<int>(info.image_height);
  // The side limit caps this at 8192 * 8192 * 3 = 201326592 bytes.
  picture.pixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    // Reading a row advances output_scanline, which also ends the loop. At width 100, row 2 starts
    // at byte 600.
    JSAMPROW row = picture.pixels.data() + static_cast<size_t>(info.output_scanline) * picture.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool readJpegPicture(const std::string& path, TRgbPicture& picture) {
  picture = TRgbPicture{};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  const bool decoded = decode(file, picture);
  std::fclose(file);
  if (!decoded) picture = TRgbPicture{};
  return decoded;
}
