/*
 * Stands in for the setup dialog's window and writes the small games its tests open. A script
 * passed to the view plays the user: press() and choose() first change control state kept in maps
 * by control id, then send the command to the dialog under test, which reads that state back
 * through the view. The writers build either an archive with its game and load data or a single
 * project file. The fixture moves the process into the test's folder and resets the shell's global
 * state before and after.
 */
#include "tests/shell/setup_dialog_fixture.h"

#include <unistd.h>

#include <algorithm>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/game/table_ids.h"
#include "player/graphics/renderer_kind.h"
#include "player/platform/native_files.h"
#include "player/shell/start_options.h"
#include "player/shell/window_state.h"
#include "tools/gamebuilder/game_builder.h"

// The command object is held only while the script runs, so press() and choose() may be called
// only from inside it.
int FakeSetupView::run(platform::DialogCommands& commands) {
  mCommands = &commands;
  if (script) script(*this);
  // A script that never calls end() still yields a result, code 2; one that did keeps its own
  // code.
  if (!ended) end(2);
  mCommands = nullptr;
  return endCode;
}

void FakeSetupView::end(int code) {
  ended = true;
  endCode = code;
}

void FakeSetupView::checkRadioButton(int first, int last, int id) {
  namespace control = platform::setup_control;
  // Ids outside first to last keep their state, so checking one pair leaves the other alone.
  for (const int radio : {control::kOpenGL, control::kDirect3D, control::kFullscreen, control::kWindowed}) {
    if (radio >= first && radio <= last) mChecked[radio] = radio == id;
  }
}

bool FakeSetupView::isChecked(int id) const {
  const auto found = mChecked.find(id);
  return found != mChecked.end() && found->second;
}

void FakeSetupView::insertRow(int id, int index, const std::string& text) {
  std::vector<std::string>& rows = mRows[id];
  // With two rows, index 9 appends and index -1 inserts at the front.
  rows.insert(rows.begin() + std::clamp(index, 0, static_cast<int>(rows.size())), text);
}

void FakeSetupView::clearRows(int id) {
  mRows[id].clear();
  // Without this, an old index would count as a selection again once the list is refilled.
  mSelected[id] = -1;
}

int FakeSetupView::rowCount(int id) const { return static_cast<int>(rows(id).size()); }

std::string FakeSetupView::rowText(int id, int index) const {
  const std::vector<std::string> all = rows(id);
  return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<size_t>(index)] : "";
}

int FakeSetupView::selectedRow(int id) const {
  const auto found = mSelected.find(id);
  // choose() stores any index unchecked; with three rows, a stored 3 reads as no selection here.
  if (found == mSelected.end() || found->second >= rowCount(id)) return -1;
  return found->second;
}

void FakeSetupView::showInformation(const std::string& title, const std::string& text) {
  boxes.push_back(title + "|" + text);
}

void FakeSetupView::press(int id) {
  // Radio buttons and check boxes change as a click changes them.
  namespace control = platform::setup_control;
  const auto inGroup = [&](int a, int b) {
    // An id of the other pair must not clear this one.
    if (id != a && id != b) return;
    mChecked[a] = id == a;
    mChecked[b] = id == b;
  };
  inGroup(control::kOpenGL, control::kDirect3D);
  inGroup(control::kFullscreen, control::kWindowed);
  if (id == control::kPlayIntro || id == control::kWriteLogFile) mChecked[id] = !isChecked(id);
  // Sent last, so that a handler asking isChecked() sees the state after the click.
  mCommands->onCommand(id, platform::DialogCommands::kClicked);
}

void FakeSetupView::choose(int id, int index) {
  mSelected[id] = index;
  mCommands->onCommand(id, platform::DialogCommands::kSelectionChanged);
}

std::vector<std::string> FakeSetupView::rows(int id) const {
  const auto found = mRows.find(id);
  return found == mRows.end() ? std::vector<std::string>{} : found->second;
}

bool FakeSetupView::chooseText(int id, const std::string& text) {
  const std::vector<std::string> all = rows(id);
  const auto found = std::find(all.begin(), all.end(), text);
  // Text that is not listed sends no command; among duplicates the first row is chosen.
  if (found == all.end()) return false;
  choose(id, static_cast<int>(found - all.begin()));
  return true;
}

namespace {

// The Game made by the builder comes with one Language; these take its
// place.
void setLanguages(TGameBuilder& game, const std::vector<std::string>& names) {
  TDataList made;
  game.game().getLinkList(kElemGameLanguages, made);
  // The links are gathered before the first deletion, so the loop does not walk a list it is
  // changing.
  for (const TDataListEntry& entry : made.entries()) game.document().deleteObject(entry.handle);
  for (const std::string& name : names) game.create(table::kLanguages, game.game(), kElemGameLanguages, name);
}

void addScreen(TGameBuilder& game) {
  game.link(game.game(), kElemFirstScreen, game.create(table::kScreens, game.game(), kElemScreenLinks, "Room"));
  // A game with screens is refused without a first person.
  game.link(game.game(), kElemGameFirstPerson, game.create(table::kPersons, game.game(), kElemPersonLinks, "Hero"));
}

}  // namespace

void writeLanguageArchive(const std::string& path, const std::vector<std::string>& languages,
                          const std::string& about) {
  const TFilePath archive(path, kPathPlain);
  const std::string gameData = archive.getDirectory() + "game.dat";
  const std::string loadData = archive.getDirectory() + "load.dat";
  TGameBuilder game;
  // An empty list still gives the game data English, while the load data below gets no language at
  // all.
  setLanguages(game, languages.empty() ? std::vector<std::string>{"English"} : languages);
  addScreen(game);
  TGameBuilder load;
  setLanguages(load, languages);
  load.game().setString(kElemAbout, about);
  // A failed ASSERT returns from this function only; the caller runs on.
  ASSERT_TRUE(game.writeGameData(gameData, gKeySettings.gameDataPassword));
  ASSERT_TRUE(load.writeGameData(loadData, gKeySettings.gameDataPassword));
  TComposedDirectory directory;
  ASSERT_TRUE(directory.addFile(TFilePath(gameData, kPathPlain)));
  ASSERT_TRUE(directory.addFile(TFilePath(loadData, kPathPlain)));
  ASSERT_TRUE(directory.write(archive, gKeySettings.archivePassword.c_str()));
  platform::removeFile(gameData);
  platform::removeFile(loadData);
}

void writeProjectGame(const std::string& path) {
  TGameBuilder game;
  addScreen(game);
  ASSERT_TRUE(game.writeGameData(path));
}

namespace {

void resetShell() {
  resetStartOptionsForTests();
  resetWindowStateForTests();
  resetFilePathGlobalsForTests();
  resetLogForTests();
  gRendererKind = kRendererOpenGL;
  gComposedDirectory.clear();
}

}  // namespace

void SetupDialogTest::SetUp() {
  resetShell();
  char buffer[4096];
  previousFolder = getcwd(buffer, sizeof buffer);
  ASSERT_EQ(chdir(folder.path().c_str()), 0);
  // Set after resetShell(), so that no reset can overwrite it.
  gStartDirectory = folder.path();
}

void SetupDialogTest::TearDown() {
  // EXPECT rather than ASSERT, so the globals are reset even when the folder cannot be changed
  // back.
  EXPECT_EQ(chdir(previousFolder.c_str()), 0);
  resetShell();
}
