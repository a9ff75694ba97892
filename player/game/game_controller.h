#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/file_path.h"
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

  void update();
  // Every person of the game walks on and follows, unless a menu is shown.
  void updateWalking();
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
  void scrollToCurrentPerson();
  virtual void switchPerson(const TDataHandle& person, bool fade, const TDataHandle& screen);
  void updateBagLayers(bool atCursor);
  void layoutSceneView(bool atCursor);
  // The command chosen in the current person's interface bag.
  TDataHandle getActiveCommand() const;
  // Slot -1: the selected savegame area of the menu screen; else a bookmark.
  virtual bool savegameExists(int slot);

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
  // No text is spoken and no conversation is open.
  bool isIdle() const;
  void startDialog(const TDataHandle& dialog);
  void endDialog();

  TScreen& getScreen() { return mScreen; }
  TPerson* getCurrentPerson() const { return mCurrentPerson; }
  const std::vector<TPerson*>& getPersons() const { return mPersons; }
  TInteractionState& getInteraction() { return mInteraction; }
  TQuillardenAdventure& getAdventure() { return mAdventure; }
  const std::vector<TKeyAction>& getKeyActions() const { return mKeyActions; }
  const TFilePath& getGameFile() const { return mGameFile; }
  // Whether openGame decided the game is an archive (a ".qar", a ".exe" or
  // the player's own program file).
  bool isArchive() const { return mIsArchive; }

 private:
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
};

// The one game.
extern TGameController* gGameController;
