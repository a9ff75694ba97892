#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/file_path.h"
#include "player/files/stopwatch.h"
#include "player/game/dialog_box.h"
#include "player/game/display_text.h"
#include "player/game/game_engine.h"
#include "player/game/interaction_state.h"
#include "player/scene/screen.h"

class TBag;
class TElement;
class TPerson;

// A key the player can press and the action it runs.
struct TKeyAction {
  int key = 0;  // the Action's execution type: a virtual key
  bool skipsText = false;  // the action skips the current text
  TDataHandle action;
};

// Makes the game window for the window state (the shell's window code);
// false when no window could be made.
using TGameWindowCreator = bool (*)(TWindowState& state, void* instance);
void setGameWindowCreator(TGameWindowCreator creator);

// The game: the adventure document, persons, the current screen, the
// interaction state, texts, the conversation and the key actions.
class TGameController : public TGameEngine {
 public:
  TGameController();
  ~TGameController() override;

  bool drawDialog() override;
  bool drawTexts() override;

  // Opening and initialising, in the order the shell calls them.
  bool openGame(TWindowState* state, const std::string& gameFile, bool embedded);
  TFilePath findGameFile(const std::string& given);
  bool loadGameFile(const std::string& file);
  bool loadGameData(const std::string& file, const std::string& language);
  bool initialize(void* instance, const std::string& language);
  bool createWindow(void* instance);
  bool playIntro(bool play);
  void enterFirstScreen();
  void runStartAction();

  void createPersons();
  void buildFonts();
  void selectPersonFonts(const TDataHandle& person);
  void buildKeyActions();

  // One frame of the game: camera, walking sounds, persons, animations,
  // walking, cursor, running actions, edge scrolling and the draw order.
  void update();
  // The camera moves towards its target or keeps the followed person in
  // view.
  void updateScrolling();
  // The walking sounds of the persons on the screen follow them left and
  // right, at most every 500 ms.
  void updatePersonSounds();
  // The persons on the screen idle.
  void updatePersons();
  // Every person of the game walks on and follows, unless a menu is shown.
  void updateWalking();
  // The camera speed (pixels per millisecond) and the frame clocks of the
  // camera and the walking sounds start again.
  void restartFrameClocks(float scrollSpeed);
  float getScrollSpeed() const { return mScrollSpeed; }
  bool isScrollTargetPending() const { return mScrollTargetPending != 0; }
  TPoint getScrollTarget() const { return TPoint(mScrollTargetX, mScrollTargetY); }
  // Horizontal: 0 idle, 1 left, 2 right; vertical: 0 idle, 3 up, 4 down.
  int getHorizontalFollow() const { return mHorizontalFollow; }
  int getVerticalFollow() const { return mVerticalFollow; }
  TPerson* getFollowedPerson() const { return mFollowedPerson; }

  // Input.
  void onMouseMove(int x, int y) override;
  void onMouseClick(int x, int y, int kind) override;
  void onMouseHold(int x, int y) override;
  void onKeyUp(int virtualKey) override;
  // The game's own reaction to a right click; true when the click is done.
  bool onRightClick();
  void findKeyAction(int virtualKey);
  void skipCurrentText();
  const TPoint& getLastMousePosition() const { return mLastMouse; }
  const TDataHandle& getBagUnderMouse() const { return mBagUnderMouse; }
  const TDataHandle& getInterfaceBagUnderMouse() const { return mInterfaceBagUnderMouse; }
  const TDataHandle& getInventoryBagUnderMouse() const { return mInventoryBagUnderMouse; }

  virtual void stopAllTexts();

  // Services for scripts.  (Virtual where a test records the calls a
  // script makes.)
  virtual void refreshConditions();
  TPerson* findPerson(const TDataHandle& person) const;
  // The current person when the handle is empty or names no person here.
  virtual TPerson* findPersonOrCurrent(const TDataHandle& person) const;
  virtual void stopAllWalking();
  virtual void clearInteraction();
  virtual void applyScrollTarget();
  // The camera goes to the point (the view's top-left corner, or its
  // centre when centred) over the next frames.
  virtual void setScrollTarget(const TPoint& point, bool centred);
  virtual void setFollowPerson(TPerson* person);
  virtual void setFollowEnabled(bool enabled);
  virtual void showBags();
  virtual void hideBags();
  virtual void showCursor();
  virtual void hideCursor();
  void setCutsceneRunning(bool running) { mCutsceneRunning = running ? 1 : 0; }
  bool isCutsceneRunning() const { return mCutsceneRunning != 0; }
  // A load replaced the game: its cutscene, played or being skipped, is
  // over.
  void endCutsceneOfReplacedGame();
  void scrollToCurrentPerson();
  virtual void switchPerson(const TDataHandle& person, bool fade, const TDataHandle& screen);
  void updateBagLayers(bool atCursor);
  void layoutSceneView(bool atCursor);
  // The command chosen in the current person's interface bag.
  TDataHandle getActiveCommand() const;
  // Saving and loading.  Slot -1: the selected savegame area of the menu
  // screen (false when none is selected); else the bookmark of the slot.
  virtual bool saveGame(int slot);
  virtual bool loadGame(int slot);
  virtual bool savegameExists(int slot);
  virtual bool deleteSavegame(int slot);
  // The run-time state into the Game object and the save tables, and back.
  void saveState();
  void restoreState();

  // Services for the scene.
  void setBagLayers(TBag* interfaceBag, TBag* inventoryBag);
  TElement* findElementAtMouse();
  TElement* findElement(const TDataHandle& record);
  void collectWalkingSounds(std::vector<std::string>& files) const;
  void playBackgroundMusic(const std::string& file, int balance, int volume);
  const TDataHandle& getCurrentDialog() const;
  // Speech of a person (or a text at the position); virtual where a test
  // records what is said.
  virtual void startText(const TDataHandle& text, TPerson* speaker, const TDataHandle& font, const TPoint& position);
  // A text beside the speech; none for a speaker who already talks.
  void startBackgroundText(const TDataHandle& text, TPerson* speaker, const TDataHandle& font,
                           const TPoint& position);
  // The speech text shows the Text and runs.
  bool isTextRunning(const TDataHandle& text) const;
  const TDisplayText& getSpeechText() const { return mCurrentText; }
  const std::vector<TDisplayText*>& getBackgroundTexts() const { return mBackgroundTexts; }
  // No text is spoken and no conversation is open.
  bool isIdle() const;
  void startDialog(const TDataHandle& dialog);
  void endDialog();
  TDialogBox& getDialogBox() { return mDialogBox; }

  TBag* getInterfaceBag() const { return mInterfaceBag; }
  TBag* getInventoryBag() const { return mInventoryBag; }
  TScreen& getScreen() { return mScreen; }
  TPerson* getCurrentPerson() const { return mCurrentPerson; }
  const std::vector<TPerson*>& getPersons() const { return mPersons; }
  TInteractionState& getInteraction() { return mInteraction; }
  TQuillardenAdventure& getAdventure() { return mAdventure; }
  const std::vector<TKeyAction>& getKeyActions() const { return mKeyActions; }
  const TFilePath& getGameFile() const { return mGameFile; }
  // Whether openGame decided the game is an archive (a ".qar", a ".exe", a
  // file carrying an appended archive or the player's own program file).
  bool isArchive() const { return mIsArchive; }
  // What the log said while openGame ran (a missing game, an archive that
  // did not mount): the reason under a box that tells the opening failed.
  const std::string& getOpeningReasons() const { return mOpeningReasons; }

 private:
  bool isOnCurrentScreen(const TPerson* person) const;
  void moveTowardsScrollTarget(float step);
  void followPerson(float step);
  void startGameAction(int field);
  // The walk of a click on the floor: the current person goes to the
  // world point under the mouse.
  void walkCurrentPersonTo(int x, int y);
  // openGame's steps, while the log is recorded.
  bool openGameFile(TWindowState* state, const std::string& gameFile, bool embedded);

  TPerson* mCurrentPerson = nullptr;
  std::vector<TPerson*> mPersons;
  TScreen mScreen;
  TBag* mInterfaceBag = nullptr;
  TBag* mInventoryBag = nullptr;
  TInteractionState mInteraction;
  TDisplayText mCurrentText;
  std::vector<TDisplayText*> mBackgroundTexts;
  TDialogBox mDialogBox;
  uint8_t mFollowCurrentPerson = 1;
  TPerson* mFollowedPerson = nullptr;
  uint8_t mScrollTargetPending = 0;
  int mScrollTargetX = -1;
  int mScrollTargetY = -1;
  int mHorizontalFollow = 0;
  int mVerticalFollow = 0;
  float mScrollSpeed = 0.0f;
  TStopwatch mScrollStopwatch;
  TStopwatch mPersonSoundStopwatch;
  uint8_t mCutsceneRunning = 0;
  uint8_t mBagsHidden = 0;
  uint8_t mCursorHidden = 0;
  TPoint mLastMouse{-1, -1};
  TDataHandle mBagUnderMouse;
  TDataHandle mInterfaceBagUnderMouse;
  TDataHandle mInventoryBagUnderMouse;
  std::vector<TKeyAction> mKeyActions;
  TQuillardenAdventure mAdventure;
  TFilePath mGameFile;
  bool mIsArchive = false;
  std::string mOpeningReasons;
};

// The balance (-100 left to 100 right) of a sound at personX in a view
// scrolled to scrollX; false for a view without width.
bool walkingSoundBalance(int personX, int scrollX, int viewWidth, int& balance);

// The one game.
extern TGameController* gGameController;
