/*
 * Turns the command line, or config.ini when that is empty, into the start options. Both sources
 * pass through parseOptionString: readConfigIni rewrites the file as an option string and hands
 * over only intro and language directly, as the string has no place for them. Renderer, window
 * mode and temporary folder go to globals, the rest to TStartOptions. detectEmbeddedGame belongs
 * before the parsing, which may override its defaults and heeds its embedded flag;
 * settleTempFolder belongs after it.
 */
#include "player/shell/start_options.h"

#include <cctype>
#include <cstdio>

#include "player/files/composed_directory.h"
#include "player/files/key_settings.h"
#include "player/files/log.h"
#include "player/graphics/renderer_kind.h"
#include "player/platform/native_files.h"
#include "player/platform/text_encoding.h"
#include "player/shell/window_state.h"

std::string gTempPathOption;

namespace {

// The position may lie past the end, as the parser steps over a blank that may be missing: "-gl"
// alone leads to position 4 in a text of 3. The size test comes first because the subtraction
// would wrap and compare would throw.
bool startsWithAt(const std::string& text, size_t position, const char* word) {
  const std::string w(word);
  return position <= text.size() && text.size() - position >= w.size() && text.compare(position, w.size(), w) == 0;
}

std::string lowered(std::string text) {
  // tolower is undefined for negative values, which Latin-1 letters would be where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// False only when no byte was left: an empty line counts as read, and so does a last line without
// a newline.
bool readLine(FILE* file, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

}  // namespace

std::string joinArguments(int argc, const char* const* argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += platform::utf8ToLatin1(argv[i]);
  }
  return text;
}

bool detectEmbeddedGame(TStartOptions& options) {
  return detectEmbeddedGame(options, TFilePath(platform::ownExecutablePath(), kPathPlain));
}

bool detectEmbeddedGame(TStartOptions& options, const TFilePath& program) {
  // A failed mount returns before any option or global is changed.
  if (!mountComposedFile(program, gKeySettings.archivePassword.c_str())) return false;
  gRendererKind = kRendererDirect3D;
  gWindowState.fullscreen = 1;
  options.showSetupDialog = false;
  options.embedded = true;
  return true;
}

std::string readConfigIni(bool& playIntro, std::string& language) {
  // Intro is reset even when there is no file, while language is written only when its key is met.
  playIntro = true;
  FILE* file = platform::openFile("config.ini", "rb");
  if (!file) return "";
  int renderer = kRendererOpenGL;
  bool fullscreen = true;
  bool log = false;
  // One line without "=" or with an unknown key voids the whole file. The result is then empty,
  // and parseOptionString leaves the options alone for an empty text.
  bool voided = false;
  std::string gameFile;
  std::string tempPath;
  std::string line;
  bool firstLine = true;
  while (readLine(file, line)) {
    // Editors that write UTF-8 may begin the file with its byte-order mark.
    if (firstLine && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    firstLine = false;
    if (voided) break;
    // A line of blanks is as empty as an empty one: editors leave them.
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '\'' || line[0] == '#') continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      voided = true;
      continue;
    }
    // The key ends at the first blank or at "=": "Renderer = OGL" gives the key "renderer" and the
    // value "OGL", compared as "ogl".
    const size_t keyEnd = std::min(equals, line.find(' '));
    const std::string key = lowered(line.substr(0, keyEnd));
    size_t valueStart = line.find_first_not_of(' ', equals + 1);
    // An empty value has no first character; without this, substr would get npos and throw.
    if (valueStart == std::string::npos) valueStart = equals + 1;
    const size_t valueEnd = std::min(line.size(), line.find(' ', valueStart));
    // Typed in a UTF-8 editor, a value is taken as the command line's are;
    // Latin-1 bytes are no valid UTF-8 and stay as they are.
    const std::string value = platform::utf8ToLatin1(line.substr(valueStart, valueEnd - valueStart));
    const std::string lowerValue = lowered(value);
    if (key == "renderer") {
      // A value that is not known leaves the setting as it was.
      if (lowerValue == "ogl") renderer = kRendererOpenGL;
      if (lowerValue == "d3d") renderer = kRendererDirect3D;
    } else if (key == "language") {
      language = value;
    } else if (key == "file") {
      gameFile = value;
    } else if (key == "fullscreen") {
      if (lowerValue == "yes") fullscreen = true;
      if (lowerValue == "no") fullscreen = false;
    } else if (key == "intro") {
      if (lowerValue == "yes") playIntro = true;
      if (lowerValue == "no") playIntro = false;
    } else if (key == "debugwritefile") {
      if (lowerValue == "yes") log = true;
      if (lowerValue == "no") log = false;
    } else if (key == "temppath") {
      tempPath = value;
      // "tmpdir\" as Windows configs write folders: on the option string
      // the blank after the backslash would join the game file to it.
      while (!tempPath.empty() && tempPath.back() == '\\') tempPath.pop_back();
    } else {
      voided = true;
    }
  }
  std::fclose(file);
  if (voided) return "";
  if (log) initLog(true);
  // Renderer and window mode are always written, so only a missing game file makes the parser ask
  // for the setup dialog. Direct3D, windowed and game.qar give "-d3d -w game.qar".
  std::string options = renderer == kRendererDirect3D ? "-d3d " : "-gl ";
  options += fullscreen ? "-f " : "-w ";
  if (!tempPath.empty()) options += "-t " + tempPath + " ";
  options += gameFile;
  return options;
}

void settleOptions(const std::string& commandLine, TStartOptions& options) {
  std::string text = commandLine;
  if (text.empty()) text = readConfigIni(options.playIntro, options.language);
  parseOptionString(text, options);
}

void parseOptionString(const std::string& text, TStartOptions& options) {
  // Returning here keeps showSetupDialog as it was, which is true by default.
  if (text.empty()) return;
  options.showSetupDialog = false;
  const auto askForSetup = [&] {
    if (!options.embedded) options.showSetupDialog = true;
  };

  // Each option moves the position past itself and its blank, 4 for "-gl " and 5 for "-d3d ". An
  // absent one leaves it in place, so "game.qar" alone is still taken as the game file, with the
  // dialog asked for.
  size_t position = 0;
  if (startsWithAt(text, 0, "-gl")) {
    gRendererKind = kRendererOpenGL;
    position = 4;
  } else if (startsWithAt(text, 0, "-dd")) {
    logLine("Direct Draw is not supported anymore; please use Direct3D or OpenGl");
    gRendererKind = kRendererDirect3D;
    position = 4;
  } else if (startsWithAt(text, 0, "-d3d")) {
    gRendererKind = kRendererDirect3D;
    position = 5;
  } else {
    askForSetup();
  }

  if (startsWithAt(text, position, "-w")) {
    gWindowState.fullscreen = 0;
    position += 3;
  } else if (startsWithAt(text, position, "-f")) {
    gWindowState.fullscreen = 1;
    position += 3;
  } else {
    askForSetup();
  }

  if (startsWithAt(text, position, "-t")) {
    gTempPathOption.clear();
    size_t i = position + 3;
    // A blank ends the folder unless a backslash stands before it.
    while (i < text.size() && !(text[i] == ' ' && text[i - 1] != '\\')) gTempPathOption.push_back(text[i++]);
    position = i + 1;
  }

  if (position < text.size()) {
    // All the remaining text is the file name, blanks included.
    options.gameFile = text.substr(position);
  } else {
    askForSetup();
  }
}

void settleTempFolder() {
  if (!gTempPathOption.empty()) {
    setTempPath(gTempPathOption);
  } else {
    setDefaultTempPath(getStartDirectory() + "tmp");
  }
}

void resetStartOptionsForTests() { gTempPathOption.clear(); }
