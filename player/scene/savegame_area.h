#pragma once
#include <string>
#include <vector>

#include "player/graphics/sprite.h"
#include "player/scene/element.h"

class TFontList;

// One save game shown on a menu screen: its thumbnail and caption, read
// from its archive when it is shown; or a bookmark, which has neither.  It
// is placed and activated as the screen pages through the save games, and
// writes, tests and deletes its archive.
class TMSavegameArea : public TElement {
 public:
  TMSavegameArea(bool bookmark, int slot, int thumbnailWidth, int thumbnailHeight, TFontList* fontList);
  ~TMSavegameArea() override;

  // The area ignores clicks: the screen selects areas by their rectangles.
  void handleInteraction(TInteraction&, TGameController*) override {}
  void setActive(bool active) override;
  void draw() override;

  // The thumbnail at the rectangle's top-left, the caption centred under
  // it (measured when drawn, in the font it is drawn in).
  void placeAt(const TRect& rect);
  // Packs the save-game file (and, unless a bookmark, the thumbnail) into
  // the archive; false with a log line when the snapshot or the write
  // failed.
  bool SaveGame(const TFilePath& dataFile);
  // The scene's snapshot, resampled to the thumbnail's size, as a PNG.
  bool SaveSnapshot(const std::string& pngFile);
  // The full path of the archive the slot is read from (the newest where
  // two save-game folders hold it); makes the save-game folder.  Saves
  // write to the folder new saves go to.
  std::string getFileName() const;
  bool exists() const;
  bool deleteFile() const;
  const std::string& getCaption() const { return mCaption; }
  const TSprite& getThumbnail() const { return mThumbnail; }
  bool hasLoadFailed() const { return mLoadFailed; }

  int getSlot() const { return mSlot; }
  bool isBookmark() const { return mBookmark; }
  int getThumbnailWidth() const { return mThumbnailWidth; }
  int getThumbnailHeight() const { return mThumbnailHeight; }
  TFontList* getFontList() const { return mFontList; }
  const TPoint& getThumbnailPosition() const { return mThumbnail.getMotiv().getPosition(); }
  const TPoint& getCaptionPosition() const { return mCaptionPosition; }

 private:
  // Mounts the archive with the save-game password, else with none.
  bool mountArchive() const;
  void readCaption();
  bool loadThumbnail();

  TSprite mThumbnail;
  std::string mCaption;
  // Where the area was placed last; the caption goes under it.
  TRect mPlacedAt;
  TPoint mCaptionPosition{-1, -1};
  int mCaptionOffset = 0;
  int mSlot = 0;
  int mThumbnailWidth = 0;
  int mThumbnailHeight = 0;
  bool mBookmark = false;
  TFontList* mFontList = nullptr;
  bool mLoadFailed = false;
};

// One rectangle of a menu screen into which a savegame area is placed.
class TMSavegameAreaRect : public TElement {
 public:
  explicit TMSavegameAreaRect(const TRect& rect);
  ~TMSavegameAreaRect() override;

  void handleInteraction(TInteraction&, TGameController*) override {}
};

// The slots of the save games in the save-game folders, ascending, each
// once; true when there is any.  A test may list slots of its own instead.
bool listSavegameSlots(std::vector<int>& slots);
void setListedSavegameSlotsForTests(const std::vector<int>& slots);
