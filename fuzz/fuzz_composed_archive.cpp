// Mounts arbitrary bytes as a composed archive and reads every entry.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "player/files/composed_directory.h"
#include "player/files/file_stream.h"
#include "player/files/key_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the file name (the older format is read only from
  // ".qar", trailers only from program files) and the password.
  static const char* const kExtensions[] = {".qar", ".dat", ".exe"};
  const uint8_t selector = data[0];
  const std::string folder = "/tmp/quelp-fuzz-" + std::to_string(getpid()) + "/";
  const std::string name = folder + "archive" + kExtensions[selector % 3];
  gStartDirectory = folder;
  makeDirectories(folder);
  FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);

  resetKeySettings();
  gComposedDirectory.clear();
  const char* password = (selector & 4) ? "" : gKeySettings.archivePassword.c_str();
  if (mountComposedFile(TFilePath(name, kPathPlain), password)) {
    std::vector<char> buffer(4096);
    for (int i = 0; i < gComposedDirectory.count(); ++i) {
      TFile entry;
      if (!entry.openRead(gComposedDirectory.entry(i).path, (selector & 8) ? "x" : "", true)) continue;
      while (entry.readBytes(buffer.data(), static_cast<int>(buffer.size())) > 0) {
      }
      entry.seek(0, 0);
      (void)entry.readString();
      (void)entry.readInt();
    }
  }
  gComposedDirectory.clear();
  std::remove(name.c_str());
  return 0;
}
