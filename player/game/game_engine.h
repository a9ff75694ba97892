/*
 * Provides the base class from which the game controller is built: it must supply drawDialog and
 * drawTexts and may override the input handlers. The engine owns its cursor, loading screen,
 * sound, movie and font objects, while the window state and the three view layers are borrowed and
 * must outlive their use here. The layers may be null, which means that there is nothing to draw,
 * and renderFrame and finishLoading count on that.
 */
#pragma once
#include <memory>
#include <string>

#include "player/files/file_path.h"
#include "player/files/stopwatch.h"
#include "player/game/loading_screen.h"
#include "player/game/window_state.h"

class TCursorManager;
class TFontList;
class TMovie;
class TSoundManager;
class TView;

// The frame engine under the game: window state, drawable layers, sound,
// movie and fonts; mouse-event dispatch, the frame's drawing order, edge
// scrolling, shaking and the three volumes.
class TGameEngine {
 public:
  TGameEngine();
  // Defined in the source file, because the unique_ptr members need the full types to destroy them
  // and most are only declared here.
  virtual ~TGameEngine();
  TGameEngine(const TGameEngine&) = delete;
  TGameEngine& operator=(const TGameEngine&) = delete;

  // True means that a dialog took the place of the action text in this frame.
  virtual bool drawDialog() = 0;
  // True suppresses both the dialog and the action text for this frame. It is not called while the
  // scene layer is missing or invisible.
  virtual bool drawTexts() = 0;
  // button: 0 left, 1 right.
  virtual void onMouseDown(int x, int y, int button);
  virtual void onMouseMove(int x, int y);
  // kind: 0 left, 1 right, 3 double, 4 released after a hold.
  virtual void onMouseClick(int x, int y, int kind);
  virtual void onMouseHold(int x, int y);
  virtual void onKeyUp(int virtualKey);

  // There is no way back in this class: once set, edge scrolling stops and no further cut scene is
  // started.
  void requestQuit() { mQuit = 1; }
  bool isQuitRequested() const { return mQuit != 0; }
  void dropNextClick() { mDropNextClick = 1; }
  bool takeDropNextClick();

  // Null after startWindow if sound could not be initialized, so callers must test it.
  TSoundManager* getSoundManager() const { return mSoundManager.get(); }
  TMovie* getMovie() const { return mMovie.get(); }
  TFontList* getFontList() const { return mFontList.get(); }
  TCursorManager* getCursorLayer() const { return mCursorLayer.get(); }
  // Null once finishLoading has run.
  TLoadingScreen* getLoadingScreen() const { return mLoadingScreen.get(); }
  TWindowState* getWindowState() const { return mWindowState; }
  void setWindowState(TWindowState* state) { mWindowState = state; }

  void getScreenSize(int& width, int& height) const;
  void getMousePosition(int& x, int& y) const;
  void getWorldSize(int& width, int& height) const {
    width = mWorldWidth;
    height = mWorldHeight;
  }
  void setWorldSize(int width, int height);

  bool resize(int width, int height);
  bool startWindow(platform::WindowHandle window);

  // Pixels per unit of the edge-scroll stopwatch, not per frame.
  void setEdgeScrollSpeed(float speed) { mEdgeScrollSpeed = speed; }
  float getEdgeScrollSpeed() const { return mEdgeScrollSpeed; }
  void setActionTextEnabled(bool enabled) { mActionTextEnabled = enabled; }
  bool isActionTextEnabled() const { return mActionTextEnabled; }
  void setActionText(const std::string& text);
  const std::string& getActionText() const { return mActionText; }
  const TPoint& getActionTextPosition() const { return mActionTextPosition; }

  int getSoundVolume() const { return mSoundVolume; }
  // The three volumes are only stored here, without a range check; setting one does not itself
  // alter a playing sound.
  void setSoundVolume(int volume) { mSoundVolume = volume; }
  int getMusicVolume() const { return mMusicVolume; }
  void setMusicVolume(int volume) { mMusicVolume = volume; }
  int getSpeechVolume() const { return mSpeechVolume; }
  void setSpeechVolume(int volume) { mSpeechVolume = volume; }

  void startShake(int amplitude, int period);
  // Amplitude, period and offsets keep their last values. The scroll position needs no repair,
  // since renderFrame restores it within each frame.
  void stopShake() { mShaking = 0; }
  bool isShaking() const { return mShaking != 0; }
  int getShakeAmplitude() const { return mShakeAmplitude; }
  int getShakePeriod() const { return mShakePeriod; }
  TPoint getShakeOffset() const { return TPoint(mShakeOffsetX, mShakeOffsetY); }
  // Kept up by edgeScroll, and true for any edge of the window, even one towards which the scene
  // can scroll no further.
  bool isMouseAtEdge() const { return mMouseAtEdge != 0; }

  void setLoadingInfo(const TLoadingInfo& info) { copyLoadingInfo(info); }
  const TLoadingInfo& getLoadingInfo() const { return mLoadingInfo; }
  bool hasNoLoadingPicture() const;
  void showLoadingScreen();
  void prepareLoadingScreen(TLoadingInfo& info);
  void drawLoadingStep();
  bool finishLoading(TView* sceneLayer);

  TView* getSceneLayer() const { return mSceneLayer; }
  // Only the pointer is exchanged; unlike finishLoading, this does not give the layer the window's
  // size.
  void setSceneLayer(TView* layer) { mSceneLayer = layer; }
  TView* getInterfaceBagLayer() const { return mInterfaceBagLayer; }
  TView* getInventoryBagLayer() const { return mInventoryBagLayer; }
  void drawBagLayers();

  void dispatchMouseEvent(int code);
  void renderFrame();
  void edgeScroll();
  void resetClipping();

  bool playCutScene(const std::string& fileName, bool fullscreen);
  bool playIntroMovie(const TFilePath& file, bool play, bool fullscreen);

 protected:
  void copyLoadingInfo(const TLoadingInfo& info);
  void drawNewShakeOffsets();

  // Borrowed, and null until a state is set; the size and mouse getters then answer 0.
  TWindowState* mWindowState = nullptr;
  int mWorldWidth = 0;
  int mWorldHeight = 0;
  TView* mSceneLayer = nullptr;
  // Set only while the bag is to be drawn; null means hidden.
  TView* mInterfaceBagLayer = nullptr;
  TView* mInventoryBagLayer = nullptr;
  std::unique_ptr<TCursorManager> mCursorLayer;
  std::unique_ptr<TLoadingScreen> mLoadingScreen;
  std::unique_ptr<TSoundManager> mSoundManager;
  std::unique_ptr<TMovie> mMovie;
  std::unique_ptr<TFontList> mFontList;
  TLoadingInfo mLoadingInfo;
  uint8_t mQuit = 0;
  uint8_t mDropNextClick = 0;
  std::string mActionText;
  float mEdgeScrollSpeed = 0.0f;
  bool mActionTextEnabled = true;
  TPoint mActionTextPosition{0, 0};
  int mSoundVolume = 100;
  int mMusicVolume = 100;
  int mSpeechVolume = 100;
  // Counts as at the edge until the first edgeScroll works it out.
  uint8_t mMouseAtEdge = 1;
  uint8_t mShaking = 0;
  int mShakeAmplitude = 0;
  // At least 1, as startShake replaces smaller values.
  int mShakePeriod = 1;
  int mShakeOffsetX = -1;
  int mShakeOffsetY = -1;
  TStopwatch mShakeStopwatch;
  TStopwatch mEdgeScrollStopwatch;
  bool mEdgeScrollStarted = false;
};
