/*
 * Fills the pixels round and between the visible parts of a picture with colours taken from it, so
 * that filtering across an edge meets matching colours. surroundWithPictureEdges repeats the
 * border pixels outwards, and repeatPictureEdges applies it to the top left part of a block.
 * bleedIntoSeeThroughPixels works inside the picture, on the colour of pixels with alpha 0. All of
 * them change the block in place.
 */
#include "player/graphics/texture_padding.h"

#include <cstring>
#include <vector>

#include "player/graphics/graphics.h"

void surroundWithPictureEdges(TImageBuffer& block, int left, int top, int width, int height) {
  // A picture that is empty or does not fit inside the block leaves it unchanged.
  if (!block.pixels || width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > block.width ||
      top + height > block.height)
    return;
  const size_t bpp = static_cast<size_t>(block.bytesPerPixel);
  for (int y = top; y < top + height; ++y) {
    uint8_t* row = TGraphics::getRowPointer(block, y);
    const uint8_t* first = row + left * bpp;
    const uint8_t* last = row + (left + width - 1) * bpp;
    // In a block 6 wide with a picture of 4 at left = 1, column 0 copies column 1 and column 5
    // copies column 4.
    for (int x = 0; x < left; ++x) std::memcpy(row + x * bpp, first, bpp);
    for (int x = left + width; x < block.width; ++x) std::memcpy(row + x * bpp, last, bpp);
  }
  const size_t rowBytes = static_cast<size_t>(block.width) * bpp;
  const uint8_t* firstRow = TGraphics::getRowPointer(block, top);
  const uint8_t* lastRow = TGraphics::getRowPointer(block, top + height - 1);
  // Comes after the columns, because whole rows are copied: the corners thereby get the picture's
  // corner pixels.
  for (int y = 0; y < top; ++y) std::memcpy(TGraphics::getRowPointer(block, y), firstRow, rowBytes);
  for (int y = top + height; y < block.height; ++y) std::memcpy(TGraphics::getRowPointer(block, y), lastRow, rowBytes);
}

void repeatPictureEdges(TImageBuffer& block, int width, int height, int toWidth, int toHeight) {
  if (!block.pixels || toWidth > block.width || toHeight > block.height || toHeight < 0) return;
  // The part of the block to fill, as a block of its own: its top rows.
  TImageBuffer part = block;
  part.width = toWidth;
  part.height = toHeight;
  // Bottom-up blocks keep their top row last in memory. Of 8 rows with 5 to fill, the part starts
  // 3 strides in, so its row 0 is still the block's row 0.
  if (block.bottomUp) part.pixels = static_cast<uint8_t*>(block.pixels) + (block.height - toHeight) * block.stride;
  surroundWithPictureEdges(part, 0, 0, width, height);
}

bool bleedIntoSeeThroughPixels(TImageBuffer& block) {
  if (!block.pixels || block.bytesPerPixel != 4 || block.width <= 0 || block.height <= 0) return false;
  const size_t rowBytes = static_cast<size_t>(block.width) * 4;
  bool seeThrough = false;
  for (int y = 0; y < block.height && !seeThrough; ++y) {
    const uint8_t* row = TGraphics::getRowPointer(block, y);
    for (size_t x = 3; x < rowBytes && !seeThrough; x += 4) seeThrough = row[x] == 0;
  }
  // Without a see-through pixel the copy below is spared.
  if (!seeThrough) return false;
  // Read from a copy, so that a bled pixel does not feed its neighbours.
  std::vector<uint8_t> original(rowBytes * block.height);
  for (int y = 0; y < block.height; ++y)
    std::memcpy(original.data() + y * rowBytes, TGraphics::getRowPointer(block, y), rowBytes);
  // The copy is packed top row first without stride padding, so it is indexed by rowBytes alone.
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
          // Only visible neighbours count, which also leaves out the pixel itself.
          if (neighbour[3] == 0) continue;
          for (int c = 0; c < 3; ++c) sum[c] += neighbour[c];
          ++count;
        }
      }
      if (count == 0) continue;
      for (int c = 0; c < 3; ++c) {
        // Adding half the count rounds to nearest: 10 and 13 give (23 + 1) / 2 = 12. Alpha stays
        // 0, so a second run finds the same means and returns false.
        const uint8_t mean = static_cast<uint8_t>((sum[c] + count / 2) / count);
        changed = changed || row[x * 4 + c] != mean;
        row[x * 4 + c] = mean;
      }
    }
  }
  return changed;
}
