/*
 * Tests the launcher's form without any window: a recording view and a recording starter take its
 * orders, and the tests compare what they have noted down. The handlers are called directly, with
 * the keys and positions a toolkit would pass on. The licence is looked up in the current folder,
 * so the tests about it first switch to a temporary one.
 */
#include "launcher/launcher_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/current_folder.h"
#include "tests/launcher/recording_launcher.h"
#include "tests/support/temp_folder.h"

namespace {

class LauncherFormTest : public testing::Test {
 protected:
  RecordingView view;
  RecordingStarter starter;
  // Takes view and starter, so it must be declared after them.
  TForm1 form{view, starter};
};

struct TButtonCase {
  const char* name;
  void (TForm1::*click)();
  std::vector<std::string> programs;
  int closes;
};

// Cases are named by their names in test listings.
void PrintTo(const TButtonCase& c, std::ostream* out) { *out << c.name; }

// Each case gets a fixture of its own, so programs and closes start from nothing.
class LauncherButtonTest : public LauncherFormTest, public testing::WithParamInterface<TButtonCase> {};

TEST_P(LauncherButtonTest, StartsItsProgramOrCloses) {
  (form.*GetParam().click)();
  EXPECT_EQ(starter.programs, GetParam().programs);
  EXPECT_EQ(view.closes, GetParam().closes);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_TRUE(view.licences.empty());
}

const TButtonCase kButtonCases[] = {
    {"Play", &TForm1::Button4Click, {"quelp"}, 0},
    {"Tutorial", &TForm1::Button3Click, {"tutorial"}, 0},
    {"Exit", &TForm1::Button1Click, {}, 1},
};

// gtest accepts letters, digits and underscores in these names, so a new case's name must keep to
// them.
INSTANTIATE_TEST_SUITE_P(Buttons, LauncherButtonTest, testing::ValuesIn(kButtonCases),
                         [](const testing::TestParamInfo<TButtonCase>& info) { return std::string(info.param.name); });

TEST_F(LauncherFormTest, EscapeIsSwallowedAndClosesTheArrowsMoveTheHighlightAndGoOn) {
  // The result tells whether the key is used up: false lets it go on.
  EXPECT_FALSE(form.FormKeyDown(TLauncherKey::down));
  EXPECT_FALSE(form.FormKeyDown(TLauncherKey::down));
  EXPECT_EQ(form.panels().highlighted(), 2);
  EXPECT_FALSE(form.FormKeyDown(TLauncherKey::up));
  EXPECT_EQ(form.panels().highlighted(), 1);
  EXPECT_FALSE(form.FormKeyDown(TLauncherKey::other));
  EXPECT_EQ(view.closes, 0);
  EXPECT_TRUE(form.FormKeyDown(TLauncherKey::escape));
  EXPECT_EQ(view.closes, 1);
}

TEST_F(LauncherFormTest, TheLeftButtonDragsTheWindowWithTheAnchorUnderThePointer) {
  form.FormMouseMove(700, 500);  // not pressed: nothing moves
  form.FormMouseDown(TForm1::kLeftButton, 10, 20);
  // The window goes to the pointer minus the anchor: 500 - 10 = 490 and 400 - 20 = 380.
  form.FormMouseMove(500, 400);
  form.FormMouseMove(510, 405);
  form.FormMouseUp();
  form.FormMouseMove(600, 600);
  const std::vector<std::pair<int, int>> expected = {{490, 380}, {500, 385}};
  EXPECT_EQ(view.moves, expected);
}

TEST_F(LauncherFormTest, OtherButtonsDoNotDragAndAnyReleaseEndsTheDrag) {
  for (int button : {2, 3}) {
    form.FormMouseDown(button, 10, 20);
    form.FormMouseMove(500, 400);
  }
  EXPECT_TRUE(view.moves.empty());
  form.FormMouseDown(TForm1::kLeftButton, 10, 20);
  EXPECT_TRUE(form.dragging());
  // Takes no button, so the release of a different one ends the drag too.
  form.FormMouseUp();
  EXPECT_FALSE(form.dragging());
}

TEST_F(LauncherFormTest, TheLicenceOfTheCurrentFolderIsShown) {
  TempFolder folder;
  folder.write("licenza.rtf", "{\\rtf1 {\\b Licenza}\\par Testo}");
  CurrentFolder inside(folder.path());
  form.Button2Click();
  ASSERT_EQ(view.licences.size(), 1u);
  // The end of the group closes the bold run, so the line break opens the next one. 24 half points
  // is the size when the text sets none.
  const std::vector<TRtfRun> expected = {{"Licenza", TRtfFormat{true, false, false, 24}}, {"\nTesto", TRtfFormat{}}};
  EXPECT_EQ(view.licences[0], expected);
  EXPECT_TRUE(view.messages.empty());
}

TEST_F(LauncherFormTest, WithoutALicenceFileTheMessageAndNoLicenceWindow) {
  TempFolder folder;
  CurrentFolder inside(folder.path());
  form.Button2Click();
  // A folder of that name is no licence either.
  std::filesystem::create_directory(folder.file("licenza.rtf"));
  form.Button2Click();
  const std::vector<std::string> expected(2, "File \"licenza.rtf\" non trovato!");
  EXPECT_EQ(view.messages, expected);
  EXPECT_TRUE(view.licences.empty());
}

}  // namespace
