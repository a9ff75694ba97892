// The setup dialog on its GTK view, on the test display, driven through the
// view's GTK side.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "player/graphics/renderer_kind.h"
#include "player/platform/gtk_dialog.h"
#include "player/shell/setup_dialog.h"
#include "player/shell/start_options.h"
#include "player/shell/window_state.h"
#include "tests/shell/setup_dialog_fixture.h"
#include "tests/shell/setup_dialog_x11.h"
#include "tests/support/environment_setting.h"

namespace {

namespace id = platform::setup_control;
using Lines = std::vector<std::string>;

// Reads the rows back through the view, so the texts compared have made the whole way to GTK and
// back.
Lines rowsOf(const platform::SetupDialogView& view, int control) {
  Lines rows;
  for (int i = 0; i < view.rowCount(control); ++i) rows.push_back(view.rowText(control, i));
  return rows;
}

class SetupDialogGtkTest : public SetupDialogTest {
 protected:
  // Both macros return from SetUp, so without a display the folder and globals are not set up and
  // the test body does not run. QUELP_REQUIRE_DISPLAY turns the skip into a failure, for runs
  // where a missing display must not pass unnoticed.
  void SetUp() override {
    if (!std::getenv("DISPLAY")) {
      if (std::getenv("QUELP_REQUIRE_DISPLAY")) FAIL() << "no display although QUELP_REQUIRE_DISPLAY is set";
      GTEST_SKIP() << "no display";
    }
    SetupDialogTest::SetUp();
  }
  void TearDown() override {
    // The scripts capture locals of the test body by reference, and those are gone by now. The
    // script has to be dropped so that a later dialog cannot call it.
    platform::setGtkDialogScript(nullptr);
    SetupDialogTest::TearDown();
  }
};

TEST_F(SetupDialogGtkTest, TheChoiceMadeInTheDialogBecomesTheStartOptions) {
  // Texts cross to GTK as UTF-8 and come back as Latin-1.
  writeLanguageArchive(folder.file("a.qar"), {"Fran\xE7" "ais", "Deutsch"}, "First line<br>Second line");
  writeProjectGame(folder.file("b.qdt"));
  Lines description;
  bool shownOnScreen = false;
  platform::setGtkDialogScript([&](platform::SetupDialogView& view, int dialog) {
    // The same script is called for both dialogs. Pressing kInfo below brings up the description
    // dialog, which arrives here with its own id, is read and closed, and must not run the steps
    // meant for the setup dialog.
    if (dialog == platform::kDescriptionDialogId) {
      description = rowsOf(view, id::kDescriptionLines);
      view.press(id::kClose);
      return;
    }
    shownOnScreen = processShowsWindow(getpid(), "Dorvimatic");
    EXPECT_EQ(rowsOf(view, id::kGames), (Lines{"a.qar", "b.qdt"}));
    EXPECT_EQ(view.selectedRow(id::kGames), 0);
    // The archive was written with the French name first. The list is sorted, so row 1 chosen
    // further down is the French one, not the preselected row.
    EXPECT_EQ(rowsOf(view, id::kLanguages), (Lines{"Deutsch", "Fran\xE7" "ais"}));
    EXPECT_EQ(view.selectedRow(id::kLanguages), 0);
    EXPECT_TRUE(view.isChecked(id::kFullscreen));
    EXPECT_TRUE(view.isChecked(id::kOpenGL));
    // Choosing the project empties the languages; back to the archive.
    view.choose(id::kGames, 1);
    EXPECT_EQ(view.rowCount(id::kLanguages), 0);
    view.choose(id::kGames, 0);
    view.press(id::kInfo);
    view.choose(id::kLanguages, 1);
    view.press(id::kWindowed);
    view.press(id::kDirect3D);
    // The box starts checked, so one press clears it and playIntro comes back false.
    view.press(id::kPlayIntro);
    view.press(id::kPlay);
  });
  TStartOptions options;
  // Set before the dialog opens, because the dialog takes its first window mode from here. The 0
  // expected afterwards then proves that pressing kWindowed was carried back.
  gWindowState.fullscreen = 1;
  ASSERT_TRUE(askSetupDialog(options));
  EXPECT_TRUE(shownOnScreen) << "the dialog was on the X server";
  EXPECT_FALSE(processShowsWindow(getpid(), "Dorvimatic")) << "the dialog is gone once it ended";
  EXPECT_EQ(options.gameFile, "a.qar");
  EXPECT_EQ(options.language, "Fran\xE7" "ais");
  EXPECT_FALSE(options.playIntro);
  EXPECT_EQ(gWindowState.fullscreen, 0);
  EXPECT_EQ(gRendererKind, kRendererDirect3D);
  EXPECT_EQ(description, (Lines{"Quillarden Game Description:", std::string(56, '-'), "File: " + folder.file("a.qar"),
                                "", "First line", "Second line"}));
}

TEST_F(SetupDialogGtkTest, ExitOrClosingTheWindowCancels) {
  writeProjectGame(folder.file("b.qdt"));
  for (const int control : {id::kExit, id::kCancel}) {
    platform::setGtkDialogScript([&](platform::SetupDialogView& view, int) { view.press(control); });
    TStartOptions options;
    EXPECT_FALSE(askSetupDialog(options));
    EXPECT_EQ(options.gameFile, "");
  }
}

TEST_F(SetupDialogGtkTest, ARefusedPlayShowsItsBoxAndKeepsTheDialogOpen) {
  // No game here.  The boxes go to the file the player's tests read.
  const EnvironmentSetting boxes("QUELP_MESSAGE_BOX_LOG", folder.file("boxes.txt"));
  bool stillOpen = false;
  platform::setGtkDialogScript([&](platform::SetupDialogView& view, int) {
    view.press(id::kPlay);
    // Looked up between the refused Play and Exit, the one moment that tells a dialog kept open
    // from one that closed.
    stillOpen = processShowsWindow(getpid(), "Dorvimatic");
    view.press(id::kExit);
  });
  TStartOptions options;
  EXPECT_FALSE(askSetupDialog(options));
  EXPECT_TRUE(stillOpen);
  // The whole file is compared, so a second box would fail the test too.
  EXPECT_EQ(folder.read("boxes.txt"), "Dorvimatic Information|Please select a game file.|3\n");
}

}  // namespace
