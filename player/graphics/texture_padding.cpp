#include "player/graphics/texture_padding.h"

#include <cstring>
#include <vector>

#include "player/graphics/graphics.h"

void repeatPictureEdges(TImageBuffer& block, int width, int height, int toWidth, int toHeight) {
  if (!block.pixels || width <= 0 || height <= 0 || width > block.width || height > block.height ||
      toWidth > block.width || toHeight > block.height)
    return;
  const size_t bpp = static_cast<size_t>(block.bytesPerPixel);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = TGraphics::getRowPointer(block, y);
    const uint8_t* last = row + (width - 1) * bpp;
    for (int x = width; x < toWidth; ++x) std::memcpy(row + x * bpp, last, bpp);
  }
  const uint8_t* lastRow = TGraphics::getRowPointer(block, height - 1);
  for (int y = height; y < toHeight; ++y)
    std::memcpy(TGraphics::getRowPointer(block, y), lastRow, static_cast<size_t>(toWidth) * bpp);
}

bool bleedIntoSeeThroughPixels(TImageBuffer& block) {
  if (!block.pixels || block.bytesPerPixel != 4 || block.width <= 0 || block.height <= 0) return false;
  // Read from a copy, so that a bled pixel does not feed its neighbours.
  const size_t rowBytes = static_cast<size_t>(block.width) * 4;
  std::vector<uint8_t> original(rowBytes * block.height);
  for (int y = 0; y < block.height; ++y)
    std::memcpy(original.data() + y * rowBytes, TGraphics::getRowPointer(block, y), rowBytes);
  const auto at = [&](int x, int y) { return original.data() + y * rowBytes + static_cast<size_t>(x) * 4; };
  bool changed = false;
  for (int y = 0; y < block.height; ++y) {
    uint8_t* row = TGraphics::getRowPointer(block, y);
    for (int x = 0; x < block.width; ++x) {
      if (at(x, y)[3] != 0) continue;
      int sum[3] = {0, 0, 0};
      int count = 0;
      for (int ny = y - 1; ny <= y + 1; ++ny) {
        for (int nx = x - 1; nx <= x + 1; ++nx) {
          if (nx < 0 || ny < 0 || nx >= block.width || ny >= block.height) continue;
          const uint8_t* neighbour = at(nx, ny);
          if (neighbour[3] == 0) continue;
          for (int c = 0; c < 3; ++c) sum[c] += neighbour[c];
          ++count;
        }
      }
      if (count == 0) continue;
      for (int c = 0; c < 3; ++c) {
        const uint8_t mean = static_cast<uint8_t>((sum[c] + count / 2) / count);
        changed = changed || row[x * 4 + c] != mean;
        row[x * 4 + c] = mean;
      }
    }
  }
  return changed;
}
