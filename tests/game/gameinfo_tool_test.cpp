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
    "Buttons\t5\t3\tSlot3\nButtons\t6\t4\tSlot4\nButtons\t7\t5\tScrollForward\nFonts\t2\n"
    "Fonts\t0\t0\tLetters\nFonts\t1\t1\tLitLetters\nScreens\t4\nScreens\t0\t0\tRoom\n"
    "Screens\t1\t1\tHall\nScreens\t2\t2\tMenu\nScreens\t3\t3\tForge\nPoints\t6\nPoints\t0\t0\tFloorLeft\n"
    "Points\t1\t1\tFloorFrontLeft\nPoints\t2\t2\tFloorFrontRight\nPoints\t3\t3\tFloorRight\n"
    "Points\t4\t4\tFloorBackLeft\nPoints\t5\t5\tFloorBackRight\nObjects\t20\nObjects\t0\t0\tHeroStart\n"
    "Objects\t1\t0\tKey\nObjects\t2\t1\tApple\nObjects\t3\t2\tGem\nObjects\t4\t3\tCrowbarItem\n"
    "Objects\t5\t1\tCrowbar\nObjects\t6\t2\tDoor\nObjects\t7\t3\tOpenDoor\nObjects\t8\t4\tLamp\n"
    "Objects\t9\t5\tFlickeringLamp\nObjects\t10\t6\tMenuButton\nObjects\t11\t0\tHallDoor\n"
    "Objects\t12\t1\tPortrait\nObjects\t13\t0\tBrazier\nObjects\t14\t2\tToForge\nObjects\t15\t1\tToHall\n"
    "Objects\t16\t0\tResume\nObjects\t17\t1\tQuit\nObjects\t18\t2\tSave\nObjects\t19\t3\tLoad\n"
    "Actions\t19\nActions\t0\t0\tStart\nActions\t1\t0\tTakeCrowbar\nActions\t2\t0\tGoToHall\n"
    "Actions\t3\t0\tPryDoorOpen\nActions\t4\t0\tSayWarm\nActions\t5\t0\tOpenMenu\n"
    "Actions\t6\t0\tGoToRoom\nActions\t7\t7\tWhoAreYouScript\nActions\t8\t8\tAboutTheHouseScript\n"
    "Actions\t9\t9\tGoodbyeScript\nActions\t10\t10\tBeyondTheHallScript\n"
    "Actions\t11\t11\tSomethingElseScript\nActions\t12\t0\tTalkToPortrait\nActions\t13\t0\tGoToForge\n"
    "Actions\t14\t0\tGoBackToHall\nActions\t15\t0\tCloseMenu\nActions\t16\t0\tEndGame\n"
    "Actions\t17\t0\tSaveClick\nActions\t18\t0\tLoadClick\nActionParts\t57\n"
    "ActionParts\t0\t0\tHideInterface\nActionParts\t1\t1\tHideInventory\nActionParts\t2\t2\tGiveKey\n"
    "ActionParts\t3\t3\tGiveApple\nActionParts\t4\t4\tSetScore\nActionParts\t5\t5\tOpenDoor\n"
    "ActionParts\t6\t6\tWait\nActionParts\t7\t7\tAddBonus\nActionParts\t8\t8\tIfReady\n"
    "ActionParts\t9\t9\tPenalty\nActionParts\t10\t10\tOrElse\nActionParts\t11\t11\tLightOn\n"
    "ActionParts\t12\t12\tEndIfReady\nActionParts\t13\t13\tCountRound\nActionParts\t14\t14\tWaitRound\n"
    "ActionParts\t15\t15\tIfMoreRounds\nActionParts\t16\t16\tNextRound\n"
    "ActionParts\t17\t17\tEndIfMoreRounds\nActionParts\t18\t18\tIfHighScore\n"
    "ActionParts\t19\t19\tDoubleScore\nActionParts\t20\t20\tEndIfHighScore\n"
    "ActionParts\t21\t21\tCloseDoor\nActionParts\t22\t22\tWaitAgain\nActionParts\t23\t23\tGreeting\n"
    "ActionParts\t24\t24\tIntroduction\nActionParts\t25\t25\tWalkRoundCrate\n"
    "ActionParts\t26\t26\tGiveGem\nActionParts\t27\t27\tShowInterface\n"
    "ActionParts\t28\t28\tShowInventory\nActionParts\t29\t29\tScrollToLamp\n"
    "ActionParts\t30\t30\tLookAtLamp\nActionParts\t31\t0\tGiveCrowbar\nActionParts\t32\t1\tCrowbarGone\n"
    "ActionParts\t33\t0\tGoToHallChange\nActionParts\t34\t0\tDoorOpens\nActionParts\t35\t0\tSayWarmLine\n"
    "ActionParts\t36\t0\tOpenMenuChange\nActionParts\t37\t0\tGoToRoomChange\n"
    "ActionParts\t38\t0\tWhoAreYouCount\nActionParts\t39\t1\tWhoAreYouAnswer\n"
    "ActionParts\t40\t0\tAboutTheHouseCount\nActionParts\t41\t0\tGoodbyeCount\n"
    "ActionParts\t42\t0\tBeyondTheHallCount\nActionParts\t43\t1\tBeyondTheHallAnswer\n"
    "ActionParts\t44\t0\tSomethingElseCount\nActionParts\t45\t0\tTalkToPortraitStart\n"
    "ActionParts\t46\t0\tGoToForgeChange\nActionParts\t47\t0\tGoBackToHallChange\n"
    "ActionParts\t48\t0\tCloseMenuChange\nActionParts\t49\t0\tEndGameQuit\n"
    "ActionParts\t50\t0\tSaveCommand\nActionParts\t51\t0\tLoadCommand\n"
    "ActionParts\t52\t1\tIfCutSceneNotPlayed\nActionParts\t53\t2\tWaitForTheRoom\n"
    "ActionParts\t54\t3\tNoteCutScenePlayed\nActionParts\t55\t4\tPlayCutScene\n"
    "ActionParts\t56\t5\tEndIfCutSceneNotPlayed\nAnimations\t5\n"
    "Animations\t0\t3\tfront\nAnimations\t1\t1\tback\nAnimations\t2\t2\tleft\nAnimations\t3\t0\tright\n"
    "Animations\t4\t0\tFlicker\nConditions\t5\nConditions\t0\t0\tDoorOpen\nConditions\t1\t1\tLit\n"
    "Conditions\t2\t2\tReady\nConditions\t3\t3\tCrowbarTaken\nConditions\t4\t4\tCutScenePlayed\n"
    "Dialogs\t2\nDialogs\t0\t0\tPortraitTalk\n"
    "Dialogs\t1\t1\tHouseTalk\nDialogParts\t5\nDialogParts\t0\t0\tWhoAreYou\n"
    "DialogParts\t1\t1\tAboutTheHouse\nDialogParts\t2\t2\tGoodbye\nDialogParts\t3\t0\tBeyondTheHall\n"
    "DialogParts\t4\t1\tSomethingElse\nSprites\t24\nSprites\t0\t0\tLoadingBar\n"
    "Sprites\t2\t2\tLookSelectedSprite\nSprites\t3\t3\tLookSprite\nSprites\t4\t4\tUseSelectedSprite\n"
    "Sprites\t5\t5\tUseSprite\nSprites\t7\t7\tScrollBackSprite\nSprites\t17\t17\tScrollForwardSprite\n"
    "Sprites\t18\t18\tKeySprite\nSprites\t19\t19\tAppleSprite\nSprites\t20\t20\tGemSprite\n"
    "Sprites\t21\t21\tCrowbarItemSprite\nSprites\t22\t22\tCrowbarSprite\nSprites\t23\t23\tDoorSprite\n"
    "Sprites\t24\t24\tOpenDoorSprite\nSprites\t25\t25\tLampSprite\n"
    "Sprites\t26\t26\tFlickeringLampSprite\nSprites\t27\t27\tMenuButtonSprite\n"
    "Sprites\t28\t28\tHallDoorSprite\nSprites\t29\t29\tPortraitSprite\nSprites\t30\t30\tBrazierSprite\n"
    "Sprites\t33\t33\tResumeSprite\nSprites\t34\t34\tQuitSprite\nSprites\t35\t35\tSaveSprite\n"
    "Sprites\t36\t36\tLoadSprite\nTexts\t34\nTexts\t0\t0\tHeroStartName\nTexts\t1\t1\tHeroName\n"
    "Texts\t2\t2\tLookName\nTexts\t3\t3\tUseName\nTexts\t4\t4\tUseConjunction\nTexts\t11\t11\tKeyName\n"
    "Texts\t12\t12\tAppleName\nTexts\t13\t13\tGemName\nTexts\t37\t37\tGreetingText\n"
    "Texts\t38\t38\tIntroductionText\nTexts\t45\t45\tCrowbarItemName\nTexts\t46\t46\tCrowbarName\n"
    "Texts\t49\t49\tDoorName\nTexts\t50\t50\tOpenDoorName\nTexts\t53\t53\tLampName\n"
    "Texts\t54\t54\tFlickeringLampName\nTexts\t55\t55\tSayWarmText\nTexts\t56\t56\tMenuButtonName\n"
    "Texts\t58\t58\tHallDoorName\nTexts\t60\t60\tPortraitName\nTexts\t61\t61\tWhoAreYouText\n"
    "Texts\t63\t63\tWhoAreYouAnswerText\nTexts\t64\t64\tAboutTheHouseText\nTexts\t66\t66\tGoodbyeText\n"
    "Texts\t68\t68\tBeyondTheHallText\nTexts\t70\t70\tBeyondTheHallAnswerText\n"
    "Texts\t71\t71\tSomethingElseText\nTexts\t74\t74\tBrazierName\nTexts\t75\t75\tToForgeName\n"
    "Texts\t77\t77\tToHallName\nTexts\t79\t79\tResumeName\nTexts\t81\t81\tQuitName\n"
    "Texts\t83\t83\tSaveName\nTexts\t85\t85\tLoadName\nCursors\t2\nCursors\t0\t0\tLookCursor\n"
    "Cursors\t1\t1\tUseCursor\nCommentSets\t0\nOutfits\t1\nOutfits\t0\t0\tHeroOutfit\nLanguages\t1\n"
    "Languages\t0\t0\tEnglish\nTextLanguages\t33\nTextLanguages\t0\t0\tEnglish\n"
    "TextLanguages\t1\t0\tEnglish\nTextLanguages\t2\t0\tEnglish\nTextLanguages\t3\t0\tEnglish\n"
    "TextLanguages\t4\t0\tEnglish\nTextLanguages\t5\t0\tEnglish\nTextLanguages\t6\t0\tEnglish\n"
    "TextLanguages\t7\t0\tEnglish\nTextLanguages\t8\t0\tEnglish\nTextLanguages\t9\t0\tEnglish\n"
    "TextLanguages\t10\t0\tEnglish\nTextLanguages\t11\t0\tEnglish\nTextLanguages\t12\t0\tEnglish\n"
    "TextLanguages\t13\t0\tEnglish\nTextLanguages\t14\t0\tEnglish\nTextLanguages\t15\t0\tEnglish\n"
    "TextLanguages\t16\t0\tEnglish\nTextLanguages\t17\t0\tEnglish\nTextLanguages\t18\t0\tEnglish\n"
    "TextLanguages\t19\t0\tEnglish\nTextLanguages\t20\t0\tEnglish\nTextLanguages\t21\t0\tEnglish\n"
    "TextLanguages\t22\t0\tEnglish\nTextLanguages\t23\t0\tEnglish\nTextLanguages\t24\t0\tEnglish\n"
    "TextLanguages\t25\t0\tEnglish\nTextLanguages\t26\t0\tEnglish\nTextLanguages\t27\t0\tEnglish\n"
    "TextLanguages\t28\t0\tEnglish\nTextLanguages\t29\t0\tEnglish\nTextLanguages\t30\t0\tEnglish\n"
    "TextLanguages\t31\t0\tEnglish\nTextLanguages\t32\t0\tEnglish\nValues\t4\nValues\t0\t0\tScore\n"
    "Values\t1\t1\tRounds\nValues\t2\t2\tRoundDelay\nValues\t3\t0\tChats\nParticles\t1\n"
    "Particles\t0\t0\tEmbers\nParticleContainers\t1\nParticleContainers\t0\t0\tSparks\nTextsSave\t0\n"
    "ActionsSave\t0\nAnimationsSave\t0\nCommentSetEntries\t0\nAnimationFrames\t1\n"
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

// Reading a game needs no window, sound, video or OpenGL library; loading
// them took a fifth of the tool's run.
TEST_F(GameinfoToolTest, StartsWithoutTheWindowSoundAndVideoLibraries) {
  const ToolRun dynamic = run("readelf", std::string("-d ") + GAMEINFO_TOOL);
  ASSERT_EQ(dynamic.status, 0) << dynamic.err;
  ASSERT_NE(dynamic.out.find("(NEEDED)"), std::string::npos) << dynamic.out;
  for (const char* library : {"libSDL2", "libgtk", "libgdk", "libavcodec", "libavformat", "libswscale",
                              "libfluidsynth", "libGL", "libGLEW", "libX11", "libpng", "libjpeg"}) {
    EXPECT_EQ(dynamic.out.find(std::string("[") + library), std::string::npos) << library << " in\n" << dynamic.out;
  }
}
