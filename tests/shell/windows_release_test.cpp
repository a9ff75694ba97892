// A game's Windows release, its program file with the game archive
// appended, is played whatever its name's case and whether or not it has
// the executable bit: from the command line, from config.ini and from the
// setup dialog's list; gameinfo reads it.  Files without an appended
// archive keep the rules by extension.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "player/files/composed_directory.h"
#include "player/game/game_controller.h"
#include "player/game/languages.h"
#include "player/game/table_ids.h"
#include "player/shell/setup_dialog.h"
#include "player/shell/start_options.h"
#include "tests/game/game_test_support.h"
#include "tests/shell/setup_dialog_fixture.h"

namespace {

namespace id = platform::setup_control;

std::string le32(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return bytes;
}

// Bytes that stand for the Windows program: no archive of their own.
const std::string kProgram = "MZ" + std::string(2998, '\x90');

enum class Way { CommandLine, ConfigIni, SetupDialog };
const char* wayName(Way way) {
  switch (way) {
    case Way::CommandLine: return "command line";
    case Way::ConfigIni: return "config.ini";
    case Way::SetupDialog: return "setup dialog";
  }
  return "";
}

struct Case {
  std::string name;
  bool executable;
  bool trailer;
};

class WindowsReleaseTest : public SetupDialogTest {
 protected:
  void TearDown() override {
    controller.reset();
    gGameController = nullptr;
    resetCurrentLanguageForTests();
    SetupDialogTest::TearDown();
  }

  // The case's file: with a trailer, the program with the game archive
  // appended; without, what the name says (an archive, a project) or the
  // bare program.
  void writeCase(const Case& c) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
    const std::string file = folder.file(c.name);
    const bool project = c.name.ends_with(".qdt");
    if (c.trailer || c.name.ends_with(".qar")) {
      writeLanguageArchive(folder.file("packed.tmp"), {"English"}, "");
      const std::string archive = folder.read("packed.tmp");
      fs::remove(folder.file("packed.tmp"));
      folder.write(c.name, c.trailer ? kProgram + archive + le32(static_cast<uint32_t>(kProgram.size())) + "COM"
                                     : archive);
    } else if (project) {
      writeProjectGame(file);
    } else {
      folder.write(c.name, kProgram);
    }
    chmod(file.c_str(), c.executable ? 0755 : 0644);
  }

  // The game file the way in hands to openGame; empty when it hands none.
  std::string gameFileBy(Way way, const std::string& name) {
    TStartOptions options;
    switch (way) {
      case Way::CommandLine: settleOptions("-gl -w " + name, options); break;
      case Way::ConfigIni:
        folder.write("config.ini", "Renderer=ogl\r\nFullscreen=No\r\nFile=" + name + "\r\n");
        settleOptions("", options);
        std::filesystem::remove(folder.file("config.ini"));
        break;
      case Way::SetupDialog: {
        FakeSetupView view;
        view.script = [&](FakeSetupView& v) {
          if (v.chooseText(id::kGames, name)) v.press(id::kPlay);
        };
        TSetupDialog dialog(nullptr, 2, false, false);
        if (!dialog.run(view)) return "";
        dialog.getGameFile(options.gameFile);
        return options.gameFile;
      }
    }
    EXPECT_FALSE(options.showSetupDialog) << wayName(way);
    return options.gameFile;
  }

  // Whether the player opens the game and loads its one screen.
  bool plays(const std::string& gameFile) {
    gComposedDirectory.clear();
    GameTestEnvironment env;
    controller = std::make_unique<TGameController>();
    gGameController = controller.get();
    const bool played = controller->openGame(&env.state, gameFile, false) && controller->initialize(nullptr, "") &&
                        controller->getAdventure().getObjectCount(table::kScreens) == 1;
    controller.reset();
    gGameController = nullptr;
    resetCurrentLanguageForTests();
    GameTestEnvironment::boxes().clear();
    return played;
  }

  bool gameinfoReads(const std::string& name) {
    const std::string command = std::string(GAMEINFO_TOOL) + " '" + folder.file(name) + "' > '" +
                                folder.file("tables.txt") + "' 2>/dev/null";
    const bool read = std::system(command.c_str()) == 0 && folder.read("tables.txt").find("Screens\t1\n") != std::string::npos;
    std::filesystem::remove(folder.file("tables.txt"));
    return read;
  }

  std::unique_ptr<TGameController> controller;
};

}  // namespace

TEST_F(WindowsReleaseTest, AFileCarryingAGameIsPlayedWhateverItsNameAndModeAndOthersKeepTheirExtensionsRules) {
  for (const std::string name : {"game.exe", "GAME.EXE", "Game.Exe", "game", "game.qar", "game.qdt"}) {
    for (const bool executable : {false, true}) {
      for (const bool trailer : {true, false}) {
        const Case c{name, executable, trailer};
        writeCase(c);
        // Without a trailer an archive and a project play by their names;
        // a program without a game plays nowhere.
        const bool expected = trailer || name.ends_with(".qar") || name.ends_with(".qdt");
        const std::string label = name + (executable ? " executable" : " not executable") +
                                  (trailer ? " with a trailer" : " without a trailer");
        for (const Way way : {Way::CommandLine, Way::ConfigIni, Way::SetupDialog}) {
          const std::string gameFile = gameFileBy(way, name);
          EXPECT_EQ(!gameFile.empty() && plays(gameFile), expected) << label << ", " << wayName(way);
        }
        EXPECT_EQ(gameinfoReads(name), expected) << label << ", gameinfo";
      }
    }
  }
}
