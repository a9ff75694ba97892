// Writes the seeds of the WAV and save-game fuzz targets into FOLDER
// (fuzz/seeds): WAV files of several layouts, and bookmarks of the demo
// game saved by a controller, at its start and during its start action,
// each as its archive and as its plain save-game file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/demo_session.h"
#include "player/files/composed_directory.h"
#include "player/files/file_path.h"
#include "player/files/file_stream.h"
#include "player/files/key_settings.h"
#include "player/game/savegame_files.h"

namespace {

std::string le16(uint32_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }
std::string le32(uint32_t value) { return le16(value & 0xFFFF) + le16(value >> 16); }

std::string chunk(const std::string& id, const std::string& body, uint32_t claimed) {
  std::string bytes = id + le32(claimed) + body;
  if (body.size() & 1) bytes += '\0';
  return bytes;
}
std::string chunk(const std::string& id, const std::string& body) {
  return chunk(id, body, static_cast<uint32_t>(body.size()));
}
std::string riffWave(const std::string& chunks) {
  return "RIFF" + le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}
std::string format(int tag, int channels, int rate, int bits, bool withExtraSize) {
  const int blockAlign = channels * bits / 8;
  std::string body = le16(tag) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) + le16(bits);
  if (withExtraSize) body += le16(0);
  return chunk("fmt ", body);
}
// A triangle wave of frames frames, channels interleaved, from integers
// alone so that every machine writes the same bytes.
std::string samples(int frames, int channels, int bits) {
  std::string bytes;
  for (int i = 0; i < frames; ++i) {
    const int phase = i % 32;
    const int level = (phase < 16 ? phase : 32 - phase) - 8;  // -8 .. 8
    for (int c = 0; c < channels; ++c) {
      const int value = c == 0 ? level : -level;
      if (bits == 8) {
        bytes += static_cast<char>(128 + value * 15);
      } else {
        bytes += le16(static_cast<uint16_t>(value * 4000));
      }
    }
  }
  return bytes;
}

bool writeFile(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

bool readFile(const std::string& path, std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  bytes.clear();
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return true;
}

// The WAV target's two leading bytes: the mixer's rate (0 44100, 1 48000,
// 2 22050, 3 8000) and how many bytes lie before (low half) and after
// (high half) the file.
std::string waveSeed(int rate, int before, int after, const std::string& file) {
  return std::string{static_cast<char>(rate), static_cast<char>(before | (after << 4))} + std::string(before, 'Q') +
         file + std::string(after, 'Z');
}

bool writeWaveSeeds(const std::string& folder) {
  const std::string mono16 = riffWave(format(1, 1, 22050, 16, false) + chunk("data", samples(64, 1, 16)));
  const struct {
    const char* name;
    std::string bytes;
  } seeds[] = {
      {"mono16.wav", waveSeed(0, 0, 0, mono16)},
      {"stereo8.wav", waveSeed(1, 0, 0, riffWave(format(1, 2, 11025, 8, true) + chunk("data", samples(48, 2, 8))))},
      {"list_first.wav",
       waveSeed(2, 0, 0,
                riffWave(chunk("LIST", "INFOISFT" + le32(5) + std::string("demo\0", 5)) +
                         format(1, 2, 44100, 16, true) + chunk("data", samples(40, 2, 16))))},
      {"data_first_odd.wav",
       waveSeed(3, 0, 0, riffWave(chunk("data", samples(7, 1, 8)) + chunk("junk", "abc") + format(1, 1, 8000, 8, false)))},
      {"in_archive.wav", waveSeed(0, 5, 3, mono16)},
      {"truncated.wav",
       waveSeed(0, 0, 0, riffWave(format(1, 1, 48000, 16, false) + chunk("data", samples(8, 1, 16), 1000)))},
      {"float.wav", waveSeed(0, 0, 0, riffWave(format(3, 1, 44100, 32, true) + chunk("data", std::string(16, '\x3f'))))},
  };
  for (const auto& seed : seeds) {
    if (!writeFile(folder + seed.name, seed.bytes)) return false;
  }
  return true;
}

// The bookmark of the slot as its archive and as its plain save-game file,
// each behind the save-game target's leading byte.
bool writeBookmarkSeeds(const std::string& folder, const std::string& name, int slot) {
  std::string archive;
  if (!readFile(TDemoSession::bookmarkFile(slot), archive)) return false;
  if (!mountComposedFile(TFilePath(TDemoSession::bookmarkFile(slot), kPathPlain), gKeySettings.savePassword.c_str())) {
    return false;
  }
  TFile entry;
  std::string xml;
  if (entry.openRead(savegameDataEntryName(slot), gKeySettings.savePassword.c_str(), true)) {
    char buffer[4096];
    int got = 0;
    while ((got = entry.readBytes(buffer, sizeof buffer)) > 0) xml.append(buffer, static_cast<size_t>(got));
  }
  gComposedDirectory.clear();
  return !xml.empty() && writeFile(folder + name + ".dat", '\0' + archive) && writeFile(folder + name + ".xml", '\1' + xml);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_fuzz_seeds FOLDER\n");
    return 2;
  }
  const std::string seeds = std::string(argv[1]) + "/";
  const std::string waves = seeds + "fuzz_wave_file/";
  const std::string saves = seeds + "fuzz_savegame/";
  std::filesystem::create_directories(waves);
  std::filesystem::create_directories(saves);
  if (!writeWaveSeeds(waves)) {
    std::fprintf(stderr, "write_fuzz_seeds: cannot write the WAV seeds into %s\n", waves.c_str());
    return 1;
  }
  TDemoSession session(DEMO_GAME_DIR, "/tmp/quelp-fuzz-seeds-" + std::to_string(getpid()) + "/");
  if (!session.open()) {
    std::fprintf(stderr, "write_fuzz_seeds: the demo game does not open\n");
    return 1;
  }
  bool written = session.game().saveGame(7) && writeBookmarkSeeds(saves, "start", 7);
  // During the start action: running actions, texts and a moving camera.
  session.game().runStartAction();
  session.play(30);
  written = written && session.game().saveGame(7) && writeBookmarkSeeds(saves, "tour", 7);
  if (!written) {
    std::fprintf(stderr, "write_fuzz_seeds: cannot write the save-game seeds into %s\n", saves.c_str());
    return 1;
  }
  return 0;
}
