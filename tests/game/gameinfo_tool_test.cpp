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
    "Loadings\t1\nLoadings\t0\t0\tLoading\nPersons\t1\nPersons\t0\t0\tHero\nBags\t0\nButtons\t0\n"
    "Fonts\t0\nScreens\t3\nScreens\t0\t0\tRoom\nScreens\t1\t1\tHall\nScreens\t2\t2\tMenu\nPoints\t6\n"
    "Points\t0\t0\tFloorLeft\nPoints\t1\t1\tFloorFrontLeft\nPoints\t2\t2\tFloorFrontRight\n"
    "Points\t3\t3\tFloorRight\nPoints\t4\t4\tFloorBackLeft\nPoints\t5\t5\tFloorBackRight\n"
    "Objects\t6\nObjects\t0\t0\tHeroStart\nObjects\t1\t1\tDoor\nObjects\t2\t2\tLamp\n"
    "Objects\t3\t3\tMenuButton\nObjects\t4\t0\tHallDoor\nObjects\t5\t0\tResume\nActions\t5\n"
    "Actions\t0\t0\tStart\nActions\t1\t0\tGoToHall\nActions\t2\t0\tOpenMenu\nActions\t3\t0\tGoToRoom\n"
    "Actions\t4\t0\tCloseMenu\nActionParts\t26\nActionParts\t0\t0\tSetScore\n"
    "ActionParts\t1\t1\tOpenDoor\nActionParts\t2\t2\tWait\nActionParts\t3\t3\tAddBonus\n"
    "ActionParts\t4\t4\tIfReady\nActionParts\t5\t5\tPenalty\nActionParts\t6\t6\tOrElse\n"
    "ActionParts\t7\t7\tLightOn\nActionParts\t8\t8\tEndIfReady\nActionParts\t9\t9\tCountRound\n"
    "ActionParts\t10\t10\tWaitRound\nActionParts\t11\t11\tIfMoreRounds\nActionParts\t12\t12\tNextRound\n"
    "ActionParts\t13\t13\tEndIfMoreRounds\nActionParts\t14\t14\tIfHighScore\n"
    "ActionParts\t15\t15\tDoubleScore\nActionParts\t16\t16\tEndIfHighScore\n"
    "ActionParts\t17\t17\tCloseDoor\nActionParts\t18\t18\tWaitAgain\nActionParts\t19\t19\tGreeting\n"
    "ActionParts\t20\t20\tIntroduction\nActionParts\t21\t21\tQuit\nActionParts\t22\t0\tGoToHallChange\n"
    "ActionParts\t23\t0\tOpenMenuChange\nActionParts\t24\t0\tGoToRoomChange\n"
    "ActionParts\t25\t0\tCloseMenuChange\nAnimations\t4\nAnimations\t0\t3\tfront\n"
    "Animations\t1\t1\tback\nAnimations\t2\t2\tleft\nAnimations\t3\t0\tright\nConditions\t3\n"
    "Conditions\t0\t0\tDoorOpen\nConditions\t1\t1\tLit\nConditions\t2\t2\tReady\nDialogs\t0\n"
    "DialogParts\t0\nSprites\t7\nSprites\t0\t0\tLoadingBar\nSprites\t1\t1\tHeroStartSprite\n"
    "Sprites\t2\t2\tDoorSprite\nSprites\t3\t3\tLampSprite\nSprites\t4\t4\tMenuButtonSprite\n"
    "Sprites\t5\t5\tHallDoorSprite\nSprites\t6\t6\tResumeSprite\nTexts\t9\nTexts\t0\t0\tHeroStartName\n"
    "Texts\t1\t1\tHeroName\nTexts\t21\t21\tGreetingText\nTexts\t22\t22\tIntroductionText\n"
    "Texts\t24\t24\tDoorName\nTexts\t26\t26\tLampName\nTexts\t27\t27\tMenuButtonName\n"
    "Texts\t29\t29\tHallDoorName\nTexts\t31\t31\tResumeName\nCursors\t0\nCommentSets\t0\nOutfits\t1\n"
    "Outfits\t0\t0\tHeroOutfit\nLanguages\t1\nLanguages\t0\t0\tEnglish\nTextLanguages\t8\n"
    "TextLanguages\t0\t0\tEnglish\nTextLanguages\t1\t0\tEnglish\nTextLanguages\t2\t0\tEnglish\n"
    "TextLanguages\t3\t0\tEnglish\nTextLanguages\t4\t0\tEnglish\nTextLanguages\t5\t0\tEnglish\n"
    "TextLanguages\t6\t0\tEnglish\nTextLanguages\t7\t0\tEnglish\nValues\t3\nValues\t0\t0\tScore\n"
    "Values\t1\t1\tRounds\nValues\t2\t2\tRoundDelay\nParticles\t0\nParticleContainers\t0\nTextsSave\t0\n"
    "ActionsSave\t0\nAnimationsSave\t0\nCommentSetEntries\t0\nAnimationFrames\t0\n";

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
