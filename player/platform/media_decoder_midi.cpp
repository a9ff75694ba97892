// Standard MIDI files through FluidSynth with the system's General MIDI
// sound font.  The file's player is timed by the samples rendered, so the
// output does not depend on the wall clock.
#include <fluidsynth.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "player/platform/media_decoder_backends.h"

namespace platform {
namespace {

void quietLog(int, const char*, void*) {}

// The log functions belong to the whole process, not to one synthesiser, so they are replaced
// once, whichever thread opens the first decoder.
void silenceFluidSynthOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, quietLog, nullptr);
    }
  });
}

class MidiDecoder : public MediaDecoder {
 public:
  explicit MidiDecoder(std::vector<char> file) : mFile(std::move(file)) {}
  // The player uses the synthesiser and the synthesiser its settings, so they go in the reverse
  // order of their making; any may be null after a failed open.
  ~MidiDecoder() override {
    if (mPlayer) delete_fluid_player(mPlayer);
    if (mSynth) delete_fluid_synth(mSynth);
    if (mSettings) delete_fluid_settings(mSettings);
  }

  bool open(int rate, std::string& error) {
    const std::string font = findSoundFont();
    if (font.empty()) {
      error = "no General MIDI sound font";
      return false;
    }
    mSettings = new_fluid_settings();
    if (!mSettings) return fail(error, "out of memory");
    fluid_settings_setnum(mSettings, "synth.sample-rate", rate);
    fluid_settings_setint(mSettings, "synth.cpu-cores", 1);
    // The synthesiser's default of 0.2 leaves General MIDI music faint.
    fluid_settings_setnum(mSettings, "synth.gain", 0.5);
    mSynth = new_fluid_synth(mSettings);
    if (!mSynth) return fail(error, "cannot make the synthesiser");
    // The 1 has the channels' presets assigned anew from the loaded font.
    if (fluid_synth_sfload(mSynth, font.c_str(), 1) == FLUID_FAILED) return fail(error, "cannot load the sound font");
    return startPlayer() || fail(error, "not a playable MIDI file");
  }

  size_t read(float* out, size_t frames) override {
    // The player's status is checked only before rendering, so the block in which the music ends
    // is still returned whole, and a later call gives 0.
    if (!mPlayer || fluid_player_get_status(mPlayer) != FLUID_PLAYER_PLAYING) return 0;
    // Both channels write to the same buffer with a step of 2: left at 0, 2, 4, right at 1, 3, 5.
    if (fluid_synth_write_float(mSynth, static_cast<int>(frames), out, 0, 2, out, 1, 2) != FLUID_OK) {
      mFailed = true;
      return 0;
    }
    return frames;
  }

  bool rewind() override {
    if (mPlayer) {
      fluid_player_stop(mPlayer);
      delete_fluid_player(mPlayer);
      mPlayer = nullptr;
    }
    // The synthesiser outlives the player, so notes still sounding and controllers set by the last
    // pass are cleared before the next.
    fluid_synth_system_reset(mSynth);
    mFailed = false;
    return startPlayer();
  }

  bool failed() const override { return mFailed; }

 private:
  bool fail(std::string& error, const char* reason) {
    error = reason;
    return false;
  }

  // Leaves mPlayer null on failure, which read takes as the end.
  bool startPlayer() {
    mPlayer = new_fluid_player(mSynth);
    if (!mPlayer) return false;
    if (fluid_player_add_mem(mPlayer, mFile.data(), mFile.size()) != FLUID_OK || fluid_player_play(mPlayer) != FLUID_OK) {
      delete_fluid_player(mPlayer);
      mPlayer = nullptr;
      return false;
    }
    return true;
  }

  // Kept for the decoder's life: each rewind gives it to a new player.
  std::vector<char> mFile;
  fluid_settings_t* mSettings = nullptr;
  fluid_synth_t* mSynth = nullptr;
  fluid_player_t* mPlayer = nullptr;
  bool mFailed = false;
};

// MIDI files are small: the player takes them whole.
constexpr int64_t kMaximumMidiSize = 16 * 1024 * 1024;

}  // namespace

std::unique_ptr<MediaDecoder> openMidiDecoder(std::unique_ptr<ByteReader> reader, int rate, std::string& error) {
  silenceFluidSynthOnce();
  const int64_t size = reader->size();
  if (size <= 0 || size > kMaximumMidiSize) {
    error = "MIDI file too large";
    return nullptr;
  }
  std::vector<char> file(static_cast<size_t>(size));
  size_t got = 0;
  // The reader may return less than asked for. An early end or error only shortens the file, which
  // the track check below then judges.
  while (got < file.size()) {
    const int n = reader->read(file.data() + got, static_cast<int>(file.size() - got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  file.resize(got);
  // The header chunk, then at least one track.
  const uint32_t headerLength = file.size() >= 8 ? (static_cast<uint32_t>(static_cast<unsigned char>(file[4])) << 24 |
                                                     static_cast<uint32_t>(static_cast<unsigned char>(file[5])) << 16 |
                                                     static_cast<uint32_t>(static_cast<unsigned char>(file[6])) << 8 |
                                                     static_cast<uint32_t>(static_cast<unsigned char>(file[7])))
                                                  : 0;
  // With the usual header length of 6, the file needs at least 8 + 6 + 8 = 22 bytes and MTrk must
  // stand at offset 14. Files under 8 bytes got length 0 and fail the first test.
  if (headerLength < 6 || file.size() < 8 + headerLength + 8 || std::memcmp(file.data() + 8 + headerLength, "MTrk", 4) != 0) {
    error = "no MIDI track";
    return nullptr;
  }
  auto decoder = std::make_unique<MidiDecoder>(std::move(file));
  if (!decoder->open(rate, error)) return nullptr;
  return decoder;
}

}  // namespace platform
