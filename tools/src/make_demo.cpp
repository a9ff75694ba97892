// make_demo: writes the demo game (its pictures, the project file demo.qdt
// and the archive demo.qar) into FOLDER, by default games/demo of the
// current folder.
//
//   make_demo [FOLDER]
//
// Exits 1 with the logged reason when a file cannot be written.
#include <cstdio>
#include <string>

#include "player/files/file_path.h"
#include "player/files/log.h"
#include "player/platform/text_encoding.h"
#include "tools/gamebuilder/demo_game.h"

namespace {

void echoLog(const std::string& message) { std::fputs(platform::latin1ToUtf8(message).c_str(), stderr); }

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs("usage: make_demo [FOLDER]\n", stderr);
    return 2;
  }
  rememberStartDirectory();
  setLogObserver(echoLog);
  const std::string given = argc > 1 ? platform::utf8ToLatin1(argv[1]) : std::string("games/demo");
  // The folder as an absolute path ending with "/".
  const std::string folder = TFilePath(given + "/demo.qdt", kPathPlain).getDirectory();
  return buildDemoGame(folder) ? 0 : 1;
}
