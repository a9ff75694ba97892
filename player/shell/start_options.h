#pragma once
#include <string>

#include "player/files/file_path.h"

// The start-up options that do not live in globals of their own (the
// renderer kind is gRendererKind, the window mode gWindowState.fullscreen).
struct TStartOptions {
  std::string gameFile;
  std::string language;
  bool playIntro = true;
  bool embedded = false;
  bool showSetupDialog = true;
};

// The "-t" folder; empty when none was given.
extern std::string gTempPathOption;

// The program's arguments as the one option text the grammar reads: joined
// with single blanks, as Latin-1.
std::string joinArguments(int argc, const char* const* argv);

// Mounts the player's own program file; a game appended to it makes
// Direct3D and fullscreen the defaults and the setup dialog never shows.
bool detectEmbeddedGame(TStartOptions& options);
bool detectEmbeddedGame(TStartOptions& options, const TFilePath& program);

// config.ini in the current folder as an option string; empty when the file
// is missing or voided.  Language and intro are written as they are read.
std::string readConfigIni(bool& playIntro, std::string& language);

// The command-line text, or config.ini's option string when it is empty,
// read in the grammar's fixed order; decides whether the setup dialog shows.
void settleOptions(const std::string& commandLine, TStartOptions& options);
void parseOptionString(const std::string& text, TStartOptions& options);

// The "-t" folder, or the start directory's "tmp".
void settleTempFolder();

void resetStartOptionsForTests();
