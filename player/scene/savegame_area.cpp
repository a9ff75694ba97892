/*
 * Shows one save game as a thumbnail with a caption, and writes, tests and deletes its archive.
 * Activation mounts the archive, reads caption and picture by their entry names and unmounts it
 * again. Drawing tries the picture once more if activation left none; after a failure mLoadFailed
 * stops further tries until the next activation. Saving packs temporary files into the archive,
 * then switches the area off and on so that it shows what was written. The slots come from a scan
 * of the save-game folders, unless a list has been set in its place.
 */
#include "player/scene/savegame_area.h"

#include "player/data/game_element_ids.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/composed_directory.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/game/font_list.h"
#include "player/game/game_controller.h"
#include "player/game/savegame_archive.h"
#include "player/game/savegame_files.h"
#include "player/game/savegame_steps.h"
#include "player/graphics/graphics.h"
#include "player/platform/native_files.h"

namespace {
// Takes the place of the folder scan in listSavegameSlots while it holds anything.
std::vector<int> gListedSlots;

TFilePath gameFilePath() { return gGameController ? gGameController->getGameFile() : TFilePath(); }
}  // namespace

TMSavegameArea::TMSavegameArea(bool bookmark, int slot, int thumbnailWidth, int thumbnailHeight,
                               TFontList* fontList)
    : mSlot(slot),
      mThumbnailWidth(thumbnailWidth),
      mThumbnailHeight(thumbnailHeight),
      mBookmark(bookmark),
      mFontList(fontList) {
  // Starts inactive, so that the first setActive(true) gets past the test for an unchanged state
  // and reads the archive.
  mActive = false;
}

TMSavegameArea::~TMSavegameArea() = default;

std::string TMSavegameArea::getFileName() const { return savegameFileToRead(mBookmark, mSlot); }

bool TMSavegameArea::exists() const { return platform::isReadableFile(getFileName()); }

bool TMSavegameArea::deleteFile() const {
  // Only the copy a save writes: a copy beside a game whose folder cannot
  // be written stays, and is shown again.
  return platform::removeFile(savegameFileName(mBookmark, mSlot));
}

// A successful mount is paired with unmountComposedFile on the same path, as setActive and draw do
// once they have read what they need.
bool TMSavegameArea::mountArchive() const {
  std::string password;
  return mountSavegameArchive(TFilePath(getFileName(), kPathPlain), password);
}

// Needs the archive mounted, since the entry is looked up by its name alone. The save goes into a
// local adventure that is dropped once the caption is taken. The second load runs only when the
// first returned false.
void TMSavegameArea::readCaption() {
  TQuillardenAdventure saved;
  saved.reset();
  const std::string password = gKeySettings.savePassword;
  if (saved.loadSavegame(savegameDataEntryName(mSlot), gameFilePath(), nullptr, password, true) ||
      saved.loadSavegame(savegameDataEntryName(mSlot), gameFilePath(), nullptr, "", true)) {
    mCaption = saved.getRoot().getString(kElemSaveGameName);
  }
}

// The caller mounts the archive first: the picture's path is just its entry name.
bool TMSavegameArea::loadThumbnail() {
  // Read past the picture cache: a new save of the slot has the same name.
  mThumbnail.freeImage();
  mThumbnail.getMotiv().setPath(TFilePath(savegamePictureEntryName(mSlot), kPathPlain));
  return mThumbnail.loadFile();
}

void TMSavegameArea::setActive(bool active) {
  if (active == mActive) return;
  mActive = active;
  if (!active) {
    mThumbnail.freeImage();
    return;
  }
  if (mBookmark) return;
  mLoadFailed = false;
  // An archive that cannot be mounted leaves the area active but blank. mLoadFailed stays false
  // here, so the next draw makes one more attempt.
  if (!mountArchive()) {
    mThumbnail.clear();
    mCaption.clear();
    return;
  }
  // Without a font list no caption is drawn, so the save is not loaded at all. This and the
  // picture must be read before the unmount below.
  if (mFontList) readCaption();
  if (fileExists(TFilePath(savegamePictureEntryName(mSlot), kPathPlain), true)) {
    if (!loadThumbnail()) mLoadFailed = true;
  } else {
    mThumbnail.clear();
  }
  unmountComposedFile(TFilePath(getFileName(), kPathPlain));
}

void TMSavegameArea::draw() {
  // mLoadFailed keeps a slot without a usable picture from being mounted again on each draw.
  if (!mThumbnail.hasImage() && !mLoadFailed && !mBookmark) {
    if (mountArchive()) {
      if (!loadThumbnail()) mLoadFailed = true;
      unmountComposedFile(TFilePath(getFileName(), kPathPlain));
    } else {
      mLoadFailed = true;
    }
  }
  if (mThumbnail.hasImage()) mThumbnail.draw(1.0f, 0xFFFFFFFFu);
  if (mFontList && !mCaption.empty()) {
    // Measured in the font it is drawn in, which the screen selects for the
    // captions just before: the font current when the area was filled is
    // another one (the speech font, or a conversation's).
    int width = 0;
    int height = 0;
    mFontList->measureText(mCaption, width, height);
    // Half the difference of the widths: a caption 100 wide under a thumbnail 160 wide gives 50 -
    // 80 = -30, so with the left edge at 20 the text starts at 50 and both are centred on 100.
    mCaptionOffset = width / 2 - mThumbnailWidth / 2;
    mCaptionPosition = TPoint(mPlacedAt.left - mCaptionOffset, mPlacedAt.bottom);
    mFontList->drawText(mCaption, mCaptionPosition.x, mCaptionPosition.y, 1.0f);
  }
}

void TMSavegameArea::placeAt(const TRect& rect) {
  mPlacedAt = rect;
  mThumbnail.getMotiv().setPosition(TPoint(rect.left, rect.top), -1);
  // Uses the offset of the last measured draw, 0 before the first one; draw works the position out
  // again.
  mCaptionPosition = TPoint(rect.left - mCaptionOffset, rect.bottom);
}

bool TMSavegameArea::SaveSnapshot(const std::string& pngFile) {
  if (!gGraphicsDevice) return false;
  TSprite snapshot;
  gGraphicsDevice->getSnapshot(snapshot);
  if (snapshot.getMotiv().getWidth() < 1 || !snapshot.hasImage()) return false;
  // The scaling runs on the software device. The previous device is made current again before the
  // result is looked at, so a failed scaling restores it too.
  TGraphics* previous = TGraphics::useSoftwareDevice();
  TSprite thumbnail;
  const bool scaled = thumbnail.setScaledCopy(snapshot, mThumbnailWidth, mThumbnailHeight, false, false);
  TGraphics::setCurrentDevice(previous);
  return scaled && thumbnail.savePNG(pngFile);
}

bool TMSavegameArea::SaveGame(const TFilePath& dataFile) {
  std::vector<TFilePath> files{dataFile};
  TFilePath picture;
  if (!mBookmark) {
    picture = TFilePath(savegamePictureEntryName(mSlot), kPathTempNamed);
    const bool snapped = SaveSnapshot(picture.getFullText());
    noteSavegameStep("snapshot", picture.getFileName() + (snapped ? "" : " failed"));
    if (!snapped) {
      logLine("SaveGame: SaveSnapshot failed");
      return false;
    }
    files.push_back(picture);
  }
  const TFilePath archive(savegameFileName(mBookmark, mSlot), kPathPlain);
  const bool written = writeSavegameArchive(archive.getFullText(), files, gKeySettings.savePassword.c_str());
  noteSavegameStep("archive written", archive.getFileName() + (written ? "" : " failed"));
  // The archive has been written or has failed by now, so the temporary files are no longer needed
  // in either case.
  if (!mBookmark) deleteTempFile(picture);
  deleteTempFile(dataFile);
  noteSavegameStep("temporary files deleted", std::to_string(files.size()));
  if (!written) {
    logLine("TMSavegameArea::SaveGame::writeToDisk failed");
    return false;
  }
  // setActive ignores an unchanged state, so the area passes through inactive to force a fresh
  // read of the archive. It ends up active even if it was not before.
  setActive(false);
  setActive(true);
  noteSavegameStep("area shown again");
  return true;
}

TMSavegameAreaRect::TMSavegameAreaRect(const TRect& rect) {
  mRect = rect;
  mNoWalk = true;
  mNoDefaultReaction = true;
}

TMSavegameAreaRect::~TMSavegameAreaRect() = default;

bool listSavegameSlots(std::vector<int>& slots) {
  if (gListedSlots.empty()) {
    std::vector<std::string> names;
    for (const std::string& folder : getSavegameFolders()) {
      const std::vector<std::string> inFolder = filesInFolder(folder);
      // The names of all folders go into one list, so a slot that two folders hold is sorted out
      // in a single savegameSlotsOf call.
      names.insert(names.end(), inFolder.begin(), inFolder.end());
    }
    slots = savegameSlotsOf(names);
  } else {
    slots = gListedSlots;
  }
  return !slots.empty();
}

// An empty list brings the folder scan back, so it cannot be used to act out a game without saves.
void setListedSavegameSlotsForTests(const std::vector<int>& slots) { gListedSlots = slots; }
