// Runs gameinfo as a user does on the demo game: its project file, its
// archive, a program file carrying the archive, a save game over it, and
// files that do not load.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/large_game.h"
#include "player/data/data_handle.h"
#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/data/quillarden_adventure.h"
#include "player/files/composed_directory.h"
#include "player/files/file_stream.h"
#include "player/files/key_settings.h"
#include "player/files/xml_file.h"
#include "player/game/running_action.h"
#include "player/game/savegame_files.h"
#include "player/game/table_ids.h"
#include "tests/game/savegame_game_fixture.h"
#include "tests/game/savegame_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/game_file_loader.h"

namespace {

// File names are joined on directly, as in kDemo + "demo.qdt", so the directory has to end in a
// slash.
const std::string kDemo = DEMO_GAME_DIR;

// What one run left: the exit code, or -1 when the tool did not exit by itself, for example on a
// signal, and both output streams in full.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// The hall's way points, made after the room's: a row point, then round
// each of the 14 posts the points above and below it and the next row
// point.
std::string colonnadePoints() {
  // One row point and three per post make 1 + 14 * 3 = 43 points. With the room's 6, ids 0 to 5,
  // that gives the 49 of the Points line. The ids run on from 6 while the order starts again at 0:
  // the first line is 6, 0, ColonnadeRow0 and the last 48, 42, ColonnadeRow14.
  std::vector<std::string> names{"ColonnadeRow0"};
  for (int post = 0; post < 14; ++post) {
    for (const std::string& name : {"ColonnadeAbove" + std::to_string(post), "ColonnadeBelow" + std::to_string(post),
                                    "ColonnadeRow" + std::to_string(post + 1)}) {
      names.push_back(name);
    }
  }
  std::string lines;
  for (size_t order = 0; order < names.size(); ++order) {
    lines += "Points\t" + std::to_string(6 + order) + "\t" + std::to_string(order) + "\t" + names[order] + "\n";
  }
  return lines;
}

// The hall's 14 posts, made after the cut-scene: objects from 20, first in
// the hall's order, and their sprites from 37.
std::string colonnadePosts() {
  // Post0 gets id 20 and order 0, Post13 id 33 and order 13. That is why HallDoor, with the lower
  // id 11, has order 14, and why SaveArea1 goes on at id 34.
  std::string lines;
  for (int post = 0; post < 14; ++post) {
    const std::string number = std::to_string(post);
    lines += "Objects\t" + std::to_string(20 + post) + "\t" + number + "\tPost" + number + "\n";
  }
  return lines;
}
std::string colonnadeSprites() {
  // A sprite's order equals its id, so the number is written twice: 37 for Post0 up to 50 for
  // Post13. The ids of the whole table have gaps, which is why its count is 42 although the last
  // id is 57.
  std::string lines;
  for (int post = 0; post < 14; ++post) {
    const std::string id = std::to_string(37 + post);
    lines += "Sprites\t" + id + "\t" + id + "\tPost" + std::to_string(post) + "Sprite\n";
  }
  return lines;
}

// The demo game's tables in the document's order, each followed by its
// objects: id, order and name.
const std::string kDemoObjects =
    "Loadings\t1\nLoadings\t0\t0\tLoading\nPersons\t1\nPersons\t0\t0\tHero\nBags\t2\nBags\t0\t0\tHeroInterface\n"
    "Bags\t1\t1\tHeroInventory\nButtons\t8\nButtons\t0\t0\tLook\nButtons\t1\t1\tUse\nButtons\t2\t0\tScrollBack\n"
    "Buttons\t3\t1\tSlot1\nButtons\t4\t2\tSlot2\nButtons\t5\t3\tSlot3\nButtons\t6\t4\tSlot4\n"
    "Buttons\t7\t5\tScrollForward\nFonts\t3\nFonts\t0\t0\tLetters\nFonts\t1\t1\tLitLetters\n"
    "Fonts\t2\t2\tCaptionLetters\nScreens\t4\n"
    "Screens\t0\t0\tRoom\nScreens\t1\t1\tHall\nScreens\t2\t2\tMenu\nScreens\t3\t3\tForge\nPoints\t49\n"
    "Points\t0\t0\tFloorLeft\nPoints\t1\t1\tFloorFrontLeft\nPoints\t2\t2\tFloorFrontRight\n"
    "Points\t3\t3\tFloorRight\nPoints\t4\t4\tFloorBackLeft\nPoints\t5\t5\tFloorBackRight\n" +
    colonnadePoints() + "Objects\t41\n"
    "Objects\t0\t7\tHeroStart\nObjects\t1\t0\tKey\nObjects\t2\t1\tApple\nObjects\t3\t2\tGem\n"
    "Objects\t4\t3\tCrowbarItem\nObjects\t5\t0\tCrowbar\nObjects\t6\t2\tDoor\nObjects\t7\t3\tOpenDoor\n"
    "Objects\t8\t4\tLamp\nObjects\t9\t5\tFlickeringLamp\nObjects\t10\t6\tMenuButton\nObjects\t11\t14\tHallDoor\n"
    "Objects\t12\t15\tPortrait\nObjects\t13\t0\tBrazier\nObjects\t14\t16\tToForge\nObjects\t15\t1\tToHall\n"
    "Objects\t16\t0\tResume\nObjects\t17\t1\tQuit\nObjects\t18\t2\tSave\nObjects\t19\t3\tLoad\n" +
    colonnadePosts() +
    "Objects\t34\t4\tSaveArea1\nObjects\t35\t5\tSaveArea1Lit\nObjects\t36\t6\tSaveArea2\n"
    "Objects\t37\t7\tSaveArea2Lit\nObjects\t38\t8\tSaveArea3\nObjects\t39\t9\tSaveArea3Lit\n"
    "Objects\t40\t1\tCrate\nActions\t22\n"
    "Actions\t0\t0\tStart\nActions\t1\t0\tTakeCrowbar\nActions\t2\t0\tGoToHall\nActions\t3\t0\tPryDoorOpen\n"
    "Actions\t4\t0\tSayWarm\nActions\t5\t0\tOpenMenu\nActions\t6\t0\tGoToRoom\nActions\t7\t7\tWhoAreYouScript\n"
    "Actions\t8\t8\tAboutTheHouseScript\nActions\t9\t9\tGoodbyeScript\nActions\t10\t10\tBeyondTheHallScript\n"
    "Actions\t11\t11\tSomethingElseScript\nActions\t12\t0\tTalkToPortrait\nActions\t13\t0\tGoToForge\n"
    "Actions\t14\t0\tGoBackToHall\nActions\t15\t0\tCloseMenu\nActions\t16\t0\tEndGame\n"
    "Actions\t17\t0\tSaveClick\nActions\t18\t0\tLoadClick\nActions\t19\t0\tSaveArea1Choose\n"
    "Actions\t20\t0\tSaveArea2Choose\nActions\t21\t0\tSaveArea3Choose\nActionParts\t71\n"
    "ActionParts\t0\t0\tHideCursor\n"
    "ActionParts\t1\t1\tHideInterface\nActionParts\t2\t2\tHideInventory\nActionParts\t3\t3\tGiveKey\n"
    "ActionParts\t4\t4\tGiveApple\nActionParts\t5\t5\tSetScore\nActionParts\t6\t6\tStartChecks\n"
    "ActionParts\t7\t7\tWait\nActionParts\t8\t8\tAddBonus\nActionParts\t9\t9\tIfReady\n"
    "ActionParts\t10\t10\tPenalty\nActionParts\t11\t11\tOrElse\nActionParts\t12\t12\tLightOn\n"
    "ActionParts\t13\t13\tEndIfReady\nActionParts\t14\t14\tCountRound\nActionParts\t15\t15\tWaitRound\n"
    "ActionParts\t16\t16\tIfMoreRounds\nActionParts\t17\t17\tNextRound\nActionParts\t18\t18\tEndIfMoreRounds\n"
    "ActionParts\t19\t19\tIfHighScore\nActionParts\t20\t20\tDoubleScore\nActionParts\t21\t21\tEndIfHighScore\n"
    "ActionParts\t22\t22\tEndChecks\nActionParts\t23\t23\tWaitAgain\nActionParts\t24\t24\tGreeting\n"
    "ActionParts\t25\t25\tIntroduction\nActionParts\t26\t26\tWalkRoundCrate\nActionParts\t27\t27\tGiveGem\n"
    "ActionParts\t28\t28\tShowInterface\nActionParts\t29\t29\tShowInventory\nActionParts\t30\t30\tShowCursor\n"
    "ActionParts\t31\t31\tScrollToLamp\nActionParts\t32\t32\tLookAtLamp\nActionParts\t33\t0\tGiveCrowbar\n"
    "ActionParts\t34\t1\tCrowbarGone\nActionParts\t35\t0\tGoToHallChange\nActionParts\t36\t0\tDoorOpens\n"
    "ActionParts\t37\t0\tSayWarmLine\nActionParts\t38\t3\tOpenMenuChange\nActionParts\t39\t0\tGoToRoomChange\n"
    "ActionParts\t40\t0\tWhoAreYouCount\nActionParts\t41\t1\tWhoAreYouAnswer\n"
    "ActionParts\t42\t0\tAboutTheHouseCount\nActionParts\t43\t0\tGoodbyeCount\n"
    "ActionParts\t44\t0\tBeyondTheHallCount\nActionParts\t45\t1\tBeyondTheHallAnswer\n"
    "ActionParts\t46\t0\tSomethingElseCount\nActionParts\t47\t0\tTalkToPortraitStart\n"
    "ActionParts\t48\t0\tGoToForgeChange\nActionParts\t49\t0\tGoBackToHallChange\n"
    "ActionParts\t50\t0\tCloseMenuChange\nActionParts\t51\t0\tEndGameQuit\nActionParts\t52\t0\tSaveCommand\n"
    "ActionParts\t53\t0\tLoadCommand\nActionParts\t54\t1\tIfCutSceneNotPlayed\n"
    "ActionParts\t55\t2\tWaitForTheRoom\nActionParts\t56\t3\tNoteCutScenePlayed\n"
    "ActionParts\t57\t4\tPlayCutScene\nActionParts\t58\t5\tEndIfCutSceneNotPlayed\n"
    "ActionParts\t59\t0\tSaveArea1Light1\nActionParts\t60\t1\tSaveArea1PutOut2\n"
    "ActionParts\t61\t2\tSaveArea1PutOut3\nActionParts\t62\t0\tSaveArea2PutOut1\n"
    "ActionParts\t63\t1\tSaveArea2Light2\nActionParts\t64\t2\tSaveArea2PutOut3\n"
    "ActionParts\t65\t0\tSaveArea3PutOut1\nActionParts\t66\t1\tSaveArea3PutOut2\n"
    "ActionParts\t67\t2\tSaveArea3Light3\nActionParts\t68\t0\tPutOutSaveArea1\n"
    "ActionParts\t69\t1\tPutOutSaveArea2\nActionParts\t70\t2\tPutOutSaveArea3\nAnimations\t5\n"
    "Animations\t0\t3\tfront\nAnimations\t1\t1\tback\nAnimations\t2\t2\tleft\nAnimations\t3\t0\tright\n"
    "Animations\t4\t0\tFlicker\nConditions\t9\nConditions\t0\t0\tDoorOpen\nConditions\t1\t1\tLit\n"
    "Conditions\t2\t2\tReady\nConditions\t3\t3\tChecking\nConditions\t4\t4\tCrowbarTaken\n"
    "Conditions\t5\t5\tCutScenePlayed\nConditions\t6\t0\tSaveArea1Chosen\nConditions\t7\t1\tSaveArea2Chosen\n"
    "Conditions\t8\t2\tSaveArea3Chosen\n"
    "Dialogs\t2\n"
    "Dialogs\t0\t0\tPortraitTalk\nDialogs\t1\t1\tHouseTalk\nDialogParts\t5\nDialogParts\t0\t0\tWhoAreYou\n"
    "DialogParts\t1\t1\tAboutTheHouse\nDialogParts\t2\t2\tGoodbye\nDialogParts\t3\t0\tBeyondTheHall\n"
    "DialogParts\t4\t1\tSomethingElse\nSprites\t42\nSprites\t0\t0\tLoadingBar\n"
    "Sprites\t2\t2\tLookSelectedSprite\nSprites\t3\t3\tLookSprite\nSprites\t4\t4\tUseSelectedSprite\n"
    "Sprites\t5\t5\tUseSprite\nSprites\t7\t7\tScrollBackSprite\nSprites\t17\t17\tScrollForwardSprite\n"
    "Sprites\t18\t18\tKeySprite\nSprites\t19\t19\tAppleSprite\nSprites\t20\t20\tGemSprite\n"
    "Sprites\t21\t21\tCrowbarItemSprite\nSprites\t22\t22\tCrowbarSprite\nSprites\t23\t23\tDoorSprite\n"
    "Sprites\t24\t24\tOpenDoorSprite\nSprites\t25\t25\tLampSprite\nSprites\t26\t26\tFlickeringLampSprite\n"
    "Sprites\t27\t27\tMenuButtonSprite\nSprites\t28\t28\tHallDoorSprite\nSprites\t29\t29\tPortraitSprite\n"
    "Sprites\t30\t30\tBrazierSprite\nSprites\t33\t33\tResumeSprite\nSprites\t34\t34\tQuitSprite\n"
    "Sprites\t35\t35\tSaveSprite\nSprites\t36\t36\tLoadSprite\n" +
    colonnadeSprites() +
    "Sprites\t52\t52\tSaveArea1LitSprite\nSprites\t54\t54\tSaveArea2LitSprite\nSprites\t56\t56\tSaveArea3LitSprite\n"
    "Sprites\t57\t57\tCrateSprite\nTexts\t44\n"
    "Texts\t0\t0\tRoomName\n"
    "Texts\t1\t1\tHeroStartName\nTexts\t2\t2\tHeroName\nTexts\t3\t3\tLookName\nTexts\t4\t4\tUseName\n"
    "Texts\t5\t5\tUseConjunction\nTexts\t12\t12\tKeyName\nTexts\t13\t13\tAppleName\nTexts\t14\t14\tGemName\n"
    "Texts\t39\t39\tGreetingText\nTexts\t40\t40\tIntroductionText\nTexts\t48\t48\tHallName\n"
    "Texts\t49\t49\tMenuName\nTexts\t50\t50\tCrowbarItemName\nTexts\t51\t51\tCrowbarName\n"
    "Texts\t54\t54\tDoorName\nTexts\t55\t55\tOpenDoorName\nTexts\t58\t58\tLampName\n"
    "Texts\t59\t59\tFlickeringLampName\nTexts\t60\t60\tSayWarmText\nTexts\t61\t61\tMenuButtonName\n"
    "Texts\t63\t63\tHallDoorName\nTexts\t65\t65\tPortraitName\nTexts\t66\t66\tWhoAreYouText\n"
    "Texts\t68\t68\tWhoAreYouAnswerText\nTexts\t69\t69\tAboutTheHouseText\nTexts\t71\t71\tGoodbyeText\n"
    "Texts\t73\t73\tBeyondTheHallText\nTexts\t75\t75\tBeyondTheHallAnswerText\nTexts\t76\t76\tSomethingElseText\n"
    "Texts\t79\t79\tBrazierName\nTexts\t80\t80\tToForgeName\nTexts\t81\t81\tToHallName\n"
    "Texts\t84\t84\tForgeName\nTexts\t85\t85\tResumeName\nTexts\t87\t87\tQuitName\nTexts\t89\t89\tSaveName\n"
    "Texts\t91\t91\tLoadName\nTexts\t112\t112\tSaveArea1Name\nTexts\t116\t116\tSaveArea1LitName\n"
    "Texts\t117\t117\tSaveArea2Name\nTexts\t121\t121\tSaveArea2LitName\nTexts\t122\t122\tSaveArea3Name\n"
    "Texts\t126\t126\tSaveArea3LitName\nCursors\t2\nCursors\t0\t0\tLookCursor\nCursors\t1\t1\tUseCursor\nCommentSets\t0\n"
    "Outfits\t1\nOutfits\t0\t0\tHeroOutfit\nLanguages\t1\nLanguages\t0\t0\tEnglish\nTextLanguages\t43\n"
    "TextLanguages\t0\t0\tEnglish\nTextLanguages\t1\t0\tEnglish\nTextLanguages\t2\t0\tEnglish\n"
    "TextLanguages\t3\t0\tEnglish\nTextLanguages\t4\t0\tEnglish\nTextLanguages\t5\t0\tEnglish\n"
    "TextLanguages\t6\t0\tEnglish\nTextLanguages\t7\t0\tEnglish\nTextLanguages\t8\t0\tEnglish\n"
    "TextLanguages\t9\t0\tEnglish\nTextLanguages\t10\t0\tEnglish\nTextLanguages\t11\t0\tEnglish\n"
    "TextLanguages\t12\t0\tEnglish\nTextLanguages\t13\t0\tEnglish\nTextLanguages\t14\t0\tEnglish\n"
    "TextLanguages\t15\t0\tEnglish\nTextLanguages\t16\t0\tEnglish\nTextLanguages\t17\t0\tEnglish\n"
    "TextLanguages\t18\t0\tEnglish\nTextLanguages\t19\t0\tEnglish\nTextLanguages\t20\t0\tEnglish\n"
    "TextLanguages\t21\t0\tEnglish\nTextLanguages\t22\t0\tEnglish\nTextLanguages\t23\t0\tEnglish\n"
    "TextLanguages\t24\t0\tEnglish\nTextLanguages\t25\t0\tEnglish\nTextLanguages\t26\t0\tEnglish\n"
    "TextLanguages\t27\t0\tEnglish\nTextLanguages\t28\t0\tEnglish\nTextLanguages\t29\t0\tEnglish\n"
    "TextLanguages\t30\t0\tEnglish\nTextLanguages\t31\t0\tEnglish\nTextLanguages\t32\t0\tEnglish\n"
    "TextLanguages\t33\t0\tEnglish\nTextLanguages\t34\t0\tEnglish\nTextLanguages\t35\t0\tEnglish\n"
    "TextLanguages\t36\t0\tEnglish\nTextLanguages\t37\t0\tEnglish\nTextLanguages\t38\t0\tEnglish\n"
    "TextLanguages\t39\t0\tEnglish\nTextLanguages\t40\t0\tEnglish\nTextLanguages\t41\t0\tEnglish\n"
    "TextLanguages\t42\t0\tEnglish\nValues\t4\nValues\t0\t0\tScore\nValues\t1\t1\tRounds\n"
    "Values\t2\t2\tRoundDelay\nValues\t3\t0\tChats\nParticles\t1\nParticles\t0\t0\tEmbers\n"
    "ParticleContainers\t1\nParticleContainers\t0\t0\tSparks\nTextsSave\t0\nActionsSave\t0\nAnimationsSave\t0\n"
    "CommentSetEntries\t0\nAnimationFrames\t1\nAnimationFrames\t0\t0\tCrackle\n";

// The count lines alone.
std::string countsOf(const std::string& listing) {
  // A table line holds one tab ("Bags", 2) and an object line three ("Bags", 0, 0,
  // "HeroInterface"), so counting tabs tells them apart. The listing has to end in a newline: each
  // step moves start just past the newline found, and the loop stops when start reaches the size.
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

// The tool run in the folder, its output kept beside it.
ToolRun runIn(const TempFolder& folder, const std::string& tool, const std::string& arguments) {
  // The two output files go into a folder of their own, so that the folder the tool runs in holds
  // what the tests put there and what the tool itself might leave; a later test lists its
  // contents. The files are read into the result before this folder is destroyed.
  const TempFolder output;
  const std::string command = "cd " + folder.path() + " && " + tool + " " + arguments + " >" +
                              output.file("stdout") + " 2>" + output.file("stderr");
  const int raw = std::system(command.c_str());
  // WEXITSTATUS has a meaning just for a normal exit. A crash gives -1, which cannot be taken for
  // the codes 1 and 2 that the tests expect.
  return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output.read("stdout"), output.read("stderr")};
}

// The tool runs as a process of its own, but a test may also load or save the demo in this
// process. That involves the composed directory and the XML write mode, which are process-wide, so
// they are cleared or set back around each test.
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

  ToolRun run(const std::string& tool, const std::string& arguments) { return runIn(folder, tool, arguments); }
  ToolRun gameinfo(const std::string& arguments) { return run(GAMEINFO_TOOL, arguments); }

  TempFolder folder;
};

}  // namespace

TEST_F(GameinfoToolTest, ListsTheDemoFromProjectFileArchiveAndProgramFile) {
  // One expected text serves the three forms of the game, so an object lost or put in another
  // order by one of them shows as a difference.
  ToolRun project = gameinfo(kDemo + "demo.qdt --objects");
  EXPECT_EQ(project.status, 0) << project.err;
  EXPECT_EQ(project.out, kDemoObjects);
  EXPECT_EQ(project.err, "");

  ToolRun counts = gameinfo(kDemo + "demo.qdt");
  EXPECT_EQ(counts.status, 0);
  // The expected counts are cut from the full listing, so there is one table to keep up to date.
  // The 29 lines are 29 tables, empty ones such as CommentSets included.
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
  // Each file fails for another reason: broken.qdt ends inside a tag, other.qdt is well formed but
  // has the root of a save game, fake.qar has the name of an archive and not its content, and
  // empty.qdt has nothing to parse. missing.qdt is not written at all.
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
  // Exit code 2 is for a command line that cannot be followed: no file, an unknown option, --save
  // without its file. A file that was named but does not load gives 1.
  EXPECT_EQ(gameinfo("").status, 2);
  EXPECT_EQ(gameinfo(kDemo + "demo.qdt --frobnicate").status, 2);
  EXPECT_EQ(gameinfo(kDemo + "demo.qdt --save").status, 2);
}

TEST_F(GameinfoToolTest, ListsASaveGameReadOverTheDemo) {
  // A save game as the player writes it: the running state in the Game and
  // the save tables, keyed with the save-game password.
  {
    // The inner block ends this game before another one is loaded in the same process below, so
    // nothing read back can come from this object.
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
    // Makes the one entry that the listing will show under ActionsSave. It gets a name of its own
    // because a save object otherwise carries the default name, Unbenannt, as the test of the
    // player's saves shows.
    const TDataHandle running = game.createSaveObject(table::kActionsSave, root.getLinkTarget(kElemGameStartAction));
    game.setName(running, "RunningStart");
    setXMLWriteMode(true, true);
    // The file is keyed with the password from gKeySettings, and the command lines below pass
    // none: the tool has to know it.
    ASSERT_TRUE(game.saveSavegameFile(folder.file("save.xml"), TFilePath(kDemo + "demo.qdt"),
                                      gKeySettings.savePassword));
  }
  // The save adds one running action and leaves the other lines as in the demo, so the expected
  // text is the demo's with a single line replaced. Were that line missing, find would give npos
  // and replace would throw, which fails the test.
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
  // The file exists and loads as a game, so the failure is due to its kind; a missing file is the
  // case before this one.
  EXPECT_EQ(wrongKind.status, 1);
  EXPECT_NE(wrongKind.err.find("can't open save game"), std::string::npos) << wrongKind.err;

  // The save game's state reads back through the document as well.
  TQuillardenAdventure game;
  // The listing shows names and counts but no field values, so the save is loaded here as well and
  // its fields are compared with those set above.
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
  // Reads the dynamic section of the built tool with readelf, which has to be on the path. The
  // tool itself is not run.
  const ToolRun dynamic = run("readelf", std::string("-d ") + GAMEINFO_TOOL);
  ASSERT_EQ(dynamic.status, 0) << dynamic.err;
  // Without this check an empty or unfamiliar output would contain no library name and pass the
  // loop below.
  ASSERT_NE(dynamic.out.find("(NEEDED)"), std::string::npos) << dynamic.out;
  for (const char* library : {"libSDL2", "libgtk", "libgdk", "libavcodec", "libavformat", "libswscale",
                              "libfluidsynth", "libGL", "libGLEW", "libX11", "libpng", "libjpeg"}) {
    // readelf prints a library in brackets, as in [libname.so.1], so the bracket ties the search
    // to the start of the name and the rest is left open: "[libGL" finds any version and libGLEW
    // too.
    EXPECT_EQ(dynamic.out.find(std::string("[") + library), std::string::npos) << library << " in\n" << dynamic.out;
  }
}

// Save games and bookmarks as the player writes them: archives keyed with
// the save-game password holding the save-game file (and a thumbnail), and
// an archive written without a password, which the player also reads.
class GameinfoPlayerSavesTest : public SavedGameTest {
 protected:
  ToolRun gameinfo(const std::string& arguments) { return runIn(folder, GAMEINFO_TOOL, arguments); }
};

TEST_F(GameinfoPlayerSavesTest, ListsTheSaveGamesAndBookmarksThePlayerWrote) {
  // A failed ASSERT inside openGame ends that function alone; the macro makes it end the test too,
  // before game is used.
  ASSERT_NO_FATAL_FAILURE(openGame());
  // A wait running and a line spoken when the game is saved.
  startAction(named(table::kActions, "Waiting"));
  tickActions();
  game->startText(named(table::kTexts, "Hello"), &hero(), TDataHandle(), TPoint(0, 0));
  // Writes bookmark 7, whose name savegameFileName(true, 7) gives below. The later call with -1
  // comes after an area has been selected on the menu screen, and its save is found as number 0.
  ASSERT_TRUE(game->saveGame(7));
  game->getScreen().changeScreen(named(table::kScreens, "Menu"), false, false, false);
  game->getScreen().selectSavegameAreaAt(TPoint(30, 30));
  ASSERT_TRUE(game->saveGame(-1));
  const std::string bookmark = savegameFileName(true, 7);
  const std::string saved = savegameFileName(false, 0);
  // The entry shows that this archive holds a thumbnail besides the save-game file, so the tool
  // has to pick out the right entry.
  ASSERT_FALSE(entryOf(saved, "qmp_savepic0.png").empty());
  // The bookmark's save-game file unkeyed and packed again without a
  // password.
  ASSERT_TRUE(mountComposedFile(TFilePath(bookmark, kPathPlain), gKeySettings.savePassword.c_str()));
  ASSERT_TRUE(copyToPlainFile(TFilePath("qmp_savedata7.xml", kPathPlain), TFilePath(temp.file("qmp_savedata7.xml"), kPathPlain),
                              gKeySettings.savePassword.c_str()));
  // The bookmark is mounted just for the copy. From here the plain file in temp is packed by its
  // own path into a fresh directory, apart from the shared one.
  gComposedDirectory.clear();
  TComposedDirectory plain;
  ASSERT_TRUE(plain.addFile(TFilePath(temp.file("qmp_savedata7.xml"), kPathPlain)));
  ASSERT_TRUE(plain.write(TFilePath(folder.file("plain07.dat"), kPathPlain), ""));

  const ToolRun unsaved = gameinfo("game.qdt --objects");
  ASSERT_EQ(unsaved.status, 0) << unsaved.err;
  ASSERT_NE(unsaved.out.find("TextsSave\t0\nActionsSave\t0\n"), std::string::npos) << unsaved.out;
  // The three saves hold the same running line and wait, the menu save too, although the screen
  // changed in between; they differ in how they are packed and keyed. One expected text does for
  // them.
  for (const std::string& save : {bookmark, saved, folder.file("plain07.dat")}) {
    SCOPED_TRACE(save);
    const ToolRun run = gameinfo("game.qdt --save " + save + " --objects");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The save's running line and wait (save objects of the default
    // name), over the game's own objects.
    std::string expected = unsaved.out;
    const size_t at = expected.find("TextsSave\t0\nActionsSave\t0\n");
    expected.replace(at, std::string("TextsSave\t0\nActionsSave\t0\n").size(),
                     "TextsSave\t1\nTextsSave\t0\t0\tUnbenannt\nActionsSave\t1\nActionsSave\t0\t0\tUnbenannt\n");
    EXPECT_EQ(run.out, expected);
  }
  // Nothing is left in the folders the tool was run from.
  EXPECT_EQ(fileNamesIn(folder.path()), (std::vector<std::string>{"game.qdt", "plain07.dat", "savegames",
                                                                   "wave0.png", "wave1.png", "wave2.png"}));
}

namespace {

// AddressSanitizer's shadow memory alone is more than any data limit
// allows: a tool built with it cannot start under one.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// The limit is given in kilobytes of 1024 bytes: 70000 becomes 71,680,000 bytes. With heapSetUp
// false the environment variable asks the tool to leave its heap as it is; otherwise nothing is
// added and the tool does what it does by default.
ChildLimits dataLimit(long long kilobytes, bool heapSetUp = true) {
  ChildLimits limits;
  limits.dataBytes = kilobytes * 1024;
  if (!heapSetUp) limits.environment.push_back("QUELP_LARGE_PAGE_HEAP=0");
  return limits;
}

}  // namespace

// Under a data limit the load of the generated game (about 20 MB) fits in
// without the heap readied for it, the load with it fits as well, and a
// limit that no load fits in is told on standard error with exit code 1.
// Runs in the release build; skipped under AddressSanitizer.
TEST_F(GameinfoToolTest, ALoadThatFitsADataLimitFitsItWithTheHeapReadiedAndOneThatDoesNotSaysWhy) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more than any data limit; release build only";
  ASSERT_TRUE(writeLargeGame(folder.file("large.qdt"), TLargeGameShape()));
  // The run without a limit gives the output that the limited runs must match, so a limited run
  // that exits with 0 but prints other counts is caught as well.
  const ChildRun unlimited = runChild(folder.path(), {GAMEINFO_TOOL, "large.qdt"});
  ASSERT_EQ(unlimited.status, 0) << unlimited.err;
  ASSERT_EQ(std::count(unlimited.out.begin(), unlimited.out.end(), '\n'), 29);

  // The limit of the report: the load fits it.
  const ChildRun limited = runChild(folder.path(), {GAMEINFO_TOOL, "large.qdt"}, dataLimit(70000));
  EXPECT_EQ(limited.status, 0) << limited.out.substr(0, 200) << limited.err;
  EXPECT_EQ(limited.out, unlimited.out);

  // The least limit (to 16 kB) the load fits in without the heap readied:
  // with it, the load fits there too.
  constexpr long long kFarTooLittle = 20000;
  // The bisection keeps one rule: the tool fails at the limit fails and loads at the limit fits.
  // The two ASSERTs establish it before the loop. The first middle is (20000 + 200000) / 2 =
  // 110000, and halving 180000 kB down to 16 or less takes 14 runs.
  long long fails = kFarTooLittle;
  long long fits = 200000;
  ASSERT_NE(runChild(folder.path(), {GAMEINFO_TOOL, "large.qdt"}, dataLimit(fails, false)).status, 0);
  ASSERT_EQ(runChild(folder.path(), {GAMEINFO_TOOL, "large.qdt"}, dataLimit(fits, false)).status, 0);
  while (fits - fails > 16) {
    // The conditional names the bound that moves: a run that loads brings fits down to the middle,
    // another result brings fails up to it. Either way the rule holds.
    const long long middle = (fails + fits) / 2;
    (runChild(folder.path(), {GAMEINFO_TOOL, "large.qdt"}, dataLimit(middle, false)).status == 0 ? fits : fails) =
        middle;
  }
  // fits is now at most 16 kB above a limit the load failed at. Running once more with the heap
  // readied, dataLimit's default, checks that readying it takes no memory the load needs.
  const ChildRun least = runChild(folder.path(), {GAMEINFO_TOOL, "large.qdt"}, dataLimit(fits));
  EXPECT_EQ(least.status, 0) << "at " << fits << " kB: " << least.out.substr(0, 200) << least.err;
  EXPECT_EQ(least.out, unlimited.out);

  // Far below it: the reason on standard error, nothing on standard output.
  for (bool heapSetUp : {true, false}) {
    SCOPED_TRACE(heapSetUp ? "heap readied" : "heap as it is");
    const ChildRun failed =
        runChild(folder.path(), {GAMEINFO_TOOL, "large.qdt"}, dataLimit(kFarTooLittle, heapSetUp));
    // Exit code 1 and the full message mean that the tool noticed the lack of memory and ended by
    // itself; a process killed for it would not leave them. Both ways of setting up the heap have
    // to end in the same words.
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "The game large.qdt could not be loaded: out of memory.\n");
  }
}

// A listing that cannot be written is a failure with its reason.
TEST_F(GameinfoToolTest, AListingThatCannotBeWrittenExitsWithTheReason) {
  // /dev/full opens like a file but fails writes for lack of space, which makes the failure
  // repeatable. runIn is not used because it sends standard output to a file of its own.
  const std::string command = std::string(GAMEINFO_TOOL) + " " + kDemo + "demo.qdt --objects >/dev/full 2>" +
                              folder.file("stderr");
  const int raw = std::system(command.c_str());
  // The game loads here, so exit code 1 also stands for a listing that fails afterwards; the
  // reason names the game file and gives the system's own error text.
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
  const std::string err = folder.read("stderr");
  EXPECT_EQ(err, "The listing of " + kDemo + "demo.qdt could not be written: No space left on device.\n");
}
