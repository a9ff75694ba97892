/*
 * Keeps track of which parts of a texture page are taken, as a tree in which placing a rectangle
 * splits each free leaf it meets. findBest only proposes a corner; the space is taken when the
 * caller passes the rectangle to place, and release needs that same rectangle again. Placing and
 * releasing leave usedArea to the caller.
 */
#include "player/graphics/texture_pages.h"

#include <algorithm>

std::vector<TTexturePage*> gTexturePages;

namespace {
bool intersect(const TTextureRect& a, const TTextureRect& b, TTextureRect& out) {
  out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return out.left < out.right && out.top < out.bottom;
}
}  // namespace

TTiledSprite::~TTiledSprite() {
  for (TSpriteTile* tile : tiles) delete tile;
}

void TTexturePage::reset(int pageWidth, int pageHeight) {
  width = static_cast<float>(pageWidth);
  height = static_cast<float>(pageHeight);
  mPageWidth = pageWidth;
  mPageHeight = pageHeight;
  root = TTextureNode{{0, 0, pageWidth, pageHeight}, true, nullptr};
  usedArea = 0;
}

bool TTexturePage::findBest(int w, int h, int& x, int& y) {
  mFound = false;
  mBestWidth = mBestHeight = 99999;
  mWantedWidth = w;
  mWantedHeight = h;
  search(root);
  if (!mFound) return false;
  x = mBest.left;
  y = mBest.top;
  return true;
}

void TTexturePage::search(const TTextureNode& node) {
  if (node.split) {
    for (int i = 0; i < node.split->childCount; ++i) search(node.split->children[i]);
    return;
  }
  if (!node.free || node.rect.width() < mWantedWidth || node.rect.height() < mWantedHeight) return;
  // The product is taken in 64 bits: the starting 99999 x 99999 would overflow an int.
  if (node.rect.area() > int64_t{mBestWidth} * mBestHeight) return;
  mFound = true;
  mBest = node.rect;
  mBestWidth = node.rect.width();
  mBestHeight = node.rect.height();
}

bool TTexturePage::placeFrom(TTextureNode& node, const TTextureRect& rect) {
  TTextureRect inside;
  if (!intersect(node.rect, rect, inside)) return false;
  if (node.split) {
    bool took = false;
    for (int i = 0; i < node.split->childCount; ++i) {
      TTextureNode& child = node.split->children[i];
      // The call stands before the || so that no free child is skipped: strips overlap, and each
      // must lose the rectangle.
      if (child.free) took = placeFrom(child, rect) || took;
    }
    return took;
  }
  auto split = std::make_unique<TTextureSplit>();
  // The whole rectangle is recorded, not the part inside this leaf, so that releaseFrom can match
  // it in every strip it split.
  split->placed = rect;
  const TTextureRect& n = node.rect;
  auto add = [&split](const TTextureRect& r, bool free) {
    split->children[split->childCount++] = TTextureNode{r, free, nullptr};
  };
  add(inside, false);
  // Strips run the full width or height of the leaf. Placing 100 x 50 in the corner of an empty
  // 256 x 256 page leaves {0, 50, 256, 256} and {100, 0, 256, 256}, which overlap.
  if (inside.top > n.top) add({n.left, n.top, n.right, inside.top}, true);
  if (inside.bottom < n.bottom) add({n.left, inside.bottom, n.right, n.bottom}, true);
  if (inside.left > n.left) add({n.left, n.top, inside.left, n.bottom}, true);
  if (inside.right < n.right) add({inside.right, n.top, n.right, n.bottom}, true);
  node.split = std::move(split);
  return true;
}

void TTexturePage::collectPlaced(const TTextureSplit& split, std::vector<TTextureRect>& out) {
  for (int i = 0; i < split.childCount; ++i) {
    const TTextureNode& child = split.children[i];
    if (!child.split) continue;
    out.push_back(child.split->placed);
    collectPlaced(*child.split, out);
  }
}

void TTexturePage::releaseFrom(TTextureNode& node, const TTextureRect& rect) {
  if (!node.split) return;
  if (node.split->placed == rect) {
    // Whatever was placed after it inside this part of the tree is placed
    // again into the freed space.
    std::unique_ptr<TTextureSplit> detached = std::move(node.split);
    node.free = true;
    std::vector<TTextureRect> later;
    collectPlaced(*detached, later);
    detached.reset();
    // A rectangle that crossed several strips was collected more than once; the repeats find no
    // free space and change nothing.
    for (const TTextureRect& r : later) placeFrom(node, r);
    return;
  }
  for (int i = 0; i < node.split->childCount; ++i) releaseFrom(node.split->children[i], rect);
}

void resetTexturePagesForTests() {
  for (TTexturePage* page : gTexturePages) delete page;
  gTexturePages.clear();
}
