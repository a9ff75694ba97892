// The picture cache: every picture file is decoded once, whole, on the
// software device; sprites copy their part out of it.
#include <algorithm>
#include <string>

#include "player/files/composed_directory.h"
#include "player/files/log.h"
#include "player/graphics/graphics.h"
#include "player/graphics/sprite.h"

// Hands out decoded pictures keyed by full path and bounds the memory they take. loadPicture()
// returns the stored sprite while its stamp matches the file's time, and otherwise drops it and
// decodes anew. mPictures owns the sprites, mLoadOrder holds iterators into it with the newest
// load first, and mCacheBytes must follow each insertion and removal.
TSprite* TGraphics::loadPicture(const TMotiv& request) {
  if (request.getPath().getName().empty()) return nullptr;
  const std::string key = request.getPath().getFullText();

  const auto found = mPictures.find(key);
  if (found != mPictures.end()) {
    TSprite* cached = found->second;
    if (cached && cached->getCacheStamp() == getFileTime(request.getPath())) return cached;
    if (cached) mCacheBytes -= cached->getByteSize();
    delete cached;
    // The iterator must leave the load order before the map entry goes, since erasing that entry
    // invalidates it.
    const auto position = std::find(mLoadOrder.begin(), mLoadOrder.end(), found);
    if (position != mLoadOrder.end()) mLoadOrder.erase(position);
    mPictures.erase(found);
  }

  // The device is swapped for the load alone, so both exits below have to restore it.
  TGraphics* previous = gGraphicsDevice;
  if (!gGraphicsDevice || !gGraphicsDevice->isSoftware()) gGraphicsDevice = gSoftwareDevice;

  TSprite* picture = new TSprite();
  picture->getMotiv().setTransparent(request.getTransparent());
  picture->getMotiv().setPath(request.getPath());
  picture->getMotiv().setRect(TRect(-1, -1, -1, -1));
  if (!picture->loadFile()) {
    logPrintf("Error: could not load picture %s!\n", key.c_str());
    gGraphicsDevice = previous;
    delete picture;
    return nullptr;
  }
  mCacheBytes += picture->getByteSize();
  picture->setCacheStamp(getFileTime(picture->getMotiv().getPath()));
  // The new picture's bytes are counted but it is not in the map yet, so trimming cannot delete
  // it.
  trimPictureCache();
  const auto inserted = mPictures.emplace(key, picture).first;
  mLoadOrder.push_front(inserted);
  gGraphicsDevice = previous;
  return picture;
}

bool TGraphics::trimPictureCache() {
  if (mCacheBytes <= kCacheTrimBytes && static_cast<int>(mPictures.size()) < kCacheTrimCount) return false;
  while (mCacheBytes > kCacheKeepBytes || static_cast<int>(mPictures.size()) >= kCacheKeepCount) {
    if (mPictures.empty()) {
      logPrintf("WARNING: Cache size is %lld bytes but cache contains no sprites!\n",
                static_cast<long long>(mCacheBytes));
      break;
    }
    // A cache hit does not reorder the list, so the back is the oldest load, not the least used
    // picture.
    const TPictureMap::iterator oldest = mLoadOrder.back();
    if (TSprite* sprite = oldest->second) {
      mCacheBytes -= sprite->getByteSize();
      delete sprite;
    } else {
      logLine("WARNING: Cache contains empty entry!");
    }
    mPictures.erase(oldest);
    mLoadOrder.pop_back();
  }
  return true;
}

void TGraphics::freePictureCache() {
  for (auto& entry : mPictures) delete entry.second;
  mPictures.clear();
  mLoadOrder.clear();
  mCacheBytes = 0;
}
