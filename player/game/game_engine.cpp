/*
 * Draws the game frame by frame and turns the state of the window into mouse callbacks and
 * scrolling. Window size and mouse position come from a TWindowState that is set from outside, and
 * both read as 0 until then. startWindow readies sound and the graphics device, drawLoadingStep
 * then draws the loading screen, and finishLoading takes over the scene layer and ends that phase.
 * Shaking and edge scrolling both move the scene layer's scroll position: renderFrame undoes the
 * shake after drawing, while edgeScroll's change stays.
 */
#include "player/game/game_engine.h"

#include <algorithm>

#include "player/files/composed_directory.h"
#include "player/files/random.h"
#include "player/game/cursor_manager.h"
#include "player/game/font_list.h"
#include "player/graphics/current_view.h"
#include "player/graphics/graphics.h"
#include "player/media/movie.h"
#include "player/media/sound_manager.h"
#include "player/platform/message_box.h"
#include "player/platform/window.h"
#include "player/platform/window_cursor.h"

namespace {
// Offsets are remainders of the generator's 0..32767, so a larger
// amplitude gains nothing (and twice it must not overflow).
constexpr int kMaxShakeAmplitude = 16384;
// Pixels from a window edge that count as the edge.
constexpr int kEdgeMargin = 5;
}  // namespace

TGameEngine::TGameEngine()
    : mCursorLayer(std::make_unique<TCursorManager>()),
      mLoadingScreen(std::make_unique<TLoadingScreen>()),
      mSoundManager(std::make_unique<TSoundManager>()),
      mMovie(std::make_unique<TMovie>()),
      mFontList(std::make_unique<TFontList>()) {}

TGameEngine::~TGameEngine() {
  mCursorLayer.reset();
  mLoadingScreen.reset();
  mFontList.reset();
  // The manager is told to release before it is destroyed. It may be null here, because
  // startWindow drops it when sound cannot be initialized.
  if (mSoundManager) mSoundManager->release();
  mSoundManager.reset();
  mMovie.reset();
}

// The handlers do nothing by default, so a derived class overrides just those it needs.
void TGameEngine::onMouseDown(int, int, int) {}
void TGameEngine::onMouseMove(int, int) {}
void TGameEngine::onMouseClick(int, int, int) {}
void TGameEngine::onMouseHold(int, int) {}
void TGameEngine::onKeyUp(int) {}

// Reading the flag also clears it, so one dropNextClick swallows one click at most, and several
// requests before that click count as one.
bool TGameEngine::takeDropNextClick() {
  const bool drop = mDropNextClick != 0;
  mDropNextClick = 0;
  return drop;
}

void TGameEngine::getScreenSize(int& width, int& height) const {
  width = mWindowState ? mWindowState->width : 0;
  height = mWindowState ? mWindowState->height : 0;
}

void TGameEngine::getMousePosition(int& x, int& y) const {
  x = mWindowState ? mWindowState->mouseX : 0;
  y = mWindowState ? mWindowState->mouseY : 0;
}

void TGameEngine::setWorldSize(int width, int height) {
  mWorldWidth = width;
  mWorldHeight = height;
  // The old scroll position may lie outside the new world, so the scene starts again at its
  // origin.
  if (mSceneLayer) {
    mSceneLayer->setScrollX(0.0f);
    mSceneLayer->setScrollY(0.0f);
  }
}

bool TGameEngine::resize(int width, int height) {
  if (!mWindowState) return false;
  // A minimised window reports a size of 0: nothing to draw into, and the
  // game keeps its size (a zero size would put the mouse on every edge).
  if (width <= 0 || height <= 0) return false;
  // The new size is stored before the device is asked, so it stays in the window state even if the
  // device then refuses it.
  mWindowState->width = width;
  mWindowState->height = height;
  return gGraphicsDevice && gGraphicsDevice->resize(width, height);
}

bool TGameEngine::startWindow(platform::WindowHandle window) {
  platform::showSystemCursor(false);
  if (!mWindowState || mWindowState->width <= 0) return false;
  if (window) window->show();
  // A failure of sound does not stop the game: the manager is dropped, and the code that uses it
  // tests for null.
  if (mSoundManager && !mSoundManager->initialize(window)) mSoundManager.reset();
  const int width = mWindowState->width;
  const int height = mWindowState->height;
  if (mLoadingScreen) mLoadingScreen->setSize(width, height);
  if (height == 0 || !gGraphicsDevice || !gGraphicsDevice->resize(width, height)) {
    platform::showMessageBox("Error", "Could not resize resolution!", platform::MessageBoxIcon::Error);
    return false;
  }
  return true;
}

// The position stored here holds only until renderFrame next draws the text, which places it anew
// beside the mouse.
void TGameEngine::setActionText(const std::string& text) {
  mActionText = text;
  int x = 0;
  int y = 0;
  getMousePosition(x, y);
  mActionTextPosition = TPoint(x, y);
}

// The amplitude must be at least 1, or the remainder would divide by zero; startShake sees to
// that. With amplitude 10 the range is 20, the remainder runs from 0 to 19 and the offset from -10
// to 9.
void TGameEngine::drawNewShakeOffsets() {
  const int range = 2 * mShakeAmplitude;
  mShakeOffsetX = randomNumber() % range - mShakeAmplitude;
  mShakeOffsetY = randomNumber() % range - mShakeAmplitude;
}

void TGameEngine::startShake(int amplitude, int period) {
  // A useless amplitude is ignored, which leaves a shake that is already running untouched. A
  // valid one replaces the running shake's amplitude and period.
  if (amplitude < 1) return;
  mShakeAmplitude = std::min(amplitude, kMaxShakeAmplitude);
  mShaking = 1;
  mShakePeriod = period > 0 ? period : 1;
  drawNewShakeOffsets();
  mShakeStopwatch.restart();
}

bool TGameEngine::hasNoLoadingPicture() const { return mLoadingInfo.loadingPicture.isEmpty(); }

void TGameEngine::copyLoadingInfo(const TLoadingInfo& info) {
  mLoadingInfo.loadingPicture = info.loadingPicture;
  mLoadingInfo.statusPicture = info.statusPicture;
  mLoadingInfo.grows = info.grows;
  mLoadingInfo.music = info.music;
  mLoadingInfo.statusRect = info.statusRect;
  mLoadingInfo.windowWidth = info.windowWidth;
  mLoadingInfo.windowHeight = info.windowHeight;
}

void TGameEngine::showLoadingScreen() {
  // Without a picture nothing is set up, so initialize can try again once the game document has
  // supplied one.
  if (!hasNoLoadingPicture()) prepareLoadingScreen(mLoadingInfo);
}

void TGameEngine::prepareLoadingScreen(TLoadingInfo& info) {
  // A loading screen that is already set up keeps its first picture and size; later calls change
  // neither it nor info.
  if (!mLoadingScreen || !mWindowState || mLoadingScreen->isSetUp()) return;
  info.windowWidth = mWindowState->width;
  info.windowHeight = mWindowState->height;
  mLoadingScreen->setup(info, mSoundManager.get());
}

void TGameEngine::drawLoadingStep() {
  if (!mLoadingScreen) return;
  // The step is counted even without a graphics device; only the drawing is left out.
  mLoadingScreen->step();
  if (!gGraphicsDevice) return;
  gGraphicsDevice->beginScene();
  mLoadingScreen->draw();
  gGraphicsDevice->endScene();
}

bool TGameEngine::finishLoading(TView* sceneLayer) {
  mSceneLayer = sceneLayer;
  // The bags stay out of the frame until the controller's updateBagLayers sets their layers.
  mInterfaceBagLayer = nullptr;
  mInventoryBagLayer = nullptr;
  int width = 0;
  int height = 0;
  getScreenSize(width, height);
  if (mSceneLayer) mSceneLayer->setSize(width, height);
  if (mLoadingScreen) drawLoadingStep();
  mCursorLayer->setSize(width, height);
  if (mLoadingScreen) drawLoadingStep();
  // The music must be stopped while the loading screen still exists. After the reset
  // drawLoadingStep returns at once, so late progress calls do nothing.
  if (mLoadingScreen) mLoadingScreen->stopMusic(mSoundManager.get());
  mLoadingScreen.reset();
  return true;
}

void TGameEngine::drawBagLayers() {
  if (mInventoryBagLayer) mInventoryBagLayer->draw();
  if (mInterfaceBagLayer) mInterfaceBagLayer->draw();
}

// The left button gives kinds 0, 3 and 4 for a plain release, a double click and a release after a
// hold; the right button gives 1. A left release therefore arrives as 0 or 4, never both for the
// same code.
void TGameEngine::dispatchMouseEvent(int code) {
  int x = 0;
  int y = 0;
  getMousePosition(x, y);
  switch (code) {
    case kMouseMoved: onMouseMove(x, y); break;
    case kMouseLeftDoubleClick: onMouseClick(x, y, 3); break;
    case kMouseLeftDown: onMouseDown(x, y, 0); break;
    case kMouseLeftUp: onMouseClick(x, y, 0); break;
    case kMouseLeftUpAfterHold: onMouseClick(x, y, 4); break;
    case kMouseHoldReached: onMouseHold(x, y); break;
    case kMouseRightDown: onMouseDown(x, y, 1); break;
    case kMouseRightUp: onMouseClick(x, y, 1); break;
    default: break;  // the right double click and unknown codes
  }
}

void TGameEngine::renderFrame() {
  TPoint saved(-1, -1);
  const bool shaking = mShaking && mSceneLayer;
  if (shaking) {
    saved = mSceneLayer->getScrollPosition();
    // An offset is held for a whole period, so the picture jumps once per period and not on every
    // frame.
    if (mShakeStopwatch.elapsed() > mShakePeriod) {
      drawNewShakeOffsets();
      mShakeStopwatch.restart();
    }
    // The scene is shifted for this frame alone. The saved position is put back at the end,
    // otherwise the offsets would add up and the scene would drift.
    mSceneLayer->setScrollPosition(TPoint(saved.x - mShakeOffsetX, saved.y - mShakeOffsetY));
  }
  if (gGraphicsDevice) gGraphicsDevice->beginScene();
  if (mSceneLayer) mSceneLayer->draw();
  // The later layer lies on top, so the interface bag covers the inventory bag where they overlap.
  if (mInventoryBagLayer) mInventoryBagLayer->draw();
  if (mInterfaceBagLayer) mInterfaceBagLayer->draw();

  int mouseX = 0;
  int mouseY = 0;
  getMousePosition(mouseX, mouseY);
  bool cursorDrawn = false;
  // The calls depend on each other: if drawTexts reports true, drawDialog is not called, and if
  // either reports true, the action text is left out. The cursor is then drawn by the block below.
  if (mSceneLayer && mSceneLayer->isVisible() && !drawTexts()) {
    resetClipping();
    if (!drawDialog() && mActionTextEnabled && mCursorLayer->isVisible()) {
      mFontList->selectInterfaceFont();
      mCursorLayer->setPosition(mouseX, mouseY);
      mCursorLayer->draw();
      int textWidth = 0;
      int textHeight = 0;
      mFontList->measureText(mActionText, textWidth, textHeight);
      int width = 0;
      int height = 0;
      getScreenSize(width, height);
      mActionTextPosition = TPoint(mouseX + 16, mouseY);
      // The text is kept off the right edge. In a window 800 wide with a text of 100 and the mouse
      // at 700, 700 + 16 + 100 + 18 is 834, so the text starts at 800 - 100 - 19 = 681 and ends at
      // 781.
      if (mouseX + 16 + textWidth + 18 >= width) mActionTextPosition.x = width - textWidth - 19;
      mFontList->drawText(mActionText, mActionTextPosition.x, mActionTextPosition.y, 1.0f);
      cursorDrawn = true;
    }
  }
  // This covers each case in which the action text was left out; cursorDrawn keeps the cursor from
  // being drawn twice.
  if (!cursorDrawn && mCursorLayer->isVisible()) {
    resetClipping();
    mCursorLayer->setPosition(mouseX, mouseY);
    mCursorLayer->draw();
  }
  if (gGraphicsDevice) gGraphicsDevice->endScene();
  if (shaking) mSceneLayer->setScrollPosition(saved);
}

void TGameEngine::edgeScroll() {
  // The clock starts with the first call, so the time since the engine was built is not taken for
  // scrolling time.
  if (!mEdgeScrollStarted) {
    mEdgeScrollStopwatch.restart();
    mEdgeScrollStarted = true;
  }
  if (mQuit) return;
  mMouseAtEdge = 0;
  if (mSceneLayer && mSceneLayer->isScrollEnabled()) {
    int x = 0;
    int y = 0;
    getMousePosition(x, y);
    int width = 0;
    int height = 0;
    getScreenSize(width, height);
    if (x <= kEdgeMargin || x >= width - kEdgeMargin || y <= kEdgeMargin || y >= height - kEdgeMargin) {
      mMouseAtEdge = 1;
    }
    const int elapsed = mEdgeScrollStopwatch.elapsed();
    // The step grows with the time passed, so the speed does not depend on the frame rate: 20
    // units at speed 0.3 move 6 pixels. After a gap of more than 500 the step is just 1 pixel, so
    // the scene does not leap after a pause.
    const float step = elapsed > 500 ? 1.0f : static_cast<float>(elapsed) * mEdgeScrollSpeed;
    const TPointF scroll = mSceneLayer->getScrollPositionF();
    const float viewWidth = static_cast<float>(mSceneLayer->getViewWidth());
    const float viewHeight = static_cast<float>(mSceneLayer->getViewHeight());
    // Each direction is tested by itself against the position read before any move, so a mouse in
    // a corner scrolls both ways at once.
    if (x >= width - kEdgeMargin && static_cast<float>(mWorldWidth) > viewWidth + scroll.x) {
      mSceneLayer->setScrollX(scroll.x + step);
    }
    if (x <= kEdgeMargin && scroll.x > 0.0f) mSceneLayer->setScrollX(scroll.x - step);
    if (y >= height - kEdgeMargin && static_cast<float>(mWorldHeight) > viewHeight + scroll.y) {
      mSceneLayer->setScrollY(scroll.y + step);
    }
    if (y <= kEdgeMargin && scroll.y > 0.0f) mSceneLayer->setScrollY(scroll.y - step);
  }
  // The clock is restarted even when scrolling is disabled, so the next step covers only the time
  // since this call.
  mEdgeScrollStopwatch.restart();
}

// The layers may have left a narrower view behind; texts and the cursor may be drawn anywhere in
// the window.
void TGameEngine::resetClipping() {
  int width = 0;
  int height = 0;
  getScreenSize(width, height);
  gCurrentView = wholeWindowView(width, height);
}

bool TGameEngine::playCutScene(const std::string& fileName, bool fullscreen) {
  // Once the player is to end, no video holds it up.
  if (mQuit || !mMovie || !fileExists(TFilePath(fileName), true)) return false;
  if (gGraphicsDevice) {
    gGraphicsDevice->beginScene();
    gGraphicsDevice->endScene();
  }
  mMovie->setMixer(mSoundManager ? mSoundManager->getMixer() : nullptr);
  return mMovie->PlayCutScene(fileName, 1, fullscreen);
}

// False comes back only when quitting was requested, and the sounds then stay paused. A missing
// file, play being false or a movie that fails still gives true, and so does a missing sound
// manager, though then no movie is tried.
bool TGameEngine::playIntroMovie(const TFilePath& file, bool play, bool fullscreen) {
  if (!mSoundManager) return true;
  mSoundManager->pauseAll();
  mMovie->setWindow(mWindowState ? mWindowState->window : nullptr);
  if (!file.isEmpty() && play) playCutScene(file.getFullText(), fullscreen);
  if (mQuit) return false;
  mSoundManager->resumeAll();
  return true;
}
