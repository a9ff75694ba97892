// Entering screens: the old frame for the transition, the new scene, the
// sounds and music it needs, and the pause of the game under menu screens.
#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/game/cursor_manager.h"
#include "player/game/display_text.h"
#include "player/game/game_controller.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "player/graphics/graphics.h"
#include "player/media/sound_manager.h"
#include "player/scene/particle_loading.h"
#include "player/scene/person.h"
#include "player/scene/screen.h"

namespace {

// Transitions draw the bag layers over their slides through this.
class TBagLayersOverlay : public TTransitionOverlay {
 public:
  // The engine is held by reference, so the overlay must not outlive it; enter() keeps the overlay
  // on the stack just for the playTransition() call.
  explicit TBagLayersOverlay(TGameEngine& engine) : mEngine(engine) {}
  void drawBagLayers() override { mEngine.drawBagLayers(); }

 private:
  TGameEngine& mEngine;
};

// A fade-in starts from nothing: every other transition needs the old
// frame.
bool needsOldFrame(int effect) { return effect != kTransitionNone && effect != kTransitionFadeIn; }

// The slides draw the bags themselves, over both pictures.
bool bagsDrawnWithScene(int effect) { return effect != kTransitionSlideLeft && effect != kTransitionSlideRight; }

// The Screen that owns an object, or empty.
TDataHandle screenOfObject(const TDataHandle& object) {
  // An object can hang under a record of another table, so the parent's table is checked. Callers
  // take the empty handle as nothing to do and leave the current screen as it is.
  const TDataHandle parent = object.getParent();
  if (parent.isEmpty() || parent.getKey().tableId != table::kScreens) return TDataHandle();
  return parent;
}

// The commands that play a sound file.
bool playsFile(int command) {
  return command == 11 || command == 24 || command == 59 || command == 72 || command == 88;
}

}  // namespace

int TScreen::fadeEffect() const { return mGame ? mGame->getAdventure().getRoot().getInt(kElemGameFadeEffect) : 0; }

// Safe to call with nothing held. enter() moves the handle into a local and nulls mFadeFrom first,
// so there this only clears the flag.
void TScreen::releaseFadeFrom() {
  if (mFadeFrom && gGraphicsDevice) gGraphicsDevice->releaseSprite(mFadeFrom);
  mFadeFrom = nullptr;
  mFadePrepared = false;
}

void TScreen::changeScreen(const TDataHandle& screen, bool fade, bool scrollToPerson, bool playMusic) {
  // A copy: the handle may be the record itself.
  const TDataHandle target = screen;
  if (target.isEmpty()) return;
  // Has to come before the record changes and enter() rebuilds the scene, because prepareFade()
  // draws the screen being left.
  if (fade) prepareFade();
  purgeEndlessAnimations();
  mRecord = target;
  enter(fade, scrollToPerson, playMusic);
}

void TScreen::changeToObjectScreen(const TDataHandle& person, const TDataHandle& object, bool fade) {
  const TDataHandle screen = screenOfObject(object);
  if (screen.isEmpty()) return;
  if (fade) prepareFade();
  const TPoint position = object.getPoint(kElemObjectPosition);
  const int direction = oppositeDirection(object.getInt(kElemObjectDirection));
  purgeEndlessAnimations();
  mRecord = screen;
  // The person is moved before enter(), which builds the scene and then scrolls to the current
  // person; by then the new position must be set. An object position of (-1, -1) makes
  // placePerson() fall back to the first object of the screen.
  if (mGame) placePerson(mGame->findPersonOrCurrent(person), position, direction, screen);
  enter(fade, true, true);
}

// Unlike changeToObjectScreen() this leaves mRecord alone: the person may go to a screen that is
// not shown, so the person list, the interaction and the bags are refreshed in place instead of
// through enter().
void TScreen::placePersonAtObject(const TDataHandle& person, const TDataHandle& object) {
  const TDataHandle screen = screenOfObject(object);
  if (screen.isEmpty() || !mGame) return;
  placePerson(mGame->findPersonOrCurrent(person), object.getPoint(kElemObjectPosition),
              oppositeDirection(object.getInt(kElemObjectDirection)), screen);
  updatePersons();
  mGame->getInteraction().update();
  if (TPerson* current = mGame->getCurrentPerson()) current->updateBagConditions();
  mGame->updateBagLayers(false);
}

void TScreen::placePerson(TPerson* person, TPoint point, int direction, const TDataHandle& screen) {
  if (!person) return;
  if (point == TPoint(-1, -1)) {
    // The first object of the screen the person is put on.
    TDataList objects;
    screen.getLinks(kElemScreenObjects, kSortByOrder, objects);
    // On a screen without objects the point stays (-1, -1) and is passed on like that.
    if (!objects.empty()) point = objects.at(0).getPoint(kElemObjectPosition);
  }
  person->placeOnScreen(screen, point, direction);
}

void TScreen::prepareFade() {
  const int effect = fadeEffect();
  // Drops a frame from an earlier change that enter() did not pick up, before the handle is filled
  // again.
  releaseFadeFrom();
  if (needsOldFrame(effect) && gGraphicsDevice) {
    gGraphicsDevice->beginScene();
    draw();
    if (bagsDrawnWithScene(effect) && mGame) mGame->drawBagLayers();
    // The old frame is taken now: once a frame is presented, its back
    // buffer holds nothing defined.
    gGraphicsDevice->grabBackBuffer(mFadeFrom);
    // Set even when the grab left no picture: enter() then sees the null handle and skips the
    // transition instead of grabbing a back buffer that has been presented since.
    mFadePrepared = true;
  }
  if (mGame) mGame->renderFrame();
}

void TScreen::enter(bool fade, bool scrollToPerson, bool playMusic) {
  const int effect = fadeEffect();
  TImageHandle from = nullptr;
  // Starts as true so that an effect without an old frame counts as ready. A fade-in goes on with
  // from null and fromGrabbed true; a failed grab turns it false and cancels the transition.
  bool fromGrabbed = true;
  if (fade && needsOldFrame(effect)) {
    if (mFadePrepared) {
      // The handle passes to the local, and mFadeFrom is nulled so that releaseFadeFrom() below
      // does not free the picture still needed for the transition.
      from = mFadeFrom;
      fromGrabbed = from != nullptr;
      mFadeFrom = nullptr;
    } else {
      fromGrabbed = gGraphicsDevice && gGraphicsDevice->grabBackBuffer(from);
    }
  }
  releaseFadeFrom();

  activate();
  build();
  if (mGame) {
    if (TPerson* current = mGame->getCurrentPerson()) current->updateBagConditions();
    mGame->updateBagLayers(false);
    if (scrollToPerson) mGame->scrollToCurrentPerson();
  }

  mHasParticles = !mRecord.getLink(kElemScreenParticleSystem).isEmpty();
  if (mHasParticles) {
    loadParticleContainer(mParticles, mRecord.getLink(kElemScreenParticleSystem));
    mParticleClock.restart();
  } else {
    mParticles.clear();
  }

  tickAnimations();
  // The new scene is drawn into the back buffer but not presented, so that it can be grabbed below
  // as the second picture. For the slides the bags are left out here, since the overlay draws
  // them; otherwise they would slide along with the scene.
  if (gGraphicsDevice) gGraphicsDevice->beginScene();
  draw();
  if (bagsDrawnWithScene(effect) && mGame) mGame->drawBagLayers();

  prepareSounds();

  TSoundManager* sound = mGame ? mGame->getSoundManager() : nullptr;
  // With the continue flag set, the music is neither started nor stopped. Without it, a screen
  // that names no music silences what the previous one played.
  if (playMusic && !mRecord.getBool(kElemScreenContinueMusic) && mGame) {
    const TFilePath& music = mRecord.getPath(kElemBackgroundMusic);
    if (!music.getName().empty()) {
      mGame->playBackgroundMusic(music.getFullText(), mRecord.getInt(kElemScreenMusicBalance),
                                 mRecord.getInt(kElemScreenMusicVolume));
    } else if (sound) {
      sound->stopMusic();
    }
  }

  if (effect != kTransitionNone && fade) {
    TImageHandle to = nullptr;
    bool toGrabbed = true;
    // A fade-out needs no new picture, so to stays null and toGrabbed stays true; the other
    // effects need the grab to succeed.
    if (effect != kTransitionFadeOut) toGrabbed = gGraphicsDevice && gGraphicsDevice->grabBackBuffer(to);
    if (fromGrabbed && toGrabbed && gGraphicsDevice) {
      const double delay = mGame ? mGame->getAdventure().getRoot().getInt(kElemGameFadeDelay) : 0;
      if (mGame) {
        TBagLayersOverlay overlay(*mGame);
        gGraphicsDevice->playTransition(static_cast<TTransitionType>(effect), delay, from, to, &overlay);
      } else {
        gGraphicsDevice->playTransition(static_cast<TTransitionType>(effect), delay, from, to, nullptr);
      }
    } else if (gGraphicsDevice) {
      // No transition without both pictures; what was grabbed goes.
      if (from) gGraphicsDevice->releaseSprite(from);
      if (to) gGraphicsDevice->releaseSprite(to);
    }
  }
  if (mGame) mGame->dropNextClick();
}

void TScreen::prepareSounds() {
  TSoundManager* sound = mGame ? mGame->getSoundManager() : nullptr;
  if (!sound) return;
  const TFilePath& music = mRecord.getPath(kElemBackgroundMusic);
  // Releasing comes before preloading, so the sounds of the old screen are gone before the new
  // ones load. The music of the new screen is named as the exception. mRecord must already be the
  // new screen here.
  sound->releaseAllExcept(music.getName().empty() ? std::string() : music.getFullText(),
                          mRecord.getBool(kElemScreenContinueMusic));
  std::vector<std::string> files;
  collectScreenSounds(files);
  sound->preload(files);
}

// Walks the actions of the screen and of its objects down to their parts and appends the paths of
// those whose command plays a file. The vector is not cleared first, and a file used by two parts
// is listed twice.
void TScreen::collectScreenSounds(std::vector<std::string>& files) const {
  auto fromActions = [&files](const TDataList& actions) {
    for (const TDataListEntry& action : actions.entries()) {
      TDataList parts;
      action.handle.getLinkList(kElemActionActionParts, parts);
      for (const TDataListEntry& part : parts.entries()) {
        if (!playsFile(part.handle.getInt(kElemActionPartCommand))) continue;
        const TFilePath& path = part.handle.getPath(kElemActionPartPath);
        if (!path.isEmpty()) files.push_back(path.getFullText());
      }
    }
  };
  TDataList actions;
  mRecord.getLinkList(kElemScreenActions, actions);
  fromActions(actions);
  TDataList objects;
  mRecord.getLinkList(kElemScreenObjects, objects);
  for (const TDataListEntry& object : objects.entries()) {
    TDataList objectActions;
    object.handle.getLinkList(kElemObjectActions, objectActions);
    fromActions(objectActions);
  }
  const TFilePath& music = mRecord.getPath(kElemBackgroundMusic);
  if (!music.isEmpty()) files.push_back(music.getFullText());
}

void TScreen::activate() {
  // Taken before setSize() sets the scroll to zero. mMenuShown still describes the screen being
  // left, so going from menu to menu keeps the position of the scene.
  if (!mMenuShown) mScrollBehindMenu = getScrollPosition();
  mBackground.setNamedSprite(mRecord.getNamedSprite(kElemScreenSprite));
  const int backgroundWidth = mBackground.getMotiv().getWidth();
  const int backgroundHeight = mBackground.getMotiv().getHeight();
  if (mGame) mGame->setWorldSize(backgroundWidth, backgroundHeight);
  loadLightMap();

  int width = 0;
  int height = 0;
  if (mGame) mGame->getScreenSize(width, height);
  // The order matters: setSize() resets world size and scroll, setScrollLimits() checks its limits
  // against the world size, and the scroll set after that is clamped to those limits.
  setSize(width, height);
  setWorldSize(backgroundWidth, backgroundHeight);
  const TRect& area = mRecord.getRect(kElemScreenScrollableArea);
  setScrollLimits(area.left, area.top, area.right, area.bottom);
  // A pending scroll serves one activation and is then reset. It lasts only if enter() is called
  // with scrollToPerson false, as enter() otherwise scrolls to the current person afterwards.
  if (mPendingScroll == TPoint(-1, -1)) {
    if (mGame) mGame->scrollToCurrentPerson();
  } else {
    setScrollX(static_cast<float>(mPendingScroll.x));
    setScrollY(static_cast<float>(mPendingScroll.y));
    mPendingScroll = TPoint(-1, -1);
  }
  setScrollEnabled(mRecord.getBool(kElemScreenScroll));

  const TDataHandle root = mGame ? mGame->getAdventure().getRoot() : TDataHandle();
  const bool menu = mRecord.getBool(kElemScreenMenu);
  // Runs only on the step from a scene into a menu. Between two menus it is skipped, or the
  // snapshot would show a menu and the noted dialog would be overwritten.
  if (menu && !mMenuShown) {
    gPauseClock.restart();
    pauseAllActions();
    pauseAllAnimations();
    pauseAllTexts();
    // The save-game thumbnails are made from the last frame of the scene.
    if (gGraphicsDevice) gGraphicsDevice->makeSnapshot();
    if (mGame) {
      // The dialog is read and linked in the root record before endDialog(), so that leaving the
      // menu can start it again.
      const TDataHandle dialog = mGame->getCurrentDialog();
      root.setLink(kElemGameHiddenDialog, dialog);
      if (!dialog.isEmpty()) mGame->endDialog();
    }
    mMenuShown = true;
  }
  if (!menu) {
    // mMenuShown starts as true, so the first scene of a new TScreen also takes this path.
    if (mMenuShown) {
      resumeAllActions();
      resumeAllAnimations();
      resumeAllTexts();
      if (mGame) {
        for (TPerson* person : mGame->getPersons()) person->resumeTimers();
      }
      if (gGraphicsDevice) gGraphicsDevice->freeSnapshot();
      const TDataHandle hidden = root.getLinkTarget(kElemGameHiddenDialog);
      if (!hidden.isEmpty() && mGame) {
        mGame->startDialog(hidden);
        root.removeLink(kElemGameHiddenDialog);
      }
      mMenuShown = false;
    }
    // Set for scenes only, so under a menu it still names the scene to return to.
    mSceneBehindMenu = mRecord;
  }
  restartTalkAnimations(mRecord);

  TCursorManager* cursor = mGame ? mGame->getCursorLayer() : nullptr;
  if (!cursor) return;
  if (mMenuShown) {
    cursor->selectCursor(false, mRecord.getLink(kElemScreenCursor).getKey().objectId, true);
  } else if (TPerson* current = mGame->getCurrentPerson()) {
    // Back in a scene the cursor follows the active command of the current person; without one it
    // is left unchanged.
    const TDataHandle& command = current->getInterfaceBag().getActiveCommand();
    if (!command.isEmpty()) cursor->selectCursor(false, command.getKey().objectId, false);
  }
}
