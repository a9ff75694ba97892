// Loading a full-HD PNG and JPEG through the picture cache, against bare
// libpng and libjpeg decoding of the same files in the same run.  Prints
// the ratio cache / bare for each format at the end.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/png_file.h"
#include "bench/ratio_reporter.h"
#include "player/files/file_path.h"
#include "player/graphics/software_device.h"
#include "player/graphics/sprite.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Set by writeFiles() and then read by every benchmark, so the files must exist before the
// benchmarks run.
std::string gFolder;
std::string gPng;
std::string gJpeg;

// A picture with smooth areas and noise, so both formats compress it as a
// photograph or a painted background would be.
std::vector<uint8_t> makePixels() {
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  // The fixed start value gives the same pixels, and so the same decoding work, on every run.
  uint32_t noise = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The unsigned product wraps modulo 2^32, which is well defined.
      noise = noise * 1103515245u + 12345u;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      // Bits 16 to 19 give a grain of 0 to 15; the lowest bits of such a generator repeat after
      // very few steps.
      const int grain = static_cast<int>((noise >> 16) & 15);
      p[0] = static_cast<uint8_t>((x / 8 + grain) & 0xFF);
      // Green and blue pass 255 and wrap: at x = 1919, y = 1079 green is 215 + 517 = 732 before
      // grain, stored as 220. Red peaks at 239 + 15 = 254 and never wraps.
      p[1] = static_cast<uint8_t>((y / 5 + (x * y) / 4000 + grain) & 0xFF);
      p[2] = static_cast<uint8_t>((((x - 960) * (x - 960) + (y - 540) * (y - 540)) / 3000 + grain) & 0xFF);
    }
  }
  return rgb;
}

void writeFiles() {
  // The process id keeps runs at the same time apart; the closing slash lets file names be
  // appended directly.
  gFolder = "/tmp/quelp-bench-" + std::to_string(getpid()) + "/";
  makeDirectories(gFolder);
  gPng = gFolder + "background.png";
  gJpeg = gFolder + "background.jpg";
  const std::vector<uint8_t> rgb = makePixels();
  writePngFile(gPng, kWidth, kHeight, 3, rgb.data());

  FILE* out = std::fopen(gJpeg.c_str(), "wb");
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  // The error handler has to be in place before the compressor is created, since creation can
  // already report errors.
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = kWidth;
  cinfo.image_height = kHeight;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space and also set a quality, so this call stands between the
  // two.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(cinfo.next_scanline) * kWidth * 3]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Writes out what the compressor still buffers, so it comes before fclose.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(out);
}

void loadThroughCache(benchmark::State& state, const std::string& path) {
  TGraphicsSoftware device;
  gGraphicsDevice = &device;
  const TMotiv motiv(path);
  for (auto _ : state) {
    // Empties the cache in each iteration, so that every load decodes the file again; the emptying
    // is timed too.
    device.freePictureCache();
    const TSprite* picture = device.loadPicture(motiv);
    if (!picture) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(picture);
  }
  // The device is local, so the global pointer is cleared before it goes out of scope.
  gGraphicsDevice = nullptr;
}

void BM_CachePng(benchmark::State& state) { loadThroughCache(state, gPng); }
void BM_CacheJpeg(benchmark::State& state) { loadThroughCache(state, gJpeg); }

// Opening, allocating the image and closing are all inside the timed loop, as a whole load is what
// gets compared.
void BM_BarePng(benchmark::State& state) {
  for (auto _ : state) {
    FILE* in = std::fopen(gPng.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, in);
    png_read_info(png, info);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<uint8_t> image(rowBytes * kHeight);
    // The file is written without interlacing, so one pass of 1080 rows of 5760 bytes yields the
    // whole picture.
    for (int y = 0; y < kHeight; ++y) png_read_row(png, &image[rowBytes * y], nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    benchmark::DoNotOptimize(image.data());
  }
}

void BM_BareJpeg(benchmark::State& state) {
  for (auto _ : state) {
    FILE* in = std::fopen(gJpeg.c_str(), "rb");
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in);
    jpeg_read_header(&info, TRUE);
    // Takes effect only between reading the header, which sets a default, and starting
    // decompression, which fixes the output size used below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
    std::vector<uint8_t> image(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = &image[rowBytes * info.output_scanline];
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(in);
    benchmark::DoNotOptimize(image.data());
  }
}

// main() builds these function names from "BM_Bare" or "BM_Cache" plus the format, so a renamed
// benchmark loses its ratio line.
BENCHMARK(BM_BarePng)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CachePng)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BareJpeg)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CacheJpeg)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  writeFiles();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* format : {"Png", "Jpeg"}) {
    const double ratio = reporter.ratio(std::string("BM_Cache") + format, std::string("BM_Bare") + format);
    // The ratio is 0 when a filter left out either benchmark, and no line is printed; 12 ms
    // against 10 ms prints 1.200.
    if (ratio > 0) std::printf("ratio cache/bare %s: %.3f (goal: at most 1.2)\n", format, ratio);
  }
  std::remove(gPng.c_str());
  std::remove(gJpeg.c_str());
  // rmdir removes only an empty folder, so both files go first.
  rmdir(gFolder.c_str());
  return 0;
}
