/*
 * Packs sprite images into shared texture pages. allocateSpriteTiles splits an image into tiles
 * and gets a place for each from allocateTextureRect, which searches the pages in gTexturePages or
 * creates a texture. A tile remembers its page by index, so an emptied page loses its texture but
 * keeps its slot in the list for reuse. releaseTextureRect is the counterpart and must get the
 * rectangle exactly as it was placed.
 */
#include <algorithm>

#include "player/graphics/graphics.h"
#include "player/graphics/texture_pages.h"

bool TGraphics::allocateSpriteTiles(int width, int height, TTiledSprite& sprite, bool dedicated, int gutter) {
  // A dedicated page is exactly its tile: its edges are the page's.
  if (dedicated) gutter = 0;
  for (int y = 0; y < height; y += kTileSize) {
    for (int x = 0; x < width; x += kTileSize) {
      const int right = std::min(width, x + kTileSize);
      const int bottom = std::min(height, y + kTileSize);
      // A gutter that does not fit lies at the page's edge instead.
      const int areaWidth = std::min(right - x + 2 * gutter, kTexturePageSize);
      const int areaHeight = std::min(bottom - y + 2 * gutter, kTexturePageSize);
      TSpriteTile placement = allocateTextureRect(areaWidth, areaHeight, dedicated);
      if (placement.pageIndex < 0) {
        // One tile without a place undoes the whole sprite, so no half-placed sprite remains.
        for (TSpriteTile* tile : sprite.tiles) {
          releaseTextureRect(*tile);
          delete tile;
        }
        sprite.tiles.clear();
        return false;
      }
      // pageX and pageY point at the picture inside its gutter, while pageLeft to pageBottom keep
      // the whole area for the release. With gutter 1 a tile 100 wide takes 102 and starts 1
      // further in; a tile as wide as the page has no room and starts at 0.
      placement.pageX += static_cast<float>(std::min(gutter, areaWidth - (right - x)));
      placement.pageY += static_cast<float>(std::min(gutter, areaHeight - (bottom - y)));
      placement.imageLeft = x;
      placement.imageTop = y;
      placement.imageRight = right;
      placement.imageBottom = bottom;
      sprite.tiles.push_back(new TSpriteTile(placement));
    }
  }
  return true;
}

namespace {
TSpriteTile placeIn(TTexturePage& page, int index, int w, int h) {
  TSpriteTile placement;
  int x = 0;
  int y = 0;
  // The untouched placement, with its negative page index, tells the caller that the page has no
  // room.
  if (!page.findBest(w, h, x, y)) return placement;
  if (page.place({x, y, x + w, y + h})) page.usedArea += w * h;
  placement.pageX = static_cast<float>(x);
  placement.pageY = static_cast<float>(y);
  placement.pageLeft = x;
  placement.pageTop = y;
  placement.pageRight = x + w;
  placement.pageBottom = y + h;
  placement.pageIndex = index;
  return placement;
}
}  // namespace

TSpriteTile TGraphics::allocateTextureRect(int width, int height, bool dedicated) {
  if (width <= 0 || height <= 0) return TSpriteTile();
  if (!dedicated) {
    for (size_t i = 0; i < gTexturePages.size(); ++i) {
      TTexturePage& page = *gTexturePages[i];
      // A quick test on area alone; the free space may be scattered, so placeIn can still refuse.
      if (!page.texture || page.freeArea() < int64_t{width} * height) continue;
      TSpriteTile placement = placeIn(page, static_cast<int>(i), width, height);
      if (placement.pageIndex >= 0) return placement;
    }
  }
  const int pageWidth = dedicated ? width : kTexturePageSize;
  const int pageHeight = dedicated ? height : kTexturePageSize;
  // Reuses the first slot without a texture before adding one, which leaves the indexes held by
  // other tiles valid.
  size_t index = 0;
  while (index < gTexturePages.size() && gTexturePages[index]->texture) ++index;
  if (index == gTexturePages.size()) gTexturePages.push_back(new TTexturePage());
  TTexturePage& page = *gTexturePages[index];
  if (!createTexture(pageWidth, pageHeight, &page)) {
    page.texture = nullptr;
    return TSpriteTile();
  }
  page.reset(pageWidth, pageHeight);
  return placeIn(page, static_cast<int>(index), width, height);
}

void TGraphics::releaseTextureRect(const TSpriteTile& tile) {
  if (tile.pageIndex < 0 || static_cast<size_t>(tile.pageIndex) >= gTexturePages.size()) return;
  TTexturePage& page = *gTexturePages[static_cast<size_t>(tile.pageIndex)];
  if (!page.texture) return;
  page.usedArea -= (tile.pageRight - tile.pageLeft) * (tile.pageBottom - tile.pageTop);
  page.release({tile.pageLeft, tile.pageTop, tile.pageRight, tile.pageBottom});
  // The last tile to leave takes the texture with it.
  if (page.isEmpty()) {
    releaseTexture(&page);
    page.texture = nullptr;
  }
}

void TGraphics::releaseTiledSprite(TTiledSprite* sprite) {
  if (!sprite) return;
  for (const TSpriteTile* tile : sprite->tiles) releaseTextureRect(*tile);
  delete sprite;
}

void TGraphics::releaseAllTexturePages() {
  for (TTexturePage* page : gTexturePages) {
    // Slots without a texture are passed on too, so releaseTexture must cope with a null one.
    releaseTexture(page);
    delete page;
  }
  gTexturePages.clear();
}
