// Runs gameinfo as a user does on the demo game: its project file, its
// archive, a program file carrying the archive, a save game over it, and
// files that do not load.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/composed_directory.h"
#include "player/files/key_settings.h"
#include "player/files/xml_file.h"
#include "player/game/table_ids.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/game_file_loader.h"

namespace {

const std::string kDemo = DEMO_GAME_DIR;

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// The demo game's tables in the document's order, each followed by its
// objects: id, order and name.
const std::string kDemoObjects =
    "Loadings\t1\nLoadings\t0\t0\tLoading\n"
    "Persons\t1\nPersons\t0\t0\tHero\n"
    "Bags\t0\nButtons\t0\nFonts\t0\n"
    "Screens\t3\nScreens\t0\t0\tRoom\nScreens\t1\t1\tHall\nScreens\t2\t2\tMenu\n"
    "Points\t0\n"
    "Objects\t6\nObjects\t0\t0\tHeroStart\nObjects\t1\t1\tDoor\nObjects\t2\t2\tLamp\n"
    "Objects\t3\t3\tMenuButton\nObjects\t4\t0\tHallDoor\nObjects\t5\t0\tResume\n"
    "Actions\t5\nActions\t0\t0\tGoToHall\nActions\t1\t0\tOpenMenu\nActions\t2\t0\tGoToRoom\n"
    "Actions\t3\t0\tCloseMenu\nActions\t4\t4\tStart\n"
    "ActionParts\t6\nActionParts\t0\t0\tGoToHallChange\nActionParts\t1\t0\tOpenMenuChange\n"
    "ActionParts\t2\t0\tGoToRoomChange\nActionParts\t3\t0\tCloseMenuChange\nActionParts\t4\t0\tGreeting\n"
    "ActionParts\t5\t1\tIntroduction\n"
    "Animations\t4\nAnimations\t0\t0\tfront\nAnimations\t1\t1\tback\nAnimations\t2\t2\tleft\n"
    "Animations\t3\t3\tright\n"
    "Conditions\t0\nDialogs\t0\nDialogParts\t0\n"
    "Sprites\t7\nSprites\t0\t0\tLoadingBar\nSprites\t1\t1\tHeroStartSprite\nSprites\t2\t2\tDoorSprite\n"
    "Sprites\t3\t3\tLampSprite\nSprites\t4\t4\tMenuButtonSprite\nSprites\t5\t5\tHallDoorSprite\n"
    "Sprites\t6\t6\tResumeSprite\n"
    "Texts\t9\nTexts\t0\t0\tHeroStartName\nTexts\t1\t1\tHeroName\nTexts\t2\t2\tDoorName\n"
    "Texts\t4\t4\tLampName\nTexts\t5\t5\tMenuButtonName\nTexts\t7\t7\tHallDoorName\n"
    "Texts\t9\t9\tResumeName\nTexts\t11\t11\tGreetingText\nTexts\t12\t12\tIntroductionText\n"
    "Cursors\t0\nCommentSets\t0\n"
    "Outfits\t1\nOutfits\t0\t0\tHeroOutfit\n"
    "Languages\t1\nLanguages\t0\t0\tEnglish\n"
    "TextLanguages\t8\nTextLanguages\t0\t0\tEnglish\nTextLanguages\t1\t0\tEnglish\nTextLanguages\t2\t0\tEnglish\n"
    "TextLanguages\t3\t0\tEnglish\nTextLanguages\t4\t0\tEnglish\nTextLanguages\t5\t0\tEnglish\n"
    "TextLanguages\t6\t0\tEnglish\nTextLanguages\t7\t0\tEnglish\n"
    "Values\t0\nParticles\t0\nParticleContainers\t0\n"
    "TextsSave\t0\nActionsSave\t0\nAnimationsSave\t0\nCommentSetEntries\t0\nAnimationFrames\t0\n";

// The count lines alone.
std::string countsOf(const std::string& listing) {
  std::string counts;
  size_t start = 0;
  while (start < listing.size()) {
    const size_t end = listing.find('\n', start);
    const std::string line = listing.substr(start, end - start + 1);
    if (std::count(line.begin(), line.end(), '\t') == 1) counts += line;
    start = end + 1;
  }
  return counts;
}

class GameinfoToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TAdventureDefinitionsRegistered registered;
    gComposedDirectory.clear();
  }
  void TearDown() override {
    gComposedDirectory.clear();
    setXMLWriteMode(true, true);
  }

  ToolRun run(const std::string& tool, const std::string& arguments) {
    const std::string command = "cd " + folder.path() + " && " + tool + " " + arguments + " >" +
                                folder.file("stdout") + " 2>" + folder.file("stderr");
    const int raw = std::system(command.c_str());
    return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, folder.read("stdout"), folder.read("stderr")};
  }
  ToolRun gameinfo(const std::string& arguments) { return run(GAMEINFO_TOOL, arguments); }

  TempFolder folder;
};

}  // namespace

TEST_F(GameinfoToolTest, ListsTheDemoFromProjectFileArchiveAndProgramFile) {
  ToolRun project = gameinfo(kDemo + "demo.qdt --objects");
  EXPECT_EQ(project.status, 0) << project.err;
  EXPECT_EQ(project.out, kDemoObjects);
  EXPECT_EQ(project.err, "");

  ToolRun counts = gameinfo(kDemo + "demo.qdt");
  EXPECT_EQ(counts.status, 0);
  EXPECT_EQ(counts.out, countsOf(kDemoObjects));
  EXPECT_EQ(std::count(counts.out.begin(), counts.out.end(), '\n'), 29);

  ToolRun archive = gameinfo(kDemo + "demo.qar --objects");
  EXPECT_EQ(archive.status, 0) << archive.err;
  EXPECT_EQ(archive.out, kDemoObjects);

  // A program carrying the archive, as the player ships a game.
  folder.write("player", "#!/bin/sh\nexit 0\n");
  chmod(folder.file("player").c_str(), 0755);
  ASSERT_EQ(run(QAR_TOOL, "append player " + kDemo + "demo.qar game").status, 0);
  ToolRun program = gameinfo("game --objects");
  EXPECT_EQ(program.status, 0) << program.err;
  EXPECT_EQ(program.out, kDemoObjects);
}

TEST_F(GameinfoToolTest, FilesThatDoNotLoadExitWithTheLoggedReason) {
  folder.write("broken.qdt", "<QuillardenAdventure version = \"57\">\n<Game id = \"1\" order = \"1\">\n<Screens");
  folder.write("other.qdt", "<SaveGame version = \"57\">\n</SaveGame>\n");
  folder.write("fake.qar", "not an archive, just text");
  folder.write("empty.qdt", "");
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"missing.qdt", "The file "},
      {"broken.qdt", "Error loading game "},
      {"other.qdt", "XML Error line 1: expected QuillardenAdventure instead of SaveGame"},
      {"fake.qar", "The composed file "},
      {"empty.qdt", "can't open game data "},
  };
  for (const auto& c : cases) {
    ToolRun failed = gameinfo(c.file);
    EXPECT_EQ(failed.status, 1) << c.file;
    EXPECT_EQ(failed.out, "") << c.file;
    EXPECT_NE(failed.err.find(c.reason), std::string::npos) << c.file << ": " << failed.err;
  }
  EXPECT_EQ(gameinfo("").status, 2);
  EXPECT_EQ(gameinfo(kDemo + "demo.qdt --frobnicate").status, 2);
  EXPECT_EQ(gameinfo(kDemo + "demo.qdt --save").status, 2);
}

TEST_F(GameinfoToolTest, ListsASaveGameReadOverTheDemo) {
  // A save game as the player writes it: the running state in the Game and
  // the save tables, keyed with the save-game password.
  {
    TQuillardenAdventure game;
    ASSERT_TRUE(loadGameAsPlayer(game, kDemo + "demo.qdt"));
    const TDataHandle& root = game.getRoot();
    TDataList persons;
    game.getObjects(table::kPersons, persons, true);
    const TDataHandle room = root.getLinkTarget(kElemFirstScreen);
    root.setString(kElemSaveGameName, "In the room");
    root.setLink(kElemGameCurrentScreen, room);
    root.setLink(kElemGameCurrentPerson, persons.at(0));
    persons.at(0).setPoint(kElemPersonPosition, TPoint(100, 410));
    const TDataHandle running = game.createSaveObject(table::kActionsSave, root.getLinkTarget(kElemGameStartAction));
    game.setName(running, "RunningStart");
    setXMLWriteMode(true, true);
    ASSERT_TRUE(game.saveSavegameFile(folder.file("save.xml"), TFilePath(kDemo + "demo.qdt"),
                                      gKeySettings.savePassword));
  }
  std::string expected = kDemoObjects;
  const std::string before = "ActionsSave\t0\n";
  expected.replace(expected.find(before), before.size(), "ActionsSave\t1\nActionsSave\t0\t0\tRunningStart\n");

  for (const std::string& game : {kDemo + "demo.qdt", kDemo + "demo.qar"}) {
    ToolRun saved = gameinfo(game + " --save save.xml --objects");
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, expected) << game;
  }
  // A missing save file does not load.
  ToolRun missing = gameinfo(kDemo + "demo.qdt --save none.xml");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.xml"), std::string::npos) << missing.err;
  // Game data is no save game.
  ToolRun wrongKind = gameinfo(kDemo + "demo.qdt --save " + kDemo + "demo.qdt");
  EXPECT_EQ(wrongKind.status, 1);
  EXPECT_NE(wrongKind.err.find("can't open save game"), std::string::npos) << wrongKind.err;

  // The save game's state reads back through the document as well.
  TQuillardenAdventure game;
  ASSERT_TRUE(loadSavegameOverGame(game, kDemo + "demo.qdt", folder.file("save.xml")));
  EXPECT_EQ(game.getRoot().getString(kElemSaveGameName), "In the room");
  EXPECT_EQ(game.getRoot().getLinkTarget(kElemGameCurrentScreen).getName(), "Room");
  TDataList persons;
  game.getObjects(table::kPersons, persons, true);
  EXPECT_EQ(persons.at(0).getPoint(kElemPersonPosition), TPoint(100, 410));
}
