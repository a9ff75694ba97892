/*
 * Writes the demo's music and voice files and enters them in the game. makeMidiTune builds the
 * tune in memory, writeMidiTune puts it on disk, and writeDemoSounds writes both sounds and lists
 * them. addDemoSounds refers to the files through the same path constants, so it must be given the
 * same folder.
 */
#include "tools/gamebuilder/demo_sounds.h"

#include <fstream>

#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"
#include "player/files/log.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/tone_wave.h"

namespace {

// 480 ticks a quarter note at 500000 microseconds: one tick is 1/960 s.
constexpr int kTicksPerQuarter = 480;
constexpr int kMicrosecondsPerQuarter = 500000;

// Splits the value into groups of seven bits, lowest first, then emits them from the highest down,
// with the top bit set on each byte but the last. 960 gives the groups 0x40 and 7 and is written
// as 87 40. The value must lie between 0 and 0x0FFFFFFF, which is what four bytes hold.
void putVariableLength(std::string& out, int value) {
  char bytes[4];
  int count = 0;
  do {
    bytes[count++] = static_cast<char>(value & 0x7F);
    value >>= 7;
  } while (value > 0 && count < 4);
  while (count > 1) out += static_cast<char>(bytes[--count] | 0x80);
  out += bytes[0];
}

// Emits the highest of the given number of bytes first: 500000 in three bytes becomes 07 A1 20.
void putBigEndian(std::string& out, unsigned value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

const char* const kMusic = "sounds/music.mid";
const char* const kVoice = "sounds/voice.wav";
// General MIDI's ocarina: nearly a sine, so its pitch is easy to hear out.
constexpr int kOcarina = 79;
constexpr int kMusicVolume = 60;
constexpr int kVoiceAmplitude = 12000;
// An action that runs on a left click of its object.
constexpr int kLeftClickAction = 7;

// Multiplies before dividing to keep the precision: 1000 ms give 480000000 / 500000 = 960 ticks.
// With a 32-bit int the product fits up to 4473 ms, and a fraction of a tick is dropped.
int ticksOf(int milliseconds) { return milliseconds * kTicksPerQuarter * 1000 / kMicrosecondsPerQuarter; }

}  // namespace

std::string makeMidiTune(const std::vector<TMidiNote>& notes, int program) {
  std::string track;
  // Tempo, then the program of channel 1.
  putVariableLength(track, 0);
  // The tempo event: its type 0x51, then a length of three, which the three bytes below must
  // match.
  track += "\xFF\x51\x03";
  putBigEndian(track, kMicrosecondsPerQuarter, 3);
  putVariableLength(track, 0);
  track += '\xC0';
  track += static_cast<char>(program & 0x7F);
  // MIDI has no rest event, so rests are summed here and become the delta time of the next event
  // written.
  int pendingTicks = 0;
  for (const TMidiNote& note : notes) {
    if (note.key <= 0) {
      pendingTicks += ticksOf(note.milliseconds);
      continue;
    }
    // The note starts after the rests gathered so far and its release follows after its own
    // length. Each release ends at the next note's zero point, which is why the pending ticks go
    // back to 0.
    putVariableLength(track, pendingTicks);
    track += '\x90';
    track += static_cast<char>(note.key & 0x7F);
    track += '\x64';
    putVariableLength(track, ticksOf(note.milliseconds));
    track += '\x80';
    track += static_cast<char>(note.key & 0x7F);
    track += '\x40';
    pendingTicks = 0;
  }
  // A closing rest has no note to carry it, so it delays the end of the track instead: the demo's
  // last 500 ms become 480 ticks.
  putVariableLength(track, pendingTicks);
  track += "\xFF\x2F";
  // Appended on its own, as a zero inside the string literal above would end the text there and be
  // lost.
  track += '\0';

  std::string file = "MThd";
  // The header's length: the three two-byte fields that follow make six bytes.
  putBigEndian(file, 6, 4);
  putBigEndian(file, 0, 2);  // format 0
  putBigEndian(file, 1, 2);  // one track
  putBigEndian(file, kTicksPerQuarter, 2);
  file += "MTrk";
  // The track's length stands before its data, so the track is finished before the file is put
  // together.
  putBigEndian(file, static_cast<unsigned>(track.size()), 4);
  return file + track;
}

bool writeMidiTune(const std::string& path, const std::vector<TMidiNote>& notes, int program) {
  std::ofstream out(path, std::ios::binary);
  const std::string bytes = makeMidiTune(notes, program);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream's state also reports a file that did not open, as the write then fails too.
  return static_cast<bool>(out);
}

bool writeDemoSounds(const std::string& folder, std::vector<std::string>& written) {
  // A, C sharp, E and A again, then a rest before the loop comes round.
  const std::vector<TMidiNote> tune = {{69, 1000}, {73, 500}, {76, 500}, {81, 500}, {76, 500}, {73, 500}, {69, 1000}, {0, 500}};
  const std::string music = folder + kMusic;
  const std::string voice = folder + kVoice;
  // The directory must exist before the files are written. The first failure skips the rest, and
  // neither path is listed unless both files were written.
  if (!makeDirectories(folder + "sounds") || !writeMidiTune(music, tune, kOcarina) ||
      !writeToneWave(voice, kDemoVoiceHertz, kDemoVoiceMilliseconds, kVoiceAmplitude)) {
    logLine("The sounds in " + folder + "sounds cannot be written.");
    return false;
  }
  written.push_back(music);
  written.push_back(voice);
  return true;
}

void addDemoSounds(TGameBuilder& demo, const std::string& folder, const TDemoSoundPlaces& places) {
  places.room.setPath(kElemBackgroundMusic, TFilePath(folder + kMusic, kPathPlain));
  places.room.setInt(kElemScreenMusicVolume, kMusicVolume);
  places.room.setInt(kElemScreenMusicBalance, 0);

  // The clicked object holds the action, the action its part, and the part leads to the text that
  // gets the wording and the voice.
  const TDataHandle action = demo.create(table::kActions, places.clicked, kElemObjectActions, "SayWarm");
  action.setInt(kElemActionExecutionType, kLeftClickAction);
  const TDataHandle part = demo.create(table::kActionParts, action, kElemActionActionParts, "SayWarmLine");
  const TDataHandle text = part.getLinkTarget(kElemActionPartLink);
  demo.document().setName(text, "SayWarmText");
  // The line ends when its voice has: without the tag it would wait for a click.
  const TDataHandle line = demo.setText(text, places.language, "The lamp is warm.<pa>");
  line.setPath(kElemTextLanguageSound, TFilePath(folder + kVoice, kPathPlain));
  demo.link(part, kElemActionPartAltLink, places.hero);
}
