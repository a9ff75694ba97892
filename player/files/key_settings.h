#pragma once
#include <cstdint>
#include <string>

// The stream key's addend and the built-in passwords, kept as settings in
// this one place.  Every stream builds its key from a password plus the
// current addend; mounting an archive whose magic does not decode with it
// derives the addend the archive was written with (composed_directory.cpp).
struct TKeySettings {
  static constexpr uint8_t kDefaultKeyAddend = 0x5A;

  uint8_t keyAddend = kDefaultKeyAddend;
  // Mounting the player's program file and ".qar" game archives.
  std::string archivePassword = "GLIMTO";
  // The game archive's entries "game.dat" and "load.dat".
  std::string gameDataPassword = "K\xD6" "BRIM";
  // Writing and mounting save archives.
  std::string savePassword = "KNORPELHAUS";
};

extern TKeySettings gKeySettings;

void resetKeySettings();
