// Opening a game: choosing and mounting the game file, reading its window
// size and loading screen, loading the document, making the window and the
// device, and building cursors, persons, fonts and key actions.
#include <memory>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/appended_archive.h"
#include "player/files/composed_directory.h"
#include "player/files/file_stream.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/files/xml_file.h"
#include "player/game/cursor_manager.h"
#include "player/game/font_list.h"
#include "player/game/game_controller.h"
#include "player/game/game_document_loader.h"
#include "player/game/savegame_files.h"
#include "player/game/languages.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "player/graphics/graphics.h"
#include "player/media/sound_manager.h"
#include "player/platform/message_box.h"
#include "player/platform/native_files.h"
#include "player/scene/person.h"

namespace {

// Null until a creator is set, and createWindow fails without one.
TGameWindowCreator gWindowCreator = nullptr;

// Larger windows than any display or texture could hold.
constexpr int kMaxWindowSide = 16384;

void graphicsFailed(const std::string& reasons) {
  platform::showMessageBox("Error", "Could not initialize graphics!", platform::MessageBoxIcon::Error, reasons);
}

}  // namespace

// Must be called before initialize, which may need the window right at its start.
void setGameWindowCreator(TGameWindowCreator creator) { gWindowCreator = creator; }

// What is logged during opening is kept in mOpeningReasons, because a failure often shows only
// later, in initialize, whose message boxes then give these lines as the reason.
bool TGameController::openGame(TWindowState* state, const std::string& gameFile, bool embedded) {
  const TLogRecorder recorder;
  const bool opened = openGameFile(state, gameFile, embedded);
  mOpeningReasons = recorder.text();
  return opened;
}

// Fails only if no game file is found. A missing or unreadable load.dat is no failure: the window
// then has to wait until initialize has read the size from the full document.
bool TGameController::openGameFile(TWindowState* state, const std::string& gameFile, bool embedded) {
  mWindowState = state;
  if (embedded) {
    // An embedded game takes the running program as its file, so findGameFile, and with it the
    // mounting done there, is skipped.
    mGameFile = TFilePath(platform::ownExecutablePath(), kPathPlain);
  } else {
    mGameFile = TFilePath(findGameFile(gameFile).getFullText(), kPathPlain);
  }
  if (mGameFile.isEmpty()) return false;
  setSavegameFolder(mGameFile);
  mIsArchive = embedded || isArchiveGameFile(mGameFile);
  if (mIsArchive) {
    // The small load.dat goes into a document of its own, so that the window and the loading
    // screen can be up before the large game document is read.
    auto loadData = std::make_unique<TQuillardenAdventure>();
    if (loadData->load(mGameFile.getDirectory() + "load.dat", gKeySettings.gameDataPassword)) {
      TLoadingInfo info;
      const TDataHandle& root = loadData->getRoot();
      if (!root.isEmpty()) {
        const TPoint& resolution = root.getPoint(kElemWindowResolution);
        if (mWindowState) {
          mWindowState->width = resolution.x;
          mWindowState->height = resolution.y;
        }
        readLoadingInfo(info, root.getLinkTarget(kElemGameLoading));
      }
      setLoadingInfo(info);
    }
  }
  return true;
}

// Returns the given file, else the first game found in the working folder, else an empty path,
// which makes openGameFile fail. Archives are mounted on the way, so the files inside can be
// opened afterwards.
TFilePath TGameController::findGameFile(const std::string& given) {
  TFilePath path(given, kPathPlain);
  if (given.empty() || !fileExists(path, true)) {
    // A name that is no file falls back to the game of the working folder:
    // config.ini files name a game only up to its first blank.
    if (!given.empty()) logLine("The game file " + path.getFullText() + " does not exist.");
    const std::string folder = platform::currentDirectory();
    std::vector<std::string> found = platform::filesWithExtension(folder, ".qdt");
    // Project files win: an archive is looked for only if the folder holds no .qdt file.
    if (found.empty()) found = platform::filesWithExtension(folder, ".qar");
    if (found.empty()) {
      logLine("No game file (*.qdt, *.qar) in " + folder);
      return TFilePath();
    }
    path = TFilePath(folder + "/" + found.front(), kPathPlain);
    if (!fileExists(path, true)) return TFilePath();
  }
  // A program file with the game archive appended (a game's Windows
  // release) is mounted as the archive it carries.
  if (isArchiveGameFile(path) && !mountComposedFile(path, gKeySettings.archivePassword.c_str())) {
    logLine("The game archive " + path.getFullText() + " could not be mounted.");
  }
  return path;
}

bool TGameController::loadGameFile(const std::string& file) {
  return loadGameDocument(mAdventure, TFilePath(file, kPathPlain), mIsArchive);
}

// Loads the document, then takes the window size and the language from it. The size replaces any
// that load.dat gave before.
bool TGameController::loadGameData(const std::string& file, const std::string& language) {
  if (!loadGameFile(file)) return false;
  const TDataHandle& root = mAdventure.getRoot();
  const TPoint& resolution = root.getPoint(kElemWindowResolution);
  if (mWindowState) {
    mWindowState->width = resolution.x;
    mWindowState->height = resolution.y;
  }
  std::string name = language;
  if (name.empty()) name = root.getLinkTarget(kElemGameStandardLanguage).getName();
  TDataList languages;
  mAdventure.getObjects(table::kLanguages, languages, false);
  if (!languages.empty()) {
    // The first language is the fallback for a name that matches none: with German and English in
    // the list, asking for French gives German. An empty list leaves the current language unset
    // here.
    TDataHandle chosen = languages.at(0);
    for (const TDataListEntry& entry : languages.entries()) {
      if (entry.handle.getName() == name) {
        chosen = entry.handle;
        break;
      }
    }
    setCurrentLanguage(chosen);
  }
  return true;
}

// The window is made at one of two points: before loading if its size is already known, otherwise
// after the document has given it. Everything from the cursors on reads the loaded document, and
// finishLoading comes last because it removes the loading screen.
bool TGameController::initialize(void*, const std::string& language) {
  // A box that says the start failed has the log's reason under it on
  // standard error: what the opening logged, and what came since.
  const TLogRecorder recorder;
  const auto reasons = [&] { return mOpeningReasons + recorder.text(); };
  if (mWindowState && mWindowState->width > 0 && !createWindow(nullptr)) {
    graphicsFailed(reasons());
    return false;
  }
  showLoadingScreen();
  if (!hasNoLoadingPicture()) {
    // The callback captures nothing and reaches the controller through the global pointer, so it
    // does nothing while that is null. It draws a step of the loading screen as the document
    // loads.
    mAdventure.setProgressCallback([] {
      if (gGameController) gGameController->drawLoadingStep();
    });
  }
  const std::string file = mGameFile.getFullText();
  const bool loaded = loadGameData(file, language);
  // Removed before the result is looked at, so it is gone after a failed load as well.
  mAdventure.setProgressCallback(nullptr);
  if (!loaded) {
    platform::showMessageBox("error", "Error loading game " + file, platform::MessageBoxIcon::None, reasons());
    return false;
  }
  const TDataHandle& root = mAdventure.getRoot();
  if (gGraphicsDevice) {
    gGraphicsDevice->setTextureFilters(root.getInt(kElemGameMinificationFilter),
                                       root.getInt(kElemGameMagnificationFilter));
  }
  // Reached without a window if the size was unknown before loading; a window that was made above
  // is kept.
  if (!(mWindowState && mWindowState->window) && !createWindow(nullptr)) {
    graphicsFailed(reasons());
    return false;
  }
  // No picture was known before loading, so the one named in the document is used now. The load
  // has ended and sends no more progress calls, so a few steps are drawn by hand.
  if (hasNoLoadingPicture()) {
    TLoadingInfo info;
    readLoadingInfo(info, root.getLinkTarget(kElemGameLoading));
    setLoadingInfo(info);
    showLoadingScreen();
    for (int i = 0; i < 5; ++i) drawLoadingStep();
  }

  TDataList cursors;
  mAdventure.getObjects(table::kCursors, cursors, false);
  for (const TDataListEntry& entry : cursors.entries()) mCursorLayer->addCursor(entry.handle);
  TDataList buttons;
  mAdventure.getObjects(table::kButtons, buttons, false);
  for (const TDataListEntry& entry : buttons.entries()) {
    // Links a cursor to the button that names it, by their object ids. Buttons without a cursor
    // are passed over.
    const TDataHandle& cursor = entry.handle.getLink(kElemButtonCursor);
    if (!cursor.isEmpty()) mCursorLayer->addCommandKey(cursor.getKey().objectId, entry.handle.getKey().objectId);
  }
  // The document holds thousandths: a value of 300 becomes 0.3 pixels per unit of time.
  const float scrollSpeed = static_cast<float>(root.getInt(kElemGameScrollSpeed)) * 0.001f;
  setEdgeScrollSpeed(scrollSpeed);
  restartFrameClocks(scrollSpeed);
  setActionGame(this);
  setAnimationGame(this);
  // Fonts are chosen from the first person's records.
  createPersons();
  buildFonts();
  buildKeyActions();
  if (!finishLoading(&mScreen)) {
    platform::showMessageBox("Error", "Could not initialize scene!", platform::MessageBoxIcon::Error, reasons());
    return false;
  }
  return true;
}

// Makes the window, then the device that draws into it, then starts both through startWindow. A
// window that already exists counts as failure, so callers must test for one first.
bool TGameController::createWindow(void* instance) {
  if (!mWindowState || mWindowState->window || mWindowState->width <= 0 || mWindowState->height <= 0) {
    return false;
  }
  const int width = mWindowState->width;
  const int height = mWindowState->height;
  // The size comes from the game's data, so it is checked before anything is created from it. A
  // side of exactly 16384 still passes.
  if (width > kMaxWindowSide || height > kMaxWindowSide) {
    logPrintf("The window resolution %dx%d is larger than %d pixels.\n", width, height, kMaxWindowSide);
    return false;
  }
  if (!gWindowCreator || !gWindowCreator(*mWindowState, instance)) return false;
  // Size messages while the window was made may have changed the size.
  mWindowState->width = width;
  mWindowState->height = height;
  // The device is given the window's handle, so the creator must have filled it in before this
  // call.
  if (!gGraphicsDevice || !gGraphicsDevice->initialize(width, height, mWindowState->fullscreen != 0,
                                                       mWindowState->window, mWindowState->window, nullptr)) {
    return false;
  }
  return startWindow(mWindowState->window);
}

// Places every person of the document at its start object, whose parent is the screen it stands
// on. The persons are kept as plain pointers in mPersons, the list that findPerson and
// switchPerson search.
void TGameController::createPersons() {
  TDataList persons;
  mAdventure.getObjects(table::kPersons, persons, false);
  for (const TDataListEntry& entry : persons.entries()) {
    const TDataHandle startObject = entry.handle.getLinkTarget(kElemPersonStartObject);
    const TDataHandle startScreen = startObject.getParent();
    auto* person = new TPerson(entry.handle, startScreen);
    person->init(this);
    const int direction = startObject.getInt(kElemObjectDirection);
    // A direction of -1 is replaced by 270; any other value, such as 90, is passed on unchanged.
    person->placeOnScreen(startScreen, startObject.getPoint(kElemObjectPosition), direction == -1 ? 270 : direction);
    mPersons.push_back(person);
  }
  const TDataHandle first = mAdventure.getRoot().getLinkTarget(kElemGameFirstPerson);
  // Only the first person becomes current and has its graphics loaded ahead. If the link is empty
  // or matches nobody, mCurrentPerson is not set here, which is why other methods test it for
  // null.
  for (TPerson* person : mPersons) {
    if (!first.isEmpty() && person->getRecord() == first) {
      mCurrentPerson = person;
      mFollowedPerson = person;
      person->setGame(this);
      person->preloadGraphics();
      break;
    }
  }
}

// The list must be built before a font can be chosen from it. The interface font is selected last,
// so it is the one in use afterwards.
void TGameController::buildFonts() {
  TDataList fonts;
  mAdventure.getObjects(table::kFonts, fonts, false);
  mFontList->build(fonts);
  const TDataHandle first = mAdventure.getRoot().getLinkTarget(kElemGameFirstPerson);
  if (!first.isEmpty()) selectPersonFonts(first);
  mFontList->selectInterfaceFont();
}

void TGameController::selectPersonFonts(const TDataHandle& person) {
  mFontList->setPersonFont(person.getLinkTarget(kElemPersonFont));
  const TDataHandle interface = person.getLinkTarget(kElemPersonCurrentInterface);
  // Without an interface the bag font stays as it was, even if the inventory names one.
  if (interface.isEmpty()) return;
  TDataHandle font = interface.getLinkTarget(kElemBagTextFont);
  // The interface's own font comes first, and the inventory's is used only if the interface has
  // none. If both are empty, the empty handle is passed on.
  if (font.isEmpty()) {
    const TDataHandle inventory = person.getLinkTarget(kElemPersonCurrentInventory);
    if (!inventory.isEmpty()) font = inventory.getLinkTarget(kElemBagTextFont);
  }
  mFontList->setBagFont(font);
}

// Appends one entry for each action linked to the game and does not clear the list first, so a
// second call would double the entries.
void TGameController::buildKeyActions() {
  TDataList actions;
  mAdventure.getRoot().getLinkList(kElemGameActions, actions);
  for (const TDataListEntry& entry : actions.entries()) {
    TKeyAction keyAction;
    keyAction.key = entry.handle.getInt(kElemActionExecutionType);
    keyAction.action = entry.handle;
    TDataList parts;
    entry.handle.getLinkList(kElemActionActionParts, parts);
    for (const TDataListEntry& part : parts.entries()) {
      // One part with command 107 is enough to mark the whole action, so the search ends there.
      // Actions without such a part keep the default of skipsText.
      if (part.handle.getInt(kElemActionPartCommand) == 107) {
        keyAction.skipsText = true;
        break;
      }
    }
    mKeyActions.push_back(keyAction);
  }
}

// The first screen is only noted here, not entered; enterFirstScreen reads it back from mScreen,
// so this must run before it, even if no intro is to be played. False means that quitting was
// requested.
bool TGameController::playIntro(bool play) {
  const TDataHandle& root = mAdventure.getRoot();
  mScreen.setRecord(root.getLinkTarget(kElemFirstScreen));
  return playIntroMovie(root.getPath(kElemGameIntro), play, root.getBool(kElemGameFullScreenIntro));
}

void TGameController::enterFirstScreen() {
  if (mSoundManager) {
    // Sounds are released before the screen changes, so those started by the first screen are not
    // among them.
    mSoundManager->releaseAllExcept("", false);
    mSoundManager->setBlocked(false);
  }
  if (!mScreen.getRecord().isEmpty()) mScreen.changeScreen(mScreen.getRecord(), false, false, true);
}

// The action is ticked at once, so it does not have to wait for the next regular tick. A game
// without a start action ticks nothing here.
void TGameController::runStartAction() {
  const TDataHandle start = mAdventure.getRoot().getLinkTarget(kElemGameStartAction);
  if (start.isEmpty()) return;
  startAction(start);
  tickActions();
}
