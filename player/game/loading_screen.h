#pragma once
#include <string>

#include "player/files/file_path.h"
#include "player/files/geometry.h"
#include "player/files/picture_reference.h"
#include "player/graphics/sprite.h"
#include "player/scene/view.h"

class TDataHandle;
class TSoundManager;

// A game's loading-screen settings, read from its Loading object.
struct TLoadingInfo {
  TNamedSprite loadingPicture;
  TNamedSprite statusPicture;
  bool grows = false;
  TFilePath music;
  TRect statusRect{-1, -1, -1, -1};
  int windowWidth = 0;
  int windowHeight = 0;
};

void readLoadingInfo(TLoadingInfo& info, const TDataHandle& loading);

// The picture shown while a game loads, with a status bar that grows (or
// a cover that shrinks) in at most ten steps.
class TLoadingScreen : public TView {
 public:
  static constexpr int kSteps = 10;

  TLoadingScreen() = default;
  ~TLoadingScreen() override = default;

  void setup(const TLoadingInfo& info, TSoundManager* sound);
  void step();
  void draw() override;
  bool isSetUp() const { return mSetUp; }
  void stopMusic(TSoundManager* sound);

  int getStepsDone() const { return mStepsDone; }
  int getStepWidth() const { return mStepWidth; }
  const TSprite& getStatusSprite() const { return mStatusSprite; }
  const TRect& getStatusSource() const { return mSource; }

 private:
  TRect mStatusRect{0, 0, 0, 0};
  TRect mSource{-1, -1, -1, -1};
  int mFullRight = 0;
  int mMaxSteps = 1;
  int mStepsDone = 0;
  int mStepWidth = 0;
  bool mGrows = false;
  TSprite mStatusSprite;
  TSprite mBackground;
  bool mSetUp = false;
  bool mShown = false;
  std::string mMusicName;
};
