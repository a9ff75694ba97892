// Opening and initialising games made by the test: a project file and a
// game archive with "load.dat", on null windows and the recording device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "player/data/data_list.h"
#include "player/data/game_element_ids.h"
#include "player/files/composed_directory.h"
#include "player/game/game_controller.h"
#include "player/game/languages.h"
#include "player/game/table_ids.h"
#include "player/scene/person.h"
#include "tests/game/game_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"
#include "tools/gamebuilder/game_archive.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/gradient_picture.h"

namespace {

// A small game: 640 x 480, a loading screen, three languages, one screen
// with a person, two key actions.
class TestGame {
 public:
  // Keeps just a reference to the folder, so the folder has to outlive the game; the fixture
  // declares folder before game for this reason. The two pictures are written first, because
  // writeArchive later packs these same files.
  explicit TestGame(const TempFolder& folder) : mFolder(folder) {
    writeGradientPicture(folder.file("loading.png"), 320, 120, 0x202020, 0x6070A0, true);
    writeGradientPicture(folder.file("bar.png"), 205, 12, 0x40A040, 0xC0F0C0, false);
    const TDataHandle& game = builder.game();
    game.setPoint(kElemWindowResolution, TPoint(640, 480));
    game.setInt(kElemGameScrollSpeed, 300);
    const TDataHandle loading = game.getLinkTarget(kElemGameLoading);
    // At 320 x 120 in a 640 x 480 window the centred picture has its corner at (160, 180), the
    // numbers the project file test expects. Changing a size here changes them there.
    loading.setNamedSprite(kElemLoadingSprite, wholePicture(folder.file("loading.png"), 320, 120, TPoint(0, 0)));
    loading.getLinkTarget(kElemLoadingStatusSpriteLink)
        .setNamedSprite(kElemSpriteSprite, wholePicture(folder.file("bar.png"), 205, 12, TPoint(57, 90)));
    builder.document().setName(game.getLinkTarget(kElemGameStandardLanguage), "English");
    // The order of creation counts: English comes first, Deutsch second and Francais third, and
    // the language test takes entry 2 of the table to get Francais.
    builder.document().setName(builder.create(table::kLanguages, game, kElemGameLanguages), "Deutsch");
    builder.document().setName(builder.create(table::kLanguages, game, kElemGameLanguages), "Francais");

    const TDataHandle room = builder.create(table::kScreens, game, kElemScreenLinks, "Room");
    builder.link(game, kElemFirstScreen, room);
    const TDataHandle start = builder.create(table::kObjects, room, kElemScreenObjects, "Start");
    start.setPoint(kElemObjectPosition, TPoint(320, 400));
    start.setInt(kElemObjectDirection, -1);
    hero = builder.create(table::kPersons, game, kElemPersonLinks, "Hero");
    builder.link(hero, kElemPersonStartObject, start);
    builder.link(game, kElemGameFirstPerson, hero);

    const TDataHandle skip = builder.create(table::kActions, game, kElemGameActions, "Skip");
    skip.setInt(kElemActionExecutionType, 27);
    builder.create(table::kActionParts, skip, kElemActionActionParts, "Wait").setInt(kElemActionPartCommand, 30);
    // The part with command 107 is what sets Skip apart from Menu, whose single part has command
    // 30 as Wait does. The key test expects skipsText for Skip and not for Menu.
    builder.create(table::kActionParts, skip, kElemActionActionParts, "SkipText").setInt(kElemActionPartCommand, 107);
    const TDataHandle menu = builder.create(table::kActions, game, kElemGameActions, "Menu");
    menu.setInt(kElemActionExecutionType, 112);
    builder.create(table::kActionParts, menu, kElemActionActionParts, "Show").setInt(kElemActionPartCommand, 30);
  }

  // Writes the builder's game as it stands at the call, so a test can change the builder and write
  // again under another name. A failed write is noted by EXPECT and the path is returned all the
  // same.
  std::string writeProject(const std::string& name = "game.qdt") {
    EXPECT_TRUE(builder.writeGameData(mFolder.file(name)));
    return mFolder.file(name);
  }
  std::string writeArchive(const std::string& name = "game.qar") {
    EXPECT_TRUE(writeGameArchive(builder, mFolder.file(name), {mFolder.file("loading.png"), mFolder.file("bar.png")}));
    return mFolder.file(name);
  }

  TGameBuilder builder;
  TDataHandle hero;

 private:
  const TempFolder& mFolder;
};

// Makes a folder the working folder for as long as it lives.
class WorkingFolder {
 public:
  // Used as a local of the test body, it is destroyed before the fixture's TempFolder, so the
  // process has left the folder by then.
  explicit WorkingFolder(const std::string& folder) {
    char previous[4096];
    if (getcwd(previous, sizeof previous)) mPrevious = previous;
    EXPECT_EQ(chdir(folder.c_str()), 0);
  }
  ~WorkingFolder() { EXPECT_EQ(chdir(mPrevious.c_str()), 0); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::string mPrevious;
};

// Members are made in the order declared and destroyed in reverse. So the environment's clock,
// window creator and recording device are in place before the rest is built and stay until the
// rest is gone, and the folder exists for as long as the game that refers to it.
class GameOpeningTest : public testing::Test {
 protected:
  void SetUp() override {
    // The environment starts the window state at 640 x 480, which is also the size of the test
    // game. With zeros here, a width of 640 later on shows that the size was read from the game.
    env.state.width = 0;
    env.state.height = 0;
    env.state.fullscreen = 0;
    controller = std::make_unique<TGameController>();
    // makeNullWindow looks through this global to count the Screens loaded so far, so it has to
    // point at the controller under test. Tests that make their own controller set it again.
    gGameController = controller.get();
  }
  void TearDown() override {
    // The controller goes first, then the process-wide state: the global pointer, the mounted
    // files and the current language would otherwise carry over into the next test.
    controller.reset();
    gGameController = nullptr;
    gComposedDirectory.clear();
    resetCurrentLanguageForTests();
  }

  int framesDrawn() { return env.device().countOf("beginScene"); }

  GameTestEnvironment env;
  TempFolder folder;
  TestGame game{folder};
  std::unique_ptr<TGameController> controller;
};

TEST_F(GameOpeningTest, AnArchiveOpensItsWindowFromLoadDataBeforeTheGameLoads) {
  const std::string archive = game.writeArchive();
  ASSERT_TRUE(controller->openGame(&env.state, archive, false));
  EXPECT_TRUE(controller->isArchive());
  // The size is already known after openGame although no window exists yet: it comes from
  // load.dat, not from the game data, which is read in initialize.
  EXPECT_EQ(env.state.width, 640);
  EXPECT_EQ(env.state.height, 480);
  EXPECT_FALSE(controller->hasNoLoadingPicture());
  EXPECT_EQ(GameTestEnvironment::windowsMade(), 0);

  ASSERT_TRUE(controller->initialize(nullptr, ""));
  // One entry means one window, and its 0 means that no Screen had been loaded when it was made.
  // The project file test expects a 1 here.
  EXPECT_EQ(GameTestEnvironment::screensAtWindowCreation(), std::vector<int>{0});
  EXPECT_EQ(env.device().callsNamed("initialize").at(0).text, "initialize 640x480");
  // Frames while the tables were read, then two as loading ends.
  EXPECT_GT(framesDrawn(), 2);
  EXPECT_EQ(controller->getLoadingScreen(), nullptr);
  EXPECT_EQ(controller->getAdventure().getObjectCount(table::kScreens), 1);
  EXPECT_FLOAT_EQ(controller->getEdgeScrollSpeed(), 0.3f);
  EXPECT_TRUE(GameTestEnvironment::boxes().empty());
}

TEST_F(GameOpeningTest, AProjectFileOpensItsWindowAfterLoadingAndShowsFiveStepsAtOnce) {
  const std::string project = game.writeProject();
  ASSERT_TRUE(controller->openGame(&env.state, project, false));
  EXPECT_FALSE(controller->isArchive());
  EXPECT_EQ(env.state.width, 0);
  EXPECT_TRUE(controller->hasNoLoadingPicture());

  ASSERT_TRUE(controller->initialize(nullptr, ""));
  EXPECT_EQ(GameTestEnvironment::screensAtWindowCreation(), std::vector<int>{1});
  EXPECT_EQ(env.state.width, 640);
  // Five steps, the two layers, and one step per walk direction of the
  // first person's outfit (the four of the default outfit).
  EXPECT_EQ(framesDrawn(), 5 + 2 + 4);
  // The loading screen drew its picture centred in those frames.
  const auto draws = env.device().callsNamed("drawSprite");
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws[0].destination.left, 160);
  EXPECT_EQ(draws[0].destination.top, 180);
}

TEST_F(GameOpeningTest, TheLanguageIsChosenByNameElseTheFirstElseTheStandardOne) {
  const std::string project = game.writeProject();
  // English is both the first and the standard language in these rows, so they show the match by
  // name, which is exact in case ("deutsch" gives English), and the fallback. The second part
  // makes another language the standard one to tell the two apart.
  const struct {
    const char* asked;
    const char* chosen;
  } rows[] = {{"Deutsch", "Deutsch"}, {"Klingon", "English"}, {"deutsch", "English"}, {"", "English"}};
  for (const auto& row : rows) {
    TGameController fresh;
    gGameController = &fresh;
    TWindowState state;
    state.fullscreen = 0;
    ASSERT_TRUE(fresh.openGame(&state, project, false));
    ASSERT_TRUE(fresh.loadGameData(fresh.getGameFile().getFullText(), row.asked));
    TDataList languages;
    fresh.getAdventure().getObjects(table::kLanguages, languages, false);
    std::string chosen;
    // The controller sets just an id, so the name is looked up in the language table. With no
    // match, chosen stays empty and the comparison below fails.
    for (const auto& entry : languages.entries()) {
      if (entry.handle.getKey().objectId == getCurrentLanguageId()) chosen = entry.handle.getName();
    }
    EXPECT_EQ(chosen, row.chosen) << "asked for \"" << row.asked << "\"";
  }
  // The standard language when none is asked for.
  game.builder.game().setLink(kElemGameStandardLanguage, [&] {
    TDataList languages;
    game.builder.document().getObjects(table::kLanguages, languages, false);
    return languages.at(2);
  }());
  const std::string second = game.writeProject("second.qdt");
  TGameController fresh;
  gGameController = &fresh;
  TWindowState state;
  ASSERT_TRUE(fresh.openGame(&state, second, false));
  ASSERT_TRUE(fresh.loadGameData(second, ""));
  EXPECT_EQ(fresh.getAdventure().getRoot().getLinkTarget(kElemGameStandardLanguage).getKey().objectId,
            getCurrentLanguageId());
}

TEST_F(GameOpeningTest, KeyActionsListEveryGameActionWithItsKeyAndTextSkipping) {
  const std::string project = game.writeProject();
  ASSERT_TRUE(controller->openGame(&env.state, project, false));
  ASSERT_TRUE(controller->initialize(nullptr, ""));
  const auto& keys = controller->getKeyActions();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, 27);
  EXPECT_TRUE(keys[0].skipsText);
  EXPECT_EQ(keys[0].action.getName(), "Skip");
  EXPECT_EQ(keys[1].key, 112);
  EXPECT_FALSE(keys[1].skipsText);
  ASSERT_EQ(controller->getPersons().size(), 1u);
  ASSERT_NE(controller->getCurrentPerson(), nullptr);
  EXPECT_EQ(controller->getCurrentPerson()->getRecord().getName(), "Hero");
}

TEST_F(GameOpeningTest, FailuresShowTheirMessagesAndTitles) {
  // The file is cut off inside a tag. openGame still succeeds, since the damage does not matter
  // there; the error shows when initialize reads the game data.
  folder.write("damaged.qdt", "<?xml version=\"1.0\"?><Game><Screen");
  TGameController damaged;
  gGameController = &damaged;
  ASSERT_TRUE(damaged.openGame(&env.state, folder.file("damaged.qdt"), false));
  EXPECT_FALSE(damaged.initialize(nullptr, ""));
  EXPECT_EQ(GameTestEnvironment::boxes(),
            std::vector<std::string>{"error|Error loading game " + folder.file("damaged.qdt") + "|0"});

  // Three ways to the same message: the window creator refuses, the window is made but the device
  // does not start, and a width of 20000 fails with neither switch set.
  const struct {
    const char* name;
    int width;
    bool failWindow;
    bool failDevice;
  } rows[] = {{"window", 640, true, false}, {"device", 640, false, true}, {"huge", 20000, false, false}};
  for (const auto& row : rows) {
    // The boxes are shared by the whole test, and each row compares the full list; without
    // clearing, the box of the damaged game would still be in it.
    GameTestEnvironment::boxes().clear();
    game.builder.game().setPoint(kElemWindowResolution, TPoint(row.width, 480));
    const std::string project = game.writeProject(std::string(row.name) + ".qdt");
    TGameController failing;
    gGameController = &failing;
    TWindowState state;
    ASSERT_TRUE(failing.openGame(&state, project, false));
    if (row.failWindow) GameTestEnvironment::failNextWindow();
    // failNextWindow clears itself after one use; the device's result is set for each row and put
    // back to true at its end.
    env.device().setInitializeResult(!row.failDevice);
    EXPECT_FALSE(failing.initialize(nullptr, "")) << row.name;
    EXPECT_EQ(GameTestEnvironment::boxes(), std::vector<std::string>{"Error|Could not initialize graphics!|1"})
        << row.name;
    env.device().setInitializeResult(true);
  }
}

TEST_F(GameOpeningTest, WithoutANameTheProjectFileOfTheFolderIsPreferred) {
  // b.qar comes before z.qdt by name, so finding z.qdt shows that the kind of file decides and not
  // the alphabet.
  game.writeArchive("b.qar");
  game.writeProject("z.qdt");
  const WorkingFolder inside(folder.path());
  const TFilePath found = controller->findGameFile("");
  EXPECT_EQ(found.getFileName(), "z.qdt");
}

TEST_F(GameOpeningTest, AGameNamedButMissingFallsBackToTheGameOfTheFolder) {
  // config.ini's "File=My Game.qar" names "My": the value ends at its
  // first blank.
  const std::string archive = game.writeArchive("My Game.qar");
  const WorkingFolder inside(folder.path());
  LogCapture log;
  ASSERT_TRUE(controller->openGame(&env.state, "My", false));
  EXPECT_EQ(controller->getGameFile().getFileName(), "My Game.qar");
  EXPECT_TRUE(controller->isArchive());
  EXPECT_EQ(env.state.width, 640) << "the archive was mounted and its load.dat read";
  EXPECT_TRUE(log.contains("The game file " + TFilePath("My", kPathPlain).getFullText() + " does not exist."));
  ASSERT_TRUE(controller->initialize(nullptr, ""));
  EXPECT_EQ(controller->getAdventure().getObjectCount(table::kScreens), 1);

  // A project file beside it is preferred, as without a name.
  game.writeProject("Other.qdt");
  EXPECT_EQ(controller->findGameFile(folder.file("missing.qdt")).getFileName(), "Other.qdt");
  // A named game that exists is taken even with others in the folder.
  EXPECT_EQ(controller->findGameFile(archive).getFullText(), archive);
}

TEST_F(GameOpeningTest, AFolderWithoutAGameOpensNothing) {
  folder.write("readme.txt", "no game here");
  const WorkingFolder inside(folder.path());
  LogCapture log;
  EXPECT_FALSE(controller->openGame(&env.state, "missing.qdt", false));
  EXPECT_TRUE(controller->getGameFile().isEmpty());
  EXPECT_TRUE(log.contains(" does not exist."));
  EXPECT_TRUE(log.contains("No game file (*.qdt, *.qar) in "));
}

TEST_F(GameOpeningTest, ArchiveExtensionsAreComparedAsWritten) {
  // The content is an archive like the others; just the extension is in capitals. It is therefore
  // not taken for an archive: openGame succeeds without load.dat, and initialize fails when it
  // loads the file as game data.
  const std::string upper = game.writeArchive("GAME.QAR");
  ASSERT_TRUE(controller->openGame(&env.state, upper, false));
  EXPECT_FALSE(controller->isArchive());
  EXPECT_EQ(env.state.width, 0) << "no load.dat is read from a file that is no archive";
  EXPECT_FALSE(controller->initialize(nullptr, ""));
  EXPECT_EQ(GameTestEnvironment::boxes(), std::vector<std::string>{"error|Error loading game " + upper + "|0"});
}

}  // namespace
