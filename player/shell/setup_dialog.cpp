/*
 * Lets the player choose a game, its language, the renderer and the window mode before the start,
 * and hands the choice back only when it was accepted. askSetupDialog opens the view, run fills
 * the controls and passes itself as the receiver of commands, and onCommand leads them to the
 * steps until Play, Cancel or Exit ends the view. The selected game drives the rest: fillLanguages
 * copies it into mGameFile and derives the language list and mHasLanguages from it, and onPlay and
 * getLanguage rely on both. The list controls exist only after initDialog, so the other steps need
 * it first.
 */
#include "player/shell/setup_dialog.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/appended_archive.h"
#include "player/files/composed_directory.h"
#include "player/files/file_stream.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/graphics/renderer_kind.h"
#include "player/platform/native_files.h"
#include "player/platform/text_encoding.h"
#include "player/shell/game_description.h"
#include "player/shell/game_icon.h"
#include "player/shell/start_options.h"
#include "player/shell/window_state.h"

TSetupDialog* gSetupDialog = nullptr;

namespace {

namespace id = platform::setup_control;

// Dialog end codes.
constexpr int kEndAccepted = 1;
constexpr int kEndCancelled = 2;

// The name must be longer than the extension: "a.qar" matches ".qar", a file named just ".qar"
// does not.
bool endsWithIgnoringCase(const std::string& name, const std::string& extension) {
  return name.size() > extension.size() &&
         equalsIgnoringAsciiCase(name.substr(name.size() - extension.size()), extension);
}

struct FolderEntry {
  std::string name;  // Latin-1
  bool folder = false;
};

// The folder's entries in the order the file system gives them.
std::vector<FolderEntry> folderEntries(const std::string& folder) {
  std::vector<FolderEntry> entries;
  std::error_code error;
  // The error-code forms do not throw: a folder that can't be opened gives an empty list, and an
  // error on the way ends the list with the entries read so far.
  std::filesystem::directory_iterator it(platform::nativePath(folder.empty() ? "." : folder), error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::error_code kind;
    const bool isFolder = it->is_directory(kind);
    if (!isFolder && !it->is_regular_file(kind)) continue;
    entries.push_back({platform::utf8ToLatin1(it->path().filename().string()), isFolder});
  }
  return entries;
}


}  // namespace

TSetupDialog::TSetupDialog(void* instance, int rendererKind, bool fullscreen, bool playIntro)
    : mInstance(instance), mWindowed(!fullscreen), mRendererKind(rendererKind), mPlayIntro(playIntro) {}

TSetupDialog::~TSetupDialog() {
  // Another dialog may have registered itself since, so only its own pointer is cleared.
  if (gSetupDialog == this) gSetupDialog = nullptr;
}

bool TSetupDialog::run(platform::SetupDialogView& view) {
  gSetupDialog = this;
  initDialog(view);
  view.run(*this);
  mView = nullptr;
  gSetupDialog = nullptr;
  return mAccepted;
}

// The text is written even when the result is false; it is empty then, as fillLanguages clears it.
bool TSetupDialog::getLanguage(std::string& language) const {
  language = mLanguage;
  return mHasLanguages;
}

void TSetupDialog::initDialog(platform::SetupDialogView& view) {
  mView = &view;
  // A renderer kind that is neither of the two passes 0 in place of a button's id.
  const int renderer = mRendererKind == kRendererOpenGL ? id::kOpenGL : mRendererKind == kRendererDirect3D ? id::kDirect3D : 0;
  view.checkRadioButton(1021, 1038, renderer);
  view.checkRadioButton(id::kFullscreen, id::kWindowed, mWindowed ? id::kWindowed : id::kFullscreen);
  view.setChecked(id::kPlayIntro, mPlayIntro);
  view.setChecked(id::kWriteLogFile, false);
  mGameList = std::make_unique<TListBox>(view, id::kGames);
  mLanguageCombo = std::make_unique<TComboBox>(view, id::kLanguages);
  findGameFiles("", 0);
  // The selection has to stand before fillLanguages, which reads the game from it.
  mGameList->setCurSel(0);
  fillLanguages();
}

void TSetupDialog::findGameFiles(const std::string& folder, int depth) {
  // Names stay relative to the start folder: "a.qar" in "games" is listed as "games/a.qar".
  const std::string prefix = folder.empty() ? "" : folder + "/";
  const std::vector<FolderEntry> entries = folderEntries(folder);
  for (const char* extension : {".qar", ".qdt"}) {
    for (const FolderEntry& entry : entries) {
      if (!entry.folder && endsWithIgnoringCase(entry.name, extension)) mGameList->addString(prefix + entry.name);
    }
  }
  // A program file is a game only when it is an archive or carries one;
  // a file of any other name that carries one is a game's release too.
  for (const FolderEntry& entry : entries) {
    // The first loop has listed these already; without the skip they could appear twice.
    if (entry.folder || endsWithIgnoringCase(entry.name, ".qar") || endsWithIgnoringCase(entry.name, ".qdt")) continue;
    const TFilePath file(prefix + entry.name, kPathPlain);
    const bool program = endsWithIgnoringCase(entry.name, ".exe");
    // Only an ".exe" is tried as a composed file with the archive password; the appended archive
    // is looked for in the others, and in a program that failed the first test.
    if ((program && isComposedFile(file, gKeySettings.archivePassword.c_str())) || carriesAppendedArchive(file)) {
      mGameList->addString(prefix + entry.name);
    }
  }
  // Depth 0 is the start folder and depth 1 its direct subfolders, where the search ends.
  if (depth != 0) return;
  for (const FolderEntry& entry : entries) {
    if (entry.folder) findGameFiles(prefix + entry.name, depth + 1);
  }
}

void TSetupDialog::fillLanguages() {
  // With nothing selected mGameFile keeps its earlier value.
  mGameList->getSelectedText(mGameFile);
  mLanguageCombo->resetContent();
  // What an earlier game listed says nothing about this one.
  mHasLanguages = false;
  mLanguage.clear();
  if (!isArchiveGameFile(TFilePath(mGameFile, kPathPlain))) return;
  // Noted before the read, so that onPlay can unmount the archive even when its load data turned
  // out unreadable.
  mListedArchive = mGameFile;
  TQuillardenAdventure loadData;
  if (!readLoadData(mGameFile, loadData)) return;
  TDataList languages;
  loadData.getRoot().getLinkList(kElemGameLanguages, languages);
  for (const TDataListEntry& language : languages.entries()) {
    mLanguageCombo->addString(language.handle.getName());
    // Rows are sorted in, so a later one may become the first: after "German", "English" goes to
    // row 0. Selecting again each time leaves the top row chosen.
    mLanguageCombo->setCurSel(0);
    mHasLanguages = true;
  }
}

bool TSetupDialog::onPlay() {
  // Acceptance is assumed and taken back by the checks below. Neither check returns early, and the
  // control states are stored even when the dialog stays open.
  mAccepted = true;
  mRendererKind = mView->isChecked(id::kOpenGL) ? kRendererOpenGL : kRendererDirect3D;
  mWindowed = mView->isChecked(id::kWindowed);
  mPlayIntro = mView->isChecked(id::kPlayIntro);
  if (mView->isChecked(id::kWriteLogFile)) initLog(true);
  if (mGameList->getCurSel() < 0) {
    mView->showInformation("Dorvimatic Information", "Please select a game file.");
    mAccepted = false;
  }
  if (mHasLanguages && !mLanguageCombo->getSelectedText(mLanguage)) {
    mView->showInformation("Dorvimatic Information", "Please choose a language.");
    mAccepted = false;
  }
  // An archive mounted only for its languages must not shadow the files
  // of a project game.
  if (mAccepted && !mListedArchive.empty() && !isArchiveGameFile(TFilePath(mGameFile, kPathPlain))) {
    unmountComposedFile(TFilePath(mListedArchive, kPathPlain));
    mListedArchive.clear();
  }
  return mAccepted;
}

void TSetupDialog::showDescription() {
  if (!mGameList->getSelectedText(mGameFile)) {
    mView->showInformation("Dorvimatic Information", "Please choose a game file.");
    return;
  }
  mView->showDescription(gameDescriptionLines(mGameFile));
}

void TSetupDialog::onCommand(int control, int notification) {
  switch (control) {
    case id::kGames:
      if (notification == kSelectionChanged) fillLanguages();
      break;
    case id::kCancel:
    case id::kExit:
      mView->end(kEndCancelled);
      break;
    case id::kPlay:
      // A refused Play leaves the dialog open for another choice.
      if (onPlay()) mView->end(kEndAccepted);
      break;
    case id::kInfo:
      showDescription();
      break;
    default:
      break;
  }
}

bool askSetupDialog(TStartOptions& options) {
  const std::unique_ptr<platform::SetupDialogView> view = platform::openGtkSetupDialog(&gameWindowIcon());
  if (!view) {
    logLine("No display for the setup dialog: starting with the options given.");
    return true;
  }
  // The dialog's lists hold references to the view, which is declared first and so outlives them.
  TSetupDialog dialog(nullptr, gRendererKind, gWindowState.fullscreen != 0, options.playIntro);
  if (!dialog.run(*view)) return false;
  options.playIntro = dialog.playIntro();
  gWindowState.fullscreen = dialog.isWindowed() ? 0 : 1;
  gRendererKind = dialog.getRendererKind();
  // A local string takes the answer, so that a game without a language list leaves
  // options.language as it was.
  std::string language;
  if (dialog.getLanguage(language)) options.language = language;
  dialog.getGameFile(options.gameFile);
  return true;
}
