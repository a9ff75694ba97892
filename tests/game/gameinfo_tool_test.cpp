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
    "Loadings\t1\nLoadings\t0\t0\tLoading\nPersons\t1\nPersons\t0\t0\tHero\nBags\t2\n"
    "Bags\t0\t0\tHeroInterface\nBags\t1\t1\tHeroInventory\nButtons\t8\nButtons\t0\t0\tLook\n"
    "Buttons\t1\t1\tUse\nButtons\t2\t0\tScrollBack\nButtons\t3\t1\tSlot1\nButtons\t4\t2\tSlot2\n"
    "Buttons\t5\t3\tSlot3\nButtons\t6\t4\tSlot4\nButtons\t7\t5\tScrollForward\nFonts\t0\nScreens\t3\n"
    "Screens\t0\t0\tRoom\nScreens\t1\t1\tHall\nScreens\t2\t2\tMenu\nPoints\t6\n"
    "Points\t0\t0\tFloorLeft\nPoints\t1\t1\tFloorFrontLeft\nPoints\t2\t2\tFloorFrontRight\n"
    "Points\t3\t3\tFloorRight\nPoints\t4\t4\tFloorBackLeft\nPoints\t5\t5\tFloorBackRight\n"
    "Objects\t14\nObjects\t0\t0\tHeroStart\nObjects\t1\t0\tKey\nObjects\t2\t1\tApple\n"
    "Objects\t3\t2\tGem\nObjects\t4\t3\tCrowbarItem\nObjects\t5\t1\tCrowbar\nObjects\t6\t2\tDoor\n"
    "Objects\t7\t3\tOpenDoor\nObjects\t8\t4\tLamp\nObjects\t9\t5\tFlickeringLamp\n"
    "Objects\t10\t6\tMenuButton\nObjects\t11\t0\tHallDoor\nObjects\t12\t0\tResume\n"
    "Objects\t13\t1\tQuit\nActions\t9\nActions\t0\t0\tStart\nActions\t1\t0\tTakeCrowbar\n"
    "Actions\t2\t0\tGoToHall\nActions\t3\t0\tPryDoorOpen\nActions\t4\t0\tSayWarm\n"
    "Actions\t5\t0\tOpenMenu\nActions\t6\t0\tGoToRoom\nActions\t7\t0\tCloseMenu\n"
    "Actions\t8\t0\tEndGame\nActionParts\t40\nActionParts\t0\t0\tHideInterface\n"
    "ActionParts\t1\t1\tHideInventory\nActionParts\t2\t2\tGiveKey\nActionParts\t3\t3\tGiveApple\n"
    "ActionParts\t4\t4\tSetScore\nActionParts\t5\t5\tOpenDoor\nActionParts\t6\t6\tWait\n"
    "ActionParts\t7\t7\tAddBonus\nActionParts\t8\t8\tIfReady\nActionParts\t9\t9\tPenalty\n"
    "ActionParts\t10\t10\tOrElse\nActionParts\t11\t11\tLightOn\nActionParts\t12\t12\tEndIfReady\n"
    "ActionParts\t13\t13\tCountRound\nActionParts\t14\t14\tWaitRound\n"
    "ActionParts\t15\t15\tIfMoreRounds\nActionParts\t16\t16\tNextRound\n"
    "ActionParts\t17\t17\tEndIfMoreRounds\nActionParts\t18\t18\tIfHighScore\n"
    "ActionParts\t19\t19\tDoubleScore\nActionParts\t20\t20\tEndIfHighScore\n"
    "ActionParts\t21\t21\tCloseDoor\nActionParts\t22\t22\tWaitAgain\nActionParts\t23\t23\tGreeting\n"
    "ActionParts\t24\t24\tIntroduction\nActionParts\t25\t25\tWalkRoundCrate\n"
    "ActionParts\t26\t26\tGiveGem\nActionParts\t27\t27\tShowInterface\n"
    "ActionParts\t28\t28\tShowInventory\nActionParts\t29\t29\tScrollToLamp\n"
    "ActionParts\t30\t30\tLookAtLamp\nActionParts\t31\t0\tGiveCrowbar\n"
    "ActionParts\t32\t1\tCrowbarGone\nActionParts\t33\t0\tGoToHallChange\n"
    "ActionParts\t34\t0\tDoorOpens\nActionParts\t35\t0\tSayWarmLine\n"
    "ActionParts\t36\t0\tOpenMenuChange\nActionParts\t37\t0\tGoToRoomChange\n"
    "ActionParts\t38\t0\tCloseMenuChange\nActionParts\t39\t0\tEndGameQuit\nAnimations\t5\n"
    "Animations\t0\t3\tfront\nAnimations\t1\t1\tback\nAnimations\t2\t2\tleft\n"
    "Animations\t3\t0\tright\nAnimations\t4\t0\tFlicker\nConditions\t4\nConditions\t0\t0\tDoorOpen\n"
    "Conditions\t1\t1\tLit\nConditions\t2\t2\tReady\nConditions\t3\t3\tCrowbarTaken\nDialogs\t0\n"
    "DialogParts\t0\nSprites\t21\nSprites\t0\t0\tLoadingBar\nSprites\t1\t1\tHeroStartSprite\n"
    "Sprites\t2\t2\tLookSelectedSprite\nSprites\t3\t3\tLookSprite\nSprites\t4\t4\tUseSelectedSprite\n"
    "Sprites\t5\t5\tUseSprite\nSprites\t7\t7\tScrollBackSprite\n"
    "Sprites\t17\t17\tScrollForwardSprite\nSprites\t18\t18\tKeySprite\nSprites\t19\t19\tAppleSprite\n"
    "Sprites\t20\t20\tGemSprite\nSprites\t21\t21\tCrowbarItemSprite\nSprites\t22\t22\tCrowbarSprite\n"
    "Sprites\t23\t23\tDoorSprite\nSprites\t24\t24\tOpenDoorSprite\nSprites\t25\t25\tLampSprite\n"
    "Sprites\t26\t26\tFlickeringLampSprite\nSprites\t27\t27\tMenuButtonSprite\n"
    "Sprites\t28\t28\tHallDoorSprite\nSprites\t29\t29\tResumeSprite\nSprites\t30\t30\tQuitSprite\n"
    "Texts\t21\nTexts\t0\t0\tHeroStartName\nTexts\t1\t1\tHeroName\nTexts\t2\t2\tLookName\n"
    "Texts\t3\t3\tUseName\nTexts\t4\t4\tUseConjunction\nTexts\t11\t11\tKeyName\n"
    "Texts\t12\t12\tAppleName\nTexts\t13\t13\tGemName\nTexts\t37\t37\tGreetingText\n"
    "Texts\t38\t38\tIntroductionText\nTexts\t45\t45\tCrowbarItemName\nTexts\t46\t46\tCrowbarName\n"
    "Texts\t49\t49\tDoorName\nTexts\t50\t50\tOpenDoorName\nTexts\t53\t53\tLampName\n"
    "Texts\t54\t54\tFlickeringLampName\nTexts\t55\t55\tSayWarmText\nTexts\t56\t56\tMenuButtonName\n"
    "Texts\t58\t58\tHallDoorName\nTexts\t60\t60\tResumeName\nTexts\t62\t62\tQuitName\nCursors\t2\n"
    "Cursors\t0\t0\tLookCursor\nCursors\t1\t1\tUseCursor\nCommentSets\t0\nOutfits\t1\n"
    "Outfits\t0\t0\tHeroOutfit\nLanguages\t1\nLanguages\t0\t0\tEnglish\nTextLanguages\t20\n"
    "TextLanguages\t0\t0\tEnglish\nTextLanguages\t1\t0\tEnglish\nTextLanguages\t2\t0\tEnglish\n"
    "TextLanguages\t3\t0\tEnglish\nTextLanguages\t4\t0\tEnglish\nTextLanguages\t5\t0\tEnglish\n"
    "TextLanguages\t6\t0\tEnglish\nTextLanguages\t7\t0\tEnglish\nTextLanguages\t8\t0\tEnglish\n"
    "TextLanguages\t9\t0\tEnglish\nTextLanguages\t10\t0\tEnglish\nTextLanguages\t11\t0\tEnglish\n"
    "TextLanguages\t12\t0\tEnglish\nTextLanguages\t13\t0\tEnglish\nTextLanguages\t14\t0\tEnglish\n"
    "TextLanguages\t15\t0\tEnglish\nTextLanguages\t16\t0\tEnglish\nTextLanguages\t17\t0\tEnglish\n"
    "TextLanguages\t18\t0\tEnglish\nTextLanguages\t19\t0\tEnglish\nValues\t3\nValues\t0\t0\tScore\n"
    "Values\t1\t1\tRounds\nValues\t2\t2\tRoundDelay\nParticles\t0\nParticleContainers\t0\n"
    "TextsSave\t0\nActionsSave\t0\nAnimationsSave\t0\nCommentSetEntries\t0\nAnimationFrames\t1\n"
    "AnimationFrames\t0\t0\tCrackle\n";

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
