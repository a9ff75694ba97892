#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "player/platform/gtk_dialog.h"
#include "tests/support/temp_folder.h"

// The setup dialog's controls without a display: the state the logic sets,
// the boxes and description dialogs it shows, and a script that plays the
// user while the dialog runs.
class FakeSetupView : public platform::SetupDialogView {
 public:
  // Runs once the dialog shows; without one the dialog ends cancelled.
  std::function<void(FakeSetupView&)> script;
  // Each box as "title|text".
  std::vector<std::string> boxes;
  std::vector<std::vector<std::string>> descriptions;
  bool ended = false;
  int endCode = 0;

  int run(platform::DialogCommands& commands) override;
  void end(int code) override;
  void checkRadioButton(int first, int last, int id) override;
  void setChecked(int id, bool checked) override { mChecked[id] = checked; }
  bool isChecked(int id) const override;
  void insertRow(int id, int index, const std::string& text) override;
  void clearRows(int id) override;
  int rowCount(int id) const override;
  std::string rowText(int id, int index) const override;
  void selectRow(int id, int index) override { mSelected[id] = index; }
  int selectedRow(int id) const override;
  void showInformation(const std::string& title, const std::string& text) override;
  void showDescription(const std::vector<std::string>& lines) override { descriptions.push_back(lines); }
  void press(int id) override;
  void choose(int id, int index) override;

  std::vector<std::string> rows(int id) const;
  // Chooses the row with this text; false when there is none.
  bool chooseText(int id, const std::string& text);

 private:
  platform::DialogCommands* mCommands = nullptr;
  std::map<int, bool> mChecked;
  std::map<int, std::vector<std::string>> mRows;
  std::map<int, int> mSelected;
};

// A game archive as the setup dialog reads it: "load.dat" holding the Game
// with its About text and Languages of these names, and "game.dat" with
// one screen, so that the player can play it.
void writeLanguageArchive(const std::string& path, const std::vector<std::string>& languages,
                          const std::string& about);
// A project game with one screen.
void writeProjectGame(const std::string& path);

// A test in a fresh working folder, which is also the start directory, with
// the shell's globals reset before and after.
class SetupDialogTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempFolder folder;
  std::string previousFolder;
};
