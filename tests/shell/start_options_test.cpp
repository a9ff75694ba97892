/*
 * Checks how the player's start options are settled from the command line, config.ini and a game
 * carried in the program itself. config.ini is turned into an option string, which goes through
 * the same parser as the command line. The results land partly in a TStartOptions and partly in
 * globals for the renderer, window mode, temporary folder and log. The fixture therefore resets
 * those globals around each test, and loops that parse several strings reset them again.
 */
#include "player/shell/start_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "player/files/composed_directory.h"
#include "player/files/log.h"
#include "player/graphics/renderer_kind.h"
#include "player/shell/window_state.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

void resetShell() {
  resetStartOptionsForTests();
  resetWindowStateForTests();
  resetFilePathGlobalsForTests();
  resetLogForTests();
  gRendererKind = kRendererOpenGL;
  gComposedDirectory.clear();
}

class StartOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetShell();
    char buffer[4096];
    // Kept before chdir, since TearDown has to return there. Working folder and start directory
    // are then the same, so the config.ini a test writes lies in both.
    previousFolder = getcwd(buffer, sizeof buffer);
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    gStartDirectory = folder.path();
  }
  void TearDown() override {
    // The process leaves the test folder here, before the folder member is destroyed.
    EXPECT_EQ(chdir(previousFolder.c_str()), 0);
    resetShell();
  }

  // The option string read from a config.ini of these contents.
  std::string configIniOptions(const char* contents) {
    folder.write("config.ini", contents);
    bool intro = false;
    std::string language;
    return readConfigIni(intro, language);
  }

  TempFolder folder;
  std::string previousFolder;
};

}  // namespace

TEST_F(StartOptionsTest, OptionStringsAreReadInTheirFixedOrder) {
  struct Case {
    const char* text;
    int renderer;
    int fullscreen;
    const char* temp;
    const char* game;
    bool dialog;
  };
  // The order is renderer, window mode, "-t" with a folder, then the game. A missing switch is
  // passed over, but text that fits none becomes the game with all that follows: "-D3D -w g.qdt"
  // is one file name and the mode stays fullscreen. The dialog is left out only when renderer,
  // mode and game are all given. A blank after a backslash does not end the folder.
  const Case cases[] = {
      {"-gl -w game.qdt", 2, 0, "", "game.qdt", false},
      {"-d3d -f c:/my games/x.qar", 3, 1, "", "c:/my games/x.qar", false},
      {"-w game.qdt", 2, 0, "", "game.qdt", true},                           // no renderer switch
      {"-gl game.qdt", 2, 1, "", "game.qdt", true},  // no window switch
      {"-gl -w", 2, 0, "", "", true},                                        // no game file
      {"-D3D -w g.qdt", 2, 1, "", "-D3D -w g.qdt", true},                    // switches are case-sensitive
      {"-d3d -f -t my\\ tmp\\folder g.qdt", 3, 1, "my\\ tmp\\folder", "g.qdt", false},
      {"-gl -w -t", 2, 0, "", "", true},
      {"-gl -w -t /tmp/x", 2, 0, "/tmp/x", "", true},
      {"-gl -w -t /tmp/x a b", 2, 0, "/tmp/x", "a b", false},
  };
  for (const Case& c : cases) {
    // A missing switch leaves its global as it was. Without these resets "-w game.qdt" would show
    // the renderer of the case before instead of the default.
    resetStartOptionsForTests();
    resetWindowStateForTests();
    gRendererKind = kRendererOpenGL;
    TStartOptions options;
    parseOptionString(c.text, options);
    EXPECT_EQ(gRendererKind, c.renderer) << c.text;
    EXPECT_EQ(gWindowState.fullscreen, c.fullscreen) << c.text;
    EXPECT_EQ(gTempPathOption, c.temp) << c.text;
    EXPECT_EQ(options.gameFile, c.game) << c.text;
    EXPECT_EQ(options.showSetupDialog, c.dialog) << c.text;
  }
}

TEST_F(StartOptionsTest, DirectDrawIsLoggedAndBecomesDirect3D) {
  LogCapture log;
  TStartOptions options;
  parseOptionString("-dd -w g.qdt", options);
  EXPECT_EQ(gRendererKind, kRendererDirect3D);
  EXPECT_EQ(options.gameFile, "g.qdt");
  EXPECT_EQ(log.all(), "Direct Draw is not supported anymore; please use Direct3D or OpenGl\n");
}

TEST_F(StartOptionsTest, EmbeddedGamesNeverAskForTheSetupDialog) {
  TStartOptions options;
  options.embedded = true;
  options.showSetupDialog = false;
  // "-w" names neither renderer nor game, which would otherwise ask for the dialog. With embedded
  // set the parser leaves showSetupDialog alone but still applies the window mode.
  parseOptionString("-w", options);
  EXPECT_FALSE(options.showSetupDialog);
  EXPECT_EQ(gWindowState.fullscreen, 0);
}

TEST_F(StartOptionsTest, ConfigIniBecomesAnOptionString) {
  struct Case {
    const char* contents;
    const char* options;
    const char* language;
    bool intro;
  };
  // Keys may come in any order and case, and unknown values fall back to the defaults "-gl -f". A
  // value ends at its first blank, so "my game.qdt" gives "my". An unknown key or a line without
  // "=" voids the option string and ends the reading: a Language read before it stands, one after
  // it is not seen, and "Intro=No" has no effect.
  const Case cases[] = {
      {"File=game.qdt\r\n", "-gl -f game.qdt", "", true},
      {"tempPath=/tmp/q\nFile=g.qar\nFullscreen=No\nRenderer=d3d\n", "-d3d -w -t /tmp/q g.qar", "", true},
      {"# comment\n' comment\n\nRENDERER = D3D\nfile =  my game.qdt\n", "-d3d -f my", "", true},
      {"Language=Deutsch\nIntro=no\nFile=g.qdt", "-gl -f g.qdt", "Deutsch", false},
      {"Language=Deutsch\nColour=blue\nFile=g.qdt\n", "", "Deutsch", true},
      {"Intro=No\njust text\nLanguage=English\n", "", "", false},
      {"Renderer=vulkan\nFullscreen=maybe\nIntro=sometimes\n", "-gl -f ", "", true},
      {"", "-gl -f ", "", true},
  };
  for (const Case& c : cases) {
    folder.write("config.ini", c.contents);
    // Starts as false, so the cases expecting true show that readConfigIni sets the default
    // itself.
    bool intro = false;
    std::string language;
    EXPECT_EQ(readConfigIni(intro, language), c.options) << c.contents;
    EXPECT_EQ(language, c.language) << c.contents;
    EXPECT_EQ(intro, c.intro) << c.contents;
  }
}

// Editors leave blank lines and lines of blanks, at the end above all.
TEST_F(StartOptionsTest, ConfigIniLinesThatAreEmptyOrHoldOnlyBlanksAreSkipped) {
  struct Case {
    const char* name;
    const char* contents;
    const char* options;
  };
  const Case cases[] = {
      {"blanks between", "Renderer=d3d\n   \nFile=g.qdt\n", "-d3d -f g.qdt"},
      {"a tab", "Renderer=d3d\n\t\nFile=g.qdt\n", "-d3d -f g.qdt"},
      {"blanks and a tab at the end", "File=g.qdt\r\n \t \r\n", "-gl -f g.qdt"},
      {"blanks first", "  \r\nFullscreen=No\r\nFile=g.qdt", "-gl -w g.qdt"},
      {"empty lines", "\n\r\nFile=g.qdt\n\n", "-gl -f g.qdt"},
      // Text without "=" after blanks still voids the file.
      {"blanks before a word", "File=g.qdt\n   word\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(configIniOptions(c.contents), c.options);
  }
}

TEST_F(StartOptionsTest, AConfigIniFolderEndingInABackslashKeepsTheGameFile) {
  // As Windows configs write folders.
  folder.write("config.ini", "tempPath=tmpdir\\\r\nFile=game.qdt\r\n");
  // The options become "-gl -f -t tmpdir game.qdt". Were the last backslash kept, it would stand
  // before the blank, the blank would count as part of the folder and the game file would be lost
  // in it.
  TStartOptions options;
  settleOptions("", options);
  EXPECT_EQ(gTempPathOption, "tmpdir");
  EXPECT_EQ(options.gameFile, "game.qdt");
  EXPECT_FALSE(options.showSetupDialog);
  // A backslash inside the folder stays.
  folder.write("config.ini", "tempPath=c:\\games\\tmp\\\nFile=g.qdt\n");
  bool intro = false;
  std::string language;
  EXPECT_EQ(readConfigIni(intro, language), "-gl -f -t c:\\games\\tmp g.qdt");
}

TEST_F(StartOptionsTest, ConfigIniValuesWrittenAsUtf8AreTakenAsTheCommandLineTakesThem) {
  struct Case {
    const char* name;
    const char* contents;
    const char* options;
    const char* language;
  };
  // UTF-8 that fits Latin-1 is converted, so C3 A9 becomes E9. Bytes that are not UTF-8 stay as
  // they are, and so does the euro sign, which Latin-1 lacks. The mark at the start must be
  // skipped, or it would become part of the key "File" and void the file.
  const Case cases[] = {
      {"UTF-8", "Language=Fran\xC3\xA7" "ais\ntempPath=t\xC3\xA9mp\nFile=K\xC3\xA4se.qdt\n",
       "-gl -f -t t\xE9mp K\xE4se.qdt", "Fran\xE7" "ais"},
      {"Latin-1", "Language=Fran\xE7" "ais\nFile=K\xE4se.qdt\n", "-gl -f K\xE4se.qdt", "Fran\xE7" "ais"},
      {"beyond Latin-1", "Language=\xE2\x82\xAC\nFile=g.qdt\n", "-gl -f g.qdt", "\xE2\x82\xAC"},
      {"a UTF-8 mark first", "\xEF\xBB\xBF" "File=g.qdt\nLanguage=Deutsch\n", "-gl -f g.qdt", "Deutsch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("config.ini", c.contents);
    bool intro = false;
    std::string language;
    EXPECT_EQ(readConfigIni(intro, language), c.options);
    EXPECT_EQ(language, c.language);
  }
}

TEST_F(StartOptionsTest, ConfigIniSwitchesTheLogOnOnlyWhenNotVoided) {
  folder.write("config.ini", "Debugwritefile=Yes\nBogus\n");
  bool intro;
  std::string language;
  readConfigIni(intro, language);
  // The log line comes before the bad one, yet the log is still off: the switch takes effect only
  // once the whole file has been accepted.
  EXPECT_FALSE(gLogToFile);
  folder.write("config.ini", "Debugwritefile=Yes\nFile=g.qdt\n");
  readConfigIni(intro, language);
  EXPECT_TRUE(gLogToFile);
}

TEST_F(StartOptionsTest, AnEmptyCommandLineReadsConfigIni) {
  TStartOptions options;
  settleOptions("", options);
  EXPECT_TRUE(options.showSetupDialog);  // no config.ini either
  folder.write("config.ini", "Renderer=d3d\nFullscreen=no\nFile=demo.qar\nIntro=No\n");
  // The file gives "-d3d -w demo.qar". Renderer, mode and game are all there, so the dialog asked
  // for by the first call is no longer needed.
  settleOptions("", options);
  EXPECT_EQ(gRendererKind, kRendererDirect3D);
  EXPECT_EQ(gWindowState.fullscreen, 0);
  EXPECT_EQ(options.gameFile, "demo.qar");
  EXPECT_FALSE(options.playIntro);
  EXPECT_FALSE(options.showSetupDialog);
}

TEST_F(StartOptionsTest, APlainPlayerIsNotEmbedded) {
  TStartOptions options;
  EXPECT_FALSE(detectEmbeddedGame(options));
  EXPECT_FALSE(options.embedded);
  EXPECT_TRUE(options.showSetupDialog);
  EXPECT_EQ(gRendererKind, kRendererOpenGL);
}

TEST_F(StartOptionsTest, APlayerCarryingAGameDefaultsToDirect3DFullscreenWithoutDialog) {
  folder.write("game.dat", "data");
  TComposedDirectory writer;
  ASSERT_TRUE(writer.addFile(TFilePath(folder.file("game.dat"), kPathPlain)));
  // Written through a separate directory object, so the one entry counted in gComposedDirectory
  // below can only come from mounting the carried archive.
  ASSERT_TRUE(writer.write(TFilePath(folder.file("game.qar"), kPathPlain), "GLIMTO"));
  const std::string archive = folder.read("game.qar");
  const std::string program = "\x7F" "ELF program";
  // The trailer holds the offset where the archive starts, low byte first. The program text has 12
  // characters, so the bytes are 12, 0, 0, 0. A program text of 256 bytes or more would need the
  // second byte too.
  std::string trailer(4, '\0');
  trailer[0] = static_cast<char>(program.size());
  // The parts must stand in this order: the program, the archive, the offset and the closing
  // "COM".
  folder.write("quelp", program + archive + trailer + "COM");
  chmod(folder.file("quelp").c_str(), 0755);

  TStartOptions options;
  // Set to windowed first, so the 1 expected below shows that the detection chose fullscreen.
  gWindowState.fullscreen = 0;
  ASSERT_TRUE(detectEmbeddedGame(options, TFilePath(folder.file("quelp"), kPathPlain)));
  EXPECT_TRUE(options.embedded);
  EXPECT_FALSE(options.showSetupDialog);
  EXPECT_EQ(gRendererKind, kRendererDirect3D);
  EXPECT_EQ(gWindowState.fullscreen, 1);
  EXPECT_EQ(gComposedDirectory.count(), 1);
  // An empty command line with no config.ini still opens no dialog.
  settleOptions("", options);
  EXPECT_FALSE(options.showSetupDialog);
  EXPECT_EQ(gRendererKind, kRendererDirect3D);
}

// The path gets a slash at its end in both cases, and the default folder is created when it is
// missing. A folder given as an option takes the place of the default.
TEST_F(StartOptionsTest, TheTemporaryFolderDefaultsToTmpInTheStartDirectory) {
  settleTempFolder();
  EXPECT_EQ(gTempPath, folder.file("tmp/"));
  EXPECT_TRUE(folder.exists("tmp"));
  gTempPathOption = folder.file("other");
  settleTempFolder();
  EXPECT_EQ(gTempPath, folder.file("other/"));
}

TEST_F(StartOptionsTest, ArgumentsAreJoinedWithSingleBlanksAsLatin1) {
  // The program's own name is left out, so a lone argv[0] gives an empty string, the case in which
  // config.ini is read. The UTF-8 pair C3 A4 becomes the single byte E4.
  const char* argv[] = {"quelp", "-gl", "-w", "K\xC3\xA4se game.qdt"};
  EXPECT_EQ(joinArguments(4, argv), "-gl -w K\xE4se game.qdt");
  EXPECT_EQ(joinArguments(1, argv), "");
}
