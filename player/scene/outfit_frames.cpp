/*
 * Prepares an outfit's pictures and animations so that drawing can pick a frame by direction and
 * frame index. Building reads the walk records in order and makes sprites, foot offsets and angles
 * from them; loading and freeing the images are separate calls that leave the sprites in place.
 * One index selects a direction and its angle, and within a direction one index selects a frame
 * and its foot offset.
 */
#include "player/scene/outfit_frames.h"

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"

TPoint footOffset(const TMotiv& picture, const TPoint& centre, bool mirrored) {
  const TPoint& at = picture.getPosition();
  // Mirroring swaps the side x is measured from: with width 100, picture x 10 and centre x 40 the
  // foot lies at 30, mirrored at 70.
  if (mirrored) return TPoint(picture.getWidth() + at.x - centre.x, centre.y - at.y);
  return TPoint(centre.x - at.x, centre.y - at.y);
}

namespace {

std::unique_ptr<TSprite> framePicture(const TNamedSprite& picture, bool mirrored) {
  auto sprite = std::make_unique<TSprite>(picture);
  sprite->getMotiv().setMirrored(mirrored);
  sprite->enableHitMask(true);
  return sprite;
}

}  // namespace

void TOutfitFrames::build(const TDataHandle& outfit) {
  clear();
  TDataList walks;
  outfit.getLinks(kElemOutfitWalkAnimations, kSortByOrder, walks);
  mDirections.resize(walks.entries().size());
  for (size_t k = 0; k < walks.entries().size(); ++k) {
    const TDataHandle& walk = walks.entries()[k].handle;
    TWalkDirection& direction = mDirections[k];
    direction.angle = walk.getInt(kElemAnimationDirection);
    mAngles.push_back(direction.angle);
    // A mirroring record shows another record's pictures the other way round.
    const TDataHandle mirror = walk.getLinkTarget(kElemAnimationMirror);
    const bool mirrored = !mirror.isEmpty();
    // Pictures, centre and pause come from the source, while the angle stays that of the walk
    // record itself. Only one mirror link is followed.
    const TDataHandle& source = mirrored ? mirror : walk;
    const TPoint centre = source.getPoint(kElemAnimationCenter);
    direction.standing = framePicture(source.getNamedSprite(kElemAnimationStandingSprite), mirrored);
    direction.standingOffset = footOffset(direction.standing->getMotiv(), centre, mirrored);
    direction.pause = source.getInt(kElemAnimationPause);
    std::vector<TNamedSprite> pictures;
    source.getNamedSpriteList(kElemAnimationSprites, pictures);
    for (const TNamedSprite& picture : pictures) {
      direction.frames.push_back(framePicture(picture, mirrored));
      direction.footOffsets.push_back(footOffset(picture, centre, mirrored));
    }
  }
}

void TOutfitFrames::clear() {
  mDirections.clear();
  mAngles.clear();
}

void TOutfitFrames::loadImages(int index) {
  if (!isValid(index)) return;
  TWalkDirection& direction = mDirections[static_cast<size_t>(index)];
  for (auto& frame : direction.frames) frame->ensureLoaded();
  // A direction may lack a standing picture; its sprite object exists all the same, so only the
  // loading is skipped.
  if (!direction.standing->getMotiv().isEmpty()) direction.standing->ensureLoaded();
}

void TOutfitFrames::freeImages() {
  for (TWalkDirection& direction : mDirections) {
    for (auto& frame : direction.frames) frame->freeImage();
    direction.standing->freeImage();
  }
}

// Appends without clearing, so the entries of an earlier outfit stay unless clear() ran before.
void TAnimationChoices::build(const TDataHandle& outfit, int listField) {
  TDataList list;
  outfit.getLinks(listField, kSortByOrder, list);
  for (const TDataListEntry& entry : list.entries()) {
    const TDataHandle& animation = entry.handle;
    animations.push_back(animation);
    angles.push_back(animation.getInt(kElemAnimationDirection));
    animation.setBool(kElemAnimationMove, true);
    animation.setInt(kElemAnimationNumberOfLoops, 0);
    animation.setBool(kElemAnimationResetPosition, true);
  }
}

void TAnimationChoices::clear() {
  animations.clear();
  angles.clear();
}
