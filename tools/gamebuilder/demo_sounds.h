#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"

class TGameBuilder;

// One note of a tune: a General MIDI key (69 is the A at 440 Hz) held for
// that many milliseconds; key 0 is a rest.
struct TMidiNote {
  int key = 0;
  int milliseconds = 0;
};

// A Standard MIDI file, format 0, one track on channel 1 with the General
// MIDI program (0 is the grand piano), written byte by byte.
std::string makeMidiTune(const std::vector<TMidiNote>& notes, int program);
bool writeMidiTune(const std::string& path, const std::vector<TMidiNote>& notes, int program);

// The demo's sounds: the room's music, a tune on an ocarina that opens with
// a second of the A at 440 Hz, and the hero's voice, a 2500 Hz tone as long
// as a short spoken line.
constexpr int kDemoMusicHertz = 440;
constexpr int kDemoVoiceHertz = 2500;
constexpr int kDemoVoiceMilliseconds = 1500;
// Writes them into folder and appends their paths to written; false, with
// the reason logged, when one cannot be written.
bool writeDemoSounds(const std::string& folder, std::vector<std::string>& written);

struct TDemoSoundPlaces {
  TDataHandle room;
  TDataHandle clicked;  // the object whose left click the hero answers aloud
  TDataHandle hero;
  TDataHandle language;
};
// The room plays the music; a left click on the object has the hero say a
// line with its voice, shown until the voice has ended.
void addDemoSounds(TGameBuilder& demo, const std::string& folder, const TDemoSoundPlaces& places);
