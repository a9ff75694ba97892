// The setup dialog's logic on a view without a display.
#include "player/shell/setup_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/graphics/renderer_kind.h"
#include "player/shell/game_description.h"
#include "player/shell/start_options.h"
#include "player/shell/window_state.h"
#include "tests/shell/setup_dialog_fixture.h"

namespace {

namespace id = platform::setup_control;
using Lines = std::vector<std::string>;

// FakeSetupView records a box as "title|text", so this prefix plus the text makes a complete
// entry.
const std::string kInformation = "Dorvimatic Information|";

// Holds the view and the dialog as members so that a test can question both after the run has
// ended. The view keeps its boxes, descriptions and end code from run to run, so tests that loop
// assign a new FakeSetupView where old records would disturb the next check.
class SetupDialogLogicTest : public SetupDialogTest {
 protected:
  // Runs the dialog as playerMain makes it, with the script playing the user.
  bool run(const std::function<void(FakeSetupView&)>& script, int renderer = kRendererOpenGL, bool fullscreen = true,
           bool intro = true) {
    // Each run gets a new dialog, which replaces the one before. The getters used after a run
    // therefore answer for the latest run.
    dialog = std::make_unique<TSetupDialog>(nullptr, renderer, fullscreen, intro);
    view.script = script;
    return dialog->run(view);
  }

  std::string gameFile() const {
    std::string file;
    dialog->getGameFile(file);
    return file;
  }

  FakeSetupView view;
  std::unique_ptr<TSetupDialog> dialog;
};

// Covers what gets into the list. Extensions match in any case, a ".qar" is listed by its name
// without a look inside, and an ".exe" is listed only when it carries an archive. Games one folder
// down appear with their folder in front, while sub/deeper/e.qdt is too deep.
TEST_F(SetupDialogLogicTest, GamesBesideThePlayerAndOneFolderDownAreListedSorted) {
  namespace fs = std::filesystem;
  writeProjectGame(folder.file("b.QDT"));
  writeLanguageArchive(folder.file("A.qar"), {"English"}, "");
  folder.write("c.Qar", "no archive, listed by its name");
  folder.write("readme.txt", "");
  folder.write("plain.exe", "a program without a game");
  writeLanguageArchive(folder.file("packed.exe"), {"English"}, "");
  fs::create_directories(folder.file("sub/deeper"));
  writeProjectGame(folder.file("sub/d.qdt"));
  writeProjectGame(folder.file("sub/deeper/e.qdt"));
  // A name longer than any fixed field a list text might be copied into.
  const std::string longName = "sub/" + std::string(120, 'x') + ".qdt";
  // The name has 4 + 120 + 4 = 128 characters. It must come back whole from the list and from
  // getGameFile.
  writeProjectGame(folder.file(longName));

  run([&](FakeSetupView& v) {
    EXPECT_EQ(v.rows(id::kGames), (Lines{"A.qar", "b.QDT", "c.Qar", "packed.exe", "sub/d.qdt", longName}));
    EXPECT_EQ(v.selectedRow(id::kGames), 0) << "the first game is selected";
    ASSERT_TRUE(v.chooseText(id::kGames, longName));
    v.press(id::kPlay);
  });
  ASSERT_TRUE(dialog->isAccepted());
  EXPECT_EQ(gameFile(), longName);
}

TEST_F(SetupDialogLogicTest, StartsWithTheOptionsGiven) {
  struct Case {
    int renderer;
    bool fullscreen;
    bool intro;
    int checkedRenderer;
    int checkedMode;
  };
  // The two cases differ in renderer, window mode and intro alike, so a dialog that ignored its
  // arguments and showed fixed settings would fail one of them.
  for (const Case& c : {Case{kRendererOpenGL, true, true, id::kOpenGL, id::kFullscreen},
                        Case{kRendererDirect3D, false, false, id::kDirect3D, id::kWindowed}}) {
    run([&](FakeSetupView& v) {
      EXPECT_TRUE(v.isChecked(c.checkedRenderer));
      EXPECT_TRUE(v.isChecked(c.checkedMode));
      EXPECT_FALSE(v.isChecked(c.checkedMode == id::kWindowed ? id::kFullscreen : id::kWindowed));
      EXPECT_EQ(v.isChecked(id::kPlayIntro), c.intro);
      EXPECT_FALSE(v.isChecked(id::kWriteLogFile));
    }, c.renderer, c.fullscreen, c.intro);
  }
}

// "deutsch" comes before "English" because the sort ignores case. By byte values the capital E
// would come first. Play without touching the list then takes row 0, so the language handed on is
// "deutsch".
TEST_F(SetupDialogLogicTest, AnArchiveListsItsLanguagesSortedWithTheFirstSelected) {
  writeLanguageArchive(folder.file("game.qar"), {"English", "Fran\xE7" "ais", "deutsch"}, "");
  const bool accepted = run([](FakeSetupView& v) {
    EXPECT_EQ(v.rows(id::kLanguages), (Lines{"deutsch", "English", "Fran\xE7" "ais"}));
    EXPECT_EQ(v.selectedRow(id::kLanguages), 0);
    v.press(id::kPlay);
  });
  ASSERT_TRUE(accepted);
  std::string language;
  EXPECT_TRUE(dialog->getLanguage(language));
  EXPECT_EQ(language, "deutsch");
  EXPECT_EQ(gameFile(), "game.qar");
}

TEST_F(SetupDialogLogicTest, PlayTakesTheChoiceOrSaysWhatIsMissing) {
  struct Case {
    const char* what;
    bool games;           // an archive with languages and a project game
    const char* choose;   // the game chosen, nullptr for none
    bool noLanguage;      // the language combo emptied of its selection
    bool log;             // "write LogFile" checked
    Lines boxes;
    bool accepted;
  };
  // A missing language refuses Play only for a game that has languages: the project passes with
  // the selection removed, the archive does not. In the third case the log is on after the refusal
  // and stays on when the dialog is left with Exit.
  const Case cases[] = {
      {"no game found", false, nullptr, false, false, {kInformation + "Please select a game file."}, false},
      {"archive, no language", true, "game.qar", true, false, {kInformation + "Please choose a language."}, false},
      {"the log is on although refused", true, "game.qar", true, true, {kInformation + "Please choose a language."},
       false},
      {"archive with its language", true, "game.qar", false, false, {}, true},
      {"a project after an archive", true, "game.qdt", true, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files, the log switch and the recorded boxes would carry over from the case before. The
    // first case needs an empty folder, and the case after the logged one expects the log to be
    // off again.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) std::filesystem::remove_all(entry);
    resetLogForTests();
    view = FakeSetupView();
    if (c.games) {
      writeLanguageArchive(folder.file("game.qar"), {"English"}, "");
      writeProjectGame(folder.file("game.qdt"));
    }
    run([&](FakeSetupView& v) {
      if (c.games) {
        // The archive is chosen first in each case with games, so its languages are loaded before
        // c.choose. For "game.qdt" this makes the step from an archive to a project that the last
        // case is about.
        ASSERT_TRUE(v.chooseText(id::kGames, "game.qar"));
      }
      if (c.choose) {
        ASSERT_TRUE(v.chooseText(id::kGames, c.choose));
      }
      // Index -1 stands for no selection. The rows stay in the list, so the dialog has languages
      // to offer but none chosen.
      if (c.noLanguage) v.selectRow(id::kLanguages, -1);
      if (c.log) v.press(id::kWriteLogFile);
      v.press(id::kPlay);
      EXPECT_EQ(v.boxes, c.boxes);
      EXPECT_EQ(v.ended, c.accepted) << "a refused Play keeps the dialog open";
      if (!c.accepted) v.press(id::kExit);
    });
    EXPECT_EQ(dialog->isAccepted(), c.accepted);
    EXPECT_EQ(gLogToFile, c.log);
  }
}

TEST_F(SetupDialogLogicTest, PlayReturnsTheSettingsChecked) {
  writeProjectGame(folder.file("game.qdt"));
  // The run starts with OpenGL, fullscreen and the intro on, the defaults of run(). The three
  // presses before Play change all of them, so no expected value below could be a default left
  // standing.
  ASSERT_TRUE(run([](FakeSetupView& v) {
    v.press(id::kDirect3D);
    v.press(id::kWindowed);
    v.press(id::kPlayIntro);
    v.press(id::kPlay);
  }));
  EXPECT_EQ(dialog->getRendererKind(), kRendererDirect3D);
  EXPECT_TRUE(dialog->isWindowed());
  EXPECT_FALSE(dialog->playIntro());
  std::string language = "kept";
  EXPECT_FALSE(dialog->getLanguage(language)) << "a project game has no language list";
  EXPECT_EQ(gameFile(), "game.qdt");
}

TEST_F(SetupDialogLogicTest, ExitAndEscapeCancel) {
  writeProjectGame(folder.file("game.qdt"));
  for (const int control : {id::kExit, id::kCancel}) {
    EXPECT_FALSE(run([&](FakeSetupView& v) { v.press(control); }));
    // Exit and Escape end the dialog with the same code, so the caller sees one kind of cancel.
    EXPECT_EQ(view.endCode, 2);
    EXPECT_TRUE(view.boxes.empty());
    view = FakeSetupView();
  }
}

// Switching from a.qar to a game without languages has to empty the list. Rows left behind would
// make Play hand on a language of a.qar, or ask for one that the chosen game does not have.
TEST_F(SetupDialogLogicTest, ALanguageListCountsOnlyForTheGameThatHasOne) {
  writeLanguageArchive(folder.file("a.qar"), {"English", "Deutsch"}, "");
  writeLanguageArchive(folder.file("b.qar"), {}, "");  // a Game without Languages
  writeProjectGame(folder.file("c.qdt"));
  for (const char* other : {"b.qar", "c.qdt"}) {
    SCOPED_TRACE(other);
    run([&](FakeSetupView& v) {
      ASSERT_EQ(v.rows(id::kLanguages).size(), 2u) << "a.qar is selected first";
      ASSERT_TRUE(v.chooseText(id::kGames, other));
      EXPECT_TRUE(v.rows(id::kLanguages).empty());
      v.press(id::kPlay);
      EXPECT_TRUE(v.boxes.empty()) << "no language is asked for";
    });
    ASSERT_TRUE(dialog->isAccepted());
    std::string language;
    EXPECT_FALSE(dialog->getLanguage(language));
    EXPECT_EQ(language, "") << "no language of a.qar is handed on";
    view = FakeSetupView();
  }
}

// Reading an archive's languages mounts it in the global gComposedDirectory. If it stayed mounted
// when a project is played, file lookups of the project could be answered from the archive, as the
// search for "load.dat" checks.
TEST_F(SetupDialogLogicTest, AProjectChosenAfterAnArchiveFindsNoEntriesOfIt) {
  writeLanguageArchive(folder.file("a.qar"), {"English"}, "");
  writeProjectGame(folder.file("b.qdt"));
  run([&](FakeSetupView& v) {
    EXPECT_GT(gComposedDirectory.count(), 0) << "a.qar is mounted for its languages";
    ASSERT_TRUE(v.chooseText(id::kGames, "b.qdt"));
    v.press(id::kPlay);
  });
  ASSERT_TRUE(dialog->isAccepted());
  EXPECT_EQ(gComposedDirectory.count(), 0);
  EXPECT_FALSE(fileExists(TFilePath("load.dat", kPathPlain), true));

  // An archive chosen stays mounted for the game.
  view = FakeSetupView();
  // No game is chosen here, so the preselected first row, a.qar, is played.
  run([](FakeSetupView& v) { v.press(id::kPlay); });
  ASSERT_TRUE(dialog->isAccepted());
  EXPECT_EQ(gameFile(), "a.qar");
  EXPECT_GT(gComposedDirectory.count(), 0);
}

TEST_F(SetupDialogLogicTest, InfoShowsTheSelectedGamesDescription) {
  writeLanguageArchive(folder.file("a.qar"), {"English"}, "A short game.<br>Made for tests.\nEnjoy");
  writeProjectGame(folder.file("b.qdt"));
  run([](FakeSetupView& v) {
    v.press(id::kInfo);
    ASSERT_TRUE(v.chooseText(id::kGames, "b.qdt"));
    v.press(id::kInfo);
  });
  const std::string head = "Quillarden Game Description:";
  const std::string rule(56, '-');
  ASSERT_EQ(view.descriptions.size(), 2u);
  // The last "<br>" stands before "Made for tests.", so the line feed after it cuts as well and
  // the text gives three lines. The head, the rule, the file and an empty line come before them.
  EXPECT_EQ(view.descriptions[0], (Lines{head, rule, "File: " + folder.file("a.qar"), "", "A short game.",
                                         "Made for tests.", "Enjoy"}));
  EXPECT_EQ(view.descriptions[1],
            (Lines{head, rule, "File: " + folder.file("b.qdt"), "", "No further information available."}));
}

TEST_F(SetupDialogLogicTest, InfoWithoutAGameAsksForOne) {
  run([](FakeSetupView& v) {
    v.press(id::kInfo);
    v.press(id::kPlay);
  });
  // Info and Play word their request differently, "choose" and "select", so the two entries also
  // show which button raised which box.
  EXPECT_EQ(view.boxes, (Lines{kInformation + "Please choose a game file.", kInformation + "Please select a game file."}));
  EXPECT_TRUE(view.descriptions.empty());
}

TEST_F(SetupDialogLogicTest, DescriptionLinesAreCutAtBreaksThenAtLineFeeds) {
  struct Case {
    std::string about;
    Lines lines;
  };
  // The text is cut at each "<br>", and only the piece after the last one is cut again at line
  // feeds. So "x\ny<br>z\nw" gives "x\ny", then "z" and "w". A separator at the end leaves an
  // empty last line, and empty text still gives one empty line.
  const Case cases[] = {
      {"", {""}},
      {"One line", {"One line"}},
      {"a<br>b<br>c", {"a", "b", "c"}},
      {"a<br>", {"a", ""}},
      // Line feeds before the last break stay inside their line.
      {"x\ny<br>z\nw", {"x\ny", "z", "w"}},
      {"K\xF6" "nig\n", {"K\xF6" "nig", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(cutDescription(c.about), c.lines) << c.about;
  // Only ".qar" games have a description: a program carrying the same
  // archive has none.
  writeLanguageArchive(folder.file("a.qar"), {"English"}, "About");
  EXPECT_EQ(gameDescriptionLines("a.qar").back(), "About");
  // The copy has the same bytes under another name, so the extension alone decides that the
  // description is left out.
  std::filesystem::copy_file(folder.file("a.qar"), folder.file("a.exe"));
  EXPECT_EQ(gameDescriptionLines("a.exe").back(), "No further information available.");
  std::string about;
  EXPECT_FALSE(readGameAbout("missing.qar", about));
}

}  // namespace
