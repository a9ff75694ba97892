#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// Hardware devices cut every image into tiles of at most 256 x 256 pixels
// and place the tiles into shared 256 x 256 texture pages (or pages of
// their own).  Each page keeps its free area as a tree of rectangles in the
// manner of the maximal-rectangles method: free strips may overlap.

constexpr int kTileSize = 256;
constexpr int kTexturePageSize = 256;

// One tile of a device image.  Rectangles have exclusive right and bottom.
struct TSpriteTile {
  int imageLeft = 0;
  int imageTop = 0;
  int imageRight = 0;
  int imageBottom = 0;
  float pageX = 0.0f;
  float pageY = 0.0f;
  int pageLeft = 0;
  int pageTop = 0;
  int pageRight = 0;
  int pageBottom = 0;
  int pageIndex = -1;  // into gTexturePages; -1 = not placed
};

// The image handle of the hardware devices.
struct TTiledSprite {
  TTiledSprite() = default;
  TTiledSprite(const TTiledSprite&) = delete;
  TTiledSprite& operator=(const TTiledSprite&) = delete;
  ~TTiledSprite();

  int width = 0;
  int height = 0;
  int alphaBlend = 0;
  std::vector<TSpriteTile*> tiles;  // owned
};

struct TTextureRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  int64_t area() const { return int64_t{right - left} * (bottom - top); }
  bool operator==(const TTextureRect&) const = default;
};

struct TTextureSplit;

struct TTextureNode {
  TTextureRect rect;
  bool free = true;
  std::unique_ptr<TTextureSplit> split;  // null for a leaf
};

// Made when a leaf is split: the rectangle placed there, then the occupied
// part and the free strips around it.
struct TTextureSplit {
  TTextureRect placed;
  int8_t childCount = 0;
  TTextureNode children[5];
};

class TTexturePage {
 public:
  // The device texture; null = the slot is free for reuse.
  void* texture = nullptr;
  float width = 0.0f;
  float height = 0.0f;
  TTextureNode root;
  int usedArea = 0;

  // An empty tree covering a page of the given size.
  void reset(int pageWidth, int pageHeight);
  // Looks for the smallest free leaf that holds w x h (the one reached last
  // among equals); its top-left corner in x, y.
  bool findBest(int w, int h, int& x, int& y);
  // Marks the rectangle as occupied everywhere it meets free space.
  bool place(const TTextureRect& rect) { return placeFrom(root, rect); }
  // Gives the rectangle back and rebuilds the parts of the tree it split.
  void release(const TTextureRect& rect) { releaseFrom(root, rect); }
  bool isEmpty() const { return !root.split; }
  int64_t freeArea() const { return int64_t{mPageWidth} * mPageHeight - usedArea; }

 private:
  void search(const TTextureNode& node);
  static bool placeFrom(TTextureNode& node, const TTextureRect& rect);
  static void releaseFrom(TTextureNode& node, const TTextureRect& rect);
  static void collectPlaced(const TTextureSplit& split, std::vector<TTextureRect>& out);

  // Search state while placing.
  bool mFound = false;
  int mBestWidth = 0;
  int mBestHeight = 0;
  int mPageWidth = 0;
  int mPageHeight = 0;
  TTextureRect mBest;
  int mWantedWidth = 0;
  int mWantedHeight = 0;
};

// Every page, in creation order; a page keeps its index for its life.
extern std::vector<TTexturePage*> gTexturePages;

// Deletes every page without asking a device (tests).
void resetTexturePagesForTests();
