#include "player/graphics/texture_padding.h"

#include <cstring>

#include "player/graphics/graphics.h"

void repeatPictureEdges(TImageBuffer& block, int width, int height, int toWidth, int toHeight) {
  if (!block.pixels || width <= 0 || height <= 0 || toWidth > block.width || toHeight > block.height) return;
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
