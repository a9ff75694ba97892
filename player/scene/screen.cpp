/*
 * Holds what a game screen shows and keeps it in step with the game: objects, persons, savegame
 * areas, light map and brightness. Building discards the old elements, makes new ones from the
 * screen's record, collects the persons, merges persons and objects into one draw list and then
 * evaluates the objects' conditions. Drawing walks that list from back to front and the search for
 * the element at a point walks it the other way, so both agree on what lies on top. The list holds
 * plain pointers: it is cleared before the objects are destroyed and has to be sorted again when
 * the persons change.
 */
#include "player/scene/screen.h"

#include <algorithm>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/conditions.h"
#include "player/game/font_list.h"
#include "player/game/game_controller.h"
#include "player/game/interaction_state.h"
#include "player/game/running_animation.h"
#include "player/graphics/graphics.h"
#include "player/media/sound_manager.h"
#include "player/scene/particle_drawing.h"
#include "player/scene/person.h"
#include "player/scene/savegame_area.h"
#include "player/scene/scene_object.h"

TScreen::TScreen() = default;

TScreen::~TScreen() {
  // The controller that owns the screen is going: nothing is told.
  mDrawList.clear();
  mObjects.clear();
  mSavegameAreas.clear();
  mAreaRects.clear();
  releaseFadeFrom();
}

// While a menu is shown the scroll kept for the scene behind it is returned, otherwise the current
// one. The record is handed out as stored in both cases.
void TScreen::getSceneBehindMenu(TDataHandle& screen, TPoint& scroll) const {
  screen = mSceneBehindMenu;
  scroll = mMenuShown ? mScrollBehindMenu : getScrollPosition();
}

void TScreen::setBrightness(int percent) {
  // A percentage out of range leaves the brightness as it was.
  if (percent < 0 || percent > 100) return;
  mBrightness = static_cast<float>(percent) * 0.01f;
}

TColorWord TScreen::lightAt(const TPoint& world) const {
  if (mLightMap.hasImage()) {
    // The world point is scaled to the light map's own pixels: a map 200 wide on a background 800
    // wide has the scale 0.25, so world x 400 reads column 100.
    return mLightMap.getPixelColor(static_cast<int>(static_cast<float>(world.x) * mLightMapScaleX),
                                   static_cast<int>(static_cast<float>(world.y) * mLightMapScaleY), mBrightness);
  }
  // Without a light map the brightness alone gives an opaque grey: 50 percent is 0.5, times 255 is
  // cut to 127, which makes 0xFF7F7F7F.
  const auto grey = static_cast<TColorWord>(static_cast<int>(mBrightness * 255.0f) & 0xFF);
  return 0xFF000000u | grey << 16 | grey << 8 | grey;
}

void TScreen::loadLightMap() {
  // Cleared first, so that an early return below leaves no light map and lightAt falls back to the
  // plain brightness. The background has to be loaded before this is called.
  mLightMap.clear();
  const TFilePath& path = mRecord.getPath(kElemScreenLightMap);
  if (path.getName().empty() || !gGraphicsDevice) return;
  // The light map is scaled onto the background: without a background
  // there is nothing to scale it onto.
  const int backgroundWidth = mBackground.getMotiv().getWidth();
  const int backgroundHeight = mBackground.getMotiv().getHeight();
  if (backgroundWidth <= 0 || backgroundHeight <= 0) return;
  TMotiv request;
  request.setPath(path);
  const TSprite* picture = gGraphicsDevice->loadPicture(request);
  if (!picture || !picture->hasImage()) return;
  mLightMap.setImage(picture->getImageBuffer());
  mLightMap.getMotiv().setPath(path);
  if (!mLightMap.hasImage()) return;
  mLightMapScaleX = static_cast<float>(picture->getImageBuffer().width) / static_cast<float>(backgroundWidth);
  mLightMapScaleY = static_cast<float>(picture->getImageBuffer().height) / static_cast<float>(backgroundHeight);
}

void TScreen::clearObjects() {
  if (mGame) {
    // The interaction state is told while the elements still exist, so that it keeps no pointer to
    // a destroyed one. Persons are left out, as the screen does not own them.
    TInteractionState& interaction = mGame->getInteraction();
    for (const auto& object : mObjects) interaction.forgetElement(object.get());
    for (const auto& area : mSavegameAreas) interaction.forgetElement(area.get());
    for (const auto& rect : mAreaRects) interaction.forgetElement(rect.get());
  }
  mDrawList.clear();
  mObjects.clear();
  mSavegameAreas.clear();
  mAreaRects.clear();
}

void TScreen::build() {
  TSoundManager* sound = mGame ? mGame->getSoundManager() : nullptr;
  if (sound && mGame) {
    std::vector<std::string> walkingSounds;
    mGame->collectWalkingSounds(walkingSounds);
    sound->preload(walkingSounds);
  }
  clearObjects();
  TDataList objects;
  mRecord.getLinks(kElemScreenObjects, kSortByOrder, objects);
  // The links are walked from last to first, so the record's last object comes first in mObjects.
  // sortDrawOrder keeps this order for objects that do not move, which puts that object at the
  // back.
  for (auto entry = objects.entries().rbegin(); entry != objects.entries().rend(); ++entry) {
    mObjects.push_back(std::make_unique<TSceneObject>(entry->handle, mGame));
  }
  for (const auto& object : mObjects) attachAnimationsToElement(object.get());

  // The page and the selection start afresh before the areas are built on
  // them.
  mSelectedArea = -1;
  mFirstShownArea = 0;
  if (mRecord.getBool(kElemScreenMenu)) {
    std::vector<TRect> rects;
    mRecord.getRectList(kElemScreenSavegameAreas, rects);
    for (const TRect& rect : rects) mAreaRects.push_back(std::make_unique<TMSavegameAreaRect>(rect));
    if (!rects.empty()) {
      // The edges are inclusive, hence the 1: left 10 and right 169 make 160 pixels. The first
      // rectangle sets the size for all thumbnails.
      mThumbnailWidth = rects[0].right - rects[0].left + 1;
      mThumbnailHeight = rects[0].bottom - rects[0].top + 1;
    }
    mSavegameFont = mRecord.getLink(kElemScreenSavegameFont);
    buildSavegameAreas();
  }

  // The draw list is made from mPersons, so the persons are collected before it is sorted.
  updatePersons();
  sortDrawOrder();
  // Comes before the conditions are evaluated, because updateObjectConditions sets the hover
  // element anew.
  if (mGame) mGame->clearInteraction();
  updateObjectConditions();
}

void TScreen::updatePersons() {
  // The previous list tells who arrives and who leaves: standing animations are preloaded for new
  // arrivals only, and graphics are released only for persons who were here.
  const std::vector<TPerson*> before = mPersons;
  mPersons.clear();
  if (!mGame) return;
  const bool menu = mRecord.getBool(kElemScreenMenu);
  for (TPerson* person : mGame->getPersons()) {
    const bool wasPresent = std::find(before.begin(), before.end(), person) != before.end();
    if (person->getScreen() == mRecord) {
      mPersons.push_back(person);
      person->startWalkingSound();
      person->preloadGraphics();
      person->resetIdleTimer();
      if (!wasPresent) person->preloadStandingAnimations();
      continue;
    }
    if (person->isWalkingSoundPlaying()) person->stopWalkingSound();
    // Opening a menu keeps the graphics of the scene's persons loaded.
    if (wasPresent && !menu) {
      person->releaseGraphics();
      person->unloadStandingAnimations();
    }
  }
  // Runs as a second pass, once the list of persons present is complete.
  for (TPerson* person : mPersons) person->playStandingAnimation();
}

void TScreen::updateObjectConditions() {
  for (const auto& object : mObjects) {
    const TDataHandle& record = object->getRecord();
    if (record.isEmpty()) {
      object->setActive(false);
    } else {
      // The comparison inverts the condition when the negate flag is set: a true condition with
      // the flag makes the object inactive, a false one makes it active.
      object->setActive(evaluateCondition(record.getLink(kElemObjectCondition)) !=
                        record.getBool(kElemObjectConditionNegate));
    }
  }
  // An object may have appeared or vanished under a resting mouse, so the hover element is looked
  // up again after the changes.
  if (mGame) mGame->getInteraction().setHoverElement(mGame->findElementAtMouse());
}

// Merges two sequences: the objects at rest, in the order build gave them, and the movers, which
// are persons and objects with a moving animation. Objects at depths 100, 200 and 300 with movers
// sorted as 200 and 250 give object 100, mover 200, object 200, mover 250, object 300. The objects
// at rest are not sorted here, so the merge relies on their order.
void TScreen::sortDrawOrder() {
  std::vector<TElement*> movers(mPersons.begin(), mPersons.end());
  for (const auto& object : mObjects) {
    if (object->isAnimationMoving()) movers.push_back(object.get());
  }
  // Stable, so movers of equal depth keep their order, persons before moving objects, and do not
  // swap places between calls.
  std::stable_sort(movers.begin(), movers.end(), compareDepth);
  mDrawList.clear();
  size_t next = 0;
  for (const auto& object : mObjects) {
    if (object->isAnimationMoving()) continue;
    // On equal depth the mover is drawn first, behind the object.
    while (next < movers.size() && !(object->getDepth() < movers[next]->getDepth())) {
      mDrawList.push_back(movers[next++]);
    }
    mDrawList.push_back(object.get());
  }
  while (next < movers.size()) mDrawList.push_back(movers[next++]);
}

// Searches the draw list, so it finds persons as well as objects; null when no element has the
// record.
TElement* TScreen::findElement(const TDataHandle& record) const {
  for (TElement* element : mDrawList) {
    if (element->getRecord() == record) return element;
  }
  return nullptr;
}

TElement* TScreen::elementAt(const TPoint& screenPoint) {
  if (!isVisible()) return nullptr;
  // Every flag set: a command's use mode narrows it.
  TUseMode useMode;
  if (mGame) mGame->getInteraction().getUseMode(useMode);
  const TPoint world = toWorld(screenPoint);
  // Backwards, so that of several overlapping elements the one drawn last, on top, is returned.
  for (auto element = mDrawList.rbegin(); element != mDrawList.rend(); ++element) {
    if ((*element)->hitTestForCommand(world, useMode)) return *element;
  }
  return nullptr;
}

void TScreen::draw() {
  if (!isVisible()) return;
  apply();
  mBackground.draw(1.0f, brightnessTint(mBrightness));
  for (TElement* element : mDrawList) element->draw();
  drawSavegamePage();
  // The screen's particles are drawn over everything.
  if (mHasParticles) stepAndDrawParticles(mParticles, mParticleClock, toWorld(TPoint(0, 0)));
}

void TScreen::drawSavegamePage() {
  const int count = static_cast<int>(mSavegameAreas.size());
  if (count == 0) return;
  // The last page may be partly filled: from area 6 with 6 rectangles and 8 areas, last is 8, and
  // areas 6 and 7 go into rectangles 0 and 1.
  const int last = std::min(mFirstShownArea + static_cast<int>(mAreaRects.size()), count);
  // Has to come before the areas are drawn, because they measure and draw their captions in the
  // selected font.
  if (!mSavegameFont.isEmpty() && mGame && mGame->getFontList()) mGame->getFontList()->selectFont(mSavegameFont);
  for (int i = std::max(mFirstShownArea, 0); i < last; ++i) {
    TMSavegameArea& area = *mSavegameAreas[static_cast<size_t>(i)];
    area.placeAt(mAreaRects[static_cast<size_t>(i - mFirstShownArea)]->getRect());
    area.draw();
  }
}
