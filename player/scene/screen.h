#pragma once
#include <memory>
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/graphics/image_buffer.h"
#include "player/graphics/particle_container.h"
#include "player/graphics/sprite.h"
#include "player/scene/particle_step_clock.h"
#include "player/scene/view.h"

class TElement;
class TGameController;
class TMSavegameArea;
class TMSavegameAreaRect;
class TPerson;
class TSceneObject;

// The current screen, the scene layer of the engine: a background with
// its objects and the persons standing on it, the light map, the scene
// brightness and, on menu screens, the pages of savegame areas.  One
// TScreen shows every screen of the game in turn: changing the screen
// points it at another Screen record and builds the scene anew.
class TScreen : public TView {
 public:
  TScreen();
  ~TScreen() override;

  void setGame(TGameController* game) { mGame = game; }
  TGameController* getGame() const { return mGame; }
  const TDataHandle& getRecord() const { return mRecord; }
  void setRecord(const TDataHandle& record) { mRecord = record; }

  void draw() override;

  // The element under a screen point, topmost first; null when hidden.
  TElement* elementAt(const TPoint& screenPoint);
  TElement* findElement(const TDataHandle& record) const;
  const std::vector<TPerson*>& getPersons() const { return mPersons; }
  const std::vector<std::unique_ptr<TSceneObject>>& getObjects() const { return mObjects; }
  const std::vector<TElement*>& getDrawList() const { return mDrawList; }

  // A menu screen is shown over the paused scene.
  bool isMenu() const { return mMenuShown; }
  // The scene behind the menu and its scroll position (the current one
  // while no menu is shown).
  void getSceneBehindMenu(TDataHandle& screen, TPoint& scroll) const;
  void setPendingScroll(const TPoint& scroll) { mPendingScroll = scroll; }

  // 0 to 100; other values are ignored.
  void setBrightness(int percent);
  float getBrightness() const { return mBrightness; }
  // The colour a person standing at the world point is tinted with.
  TColorWord lightAt(const TPoint& world) const;
  bool hasLightMap() const { return mLightMap.hasImage(); }
  bool hasParticles() const { return mHasParticles; }
  const TParticleStepClock& getParticleClock() const { return mParticleClock; }
  const TParticleContainer& getParticles() const { return mParticles; }

  void build();
  void clearObjects();
  void updatePersons();
  void updateObjectConditions();
  // Persons and moving objects merged by depth into the objects' sequence.
  void sortDrawOrder();
  void loadLightMap();

  // Savegame pages of menu screens.
  void buildSavegameAreas();
  void showSavegamePage();
  TMSavegameArea* getSavegameArea(bool create);
  void selectSavegameAreaAt(const TPoint& point);
  void scrollSavegameAreas(bool back);
  const std::vector<std::unique_ptr<TMSavegameArea>>& getSavegameAreas() const { return mSavegameAreas; }
  int getSelectedArea() const { return mSelectedArea; }
  int getFirstShownArea() const { return mFirstShownArea; }

  // Changing screens.
  void changeScreen(const TDataHandle& screen, bool fade, bool scrollToPerson, bool playMusic);
  void changeToObjectScreen(const TDataHandle& person, const TDataHandle& object, bool fade);
  void placePersonAtObject(const TDataHandle& person, const TDataHandle& object);
  // At the screen's first object when the point is (-1, -1).
  void placePerson(TPerson* person, TPoint point, int direction, const TDataHandle& screen);
  void enter(bool fade, bool scrollToPerson, bool playMusic);
  void prepareFade();
  void prepareSounds();
  void collectScreenSounds(std::vector<std::string>& files) const;
  void activate();

 private:
  void drawSavegamePage();
  std::unique_ptr<TMSavegameArea> makeSavegameArea(int slot) const;
  // The area of the slot appended, in the frame of its slot where it has one.
  void appendSavegameArea(int slot);
  int fadeEffect() const;
  void releaseFadeFrom();

  TDataHandle mRecord;
  TSprite mBackground;
  TSprite mLightMap;
  float mLightMapScaleX = 0.0f;
  float mLightMapScaleY = 0.0f;
  TGameController* mGame = nullptr;
  TPoint mPendingScroll{-1, -1};
  bool mHasParticles = false;
  TParticleContainer mParticles;
  TParticleStepClock mParticleClock;
  bool mMenuShown = true;
  TDataHandle mSceneBehindMenu;
  TPoint mScrollBehindMenu{-1, -1};
  std::vector<std::unique_ptr<TSceneObject>> mObjects;
  std::vector<TPerson*> mPersons;
  std::vector<TElement*> mDrawList;
  std::vector<std::unique_ptr<TMSavegameArea>> mSavegameAreas;
  std::vector<std::unique_ptr<TMSavegameAreaRect>> mAreaRects;
  int mThumbnailWidth = -1;
  int mThumbnailHeight = -1;
  int mSelectedArea = -1;
  int mFirstShownArea = 0;
  TDataHandle mSavegameFont;
  float mBrightness = 1.0f;
  // The old frame of a fading screen change, grabbed before the frame that
  // shows it again is presented.
  TImageHandle mFadeFrom = nullptr;
  bool mFadePrepared = false;
};
