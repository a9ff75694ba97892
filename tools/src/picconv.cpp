// picconv: decodes a picture through the player's own loading path (codec
// chosen by extension, the software device, the whole picture as cut) and
// writes its pixels with the player's PNG writer, with the alpha channel
// when the decoded picture uses it.
//
//   picconv IN OUT.png
//
// Exits 1 with the logged reason when the picture cannot be loaded.
#include <cstdio>
#include <string>

#include "player/files/file_path.h"
#include "player/files/log.h"
#include "player/graphics/software_device.h"
#include "player/graphics/sprite.h"
#include "player/platform/text_encoding.h"

namespace {

void echoLog(const std::string& message) { std::fputs(platform::latin1ToUtf8(message).c_str(), stderr); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: picconv IN OUT.png\n", stderr);
    return 2;
  }
  rememberStartDirectory();
  setLogObserver(echoLog);
  const std::string input = platform::utf8ToLatin1(argv[1]);
  const std::string output = platform::utf8ToLatin1(argv[2]);

  TGraphicsSoftware device;
  gGraphicsDevice = &device;
  TSprite sprite{TNamedSprite(input)};
  if (!sprite.ensureLoaded()) return 1;
  if (!sprite.savePNG(TFilePath(output).getFullText())) {
    echoLog("The picture could not be written to " + output + ".\n");
    return 1;
  }
  return 0;
}
