/*
 * Sounds go through the sound manager here, and the tests compare what comes out of the mixer, the
 * players' lists, the posted events and the log. A name is first routed to the memory player,
 * which holds a WAV as mixer-rate floats, or to the streaming player, which decodes on a thread of
 * its own. Rendering is done by the test itself, so a streamed sound needs its decoder to have
 * filled the ring before samples are read. The end of a streamed sound takes two steps: rendering
 * posts an event, and handing that event to the manager stops or restarts the sound. The last two
 * tests need no manager and check the level conversions and error texts alone.
 */
#include "player/media/sound_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "player/media/direct_show_player.h"
#include "player/media/direct_sound_player.h"
#include "player/media/sound_errors.h"
#include "player/media/sound_levels.h"
#include "player/platform/audio_mixer.h"
#include "player/platform/audio_stream.h"
#include "tests/media/encoded_tone.h"
#include "tests/media/media_fixture.h"
#include "tests/media/wave_bytes.h"
#include "tests/support/log_capture.h"

namespace {

// A 16-bit mono tone at 44.1 kHz: sample k is amplitude * sin(2 pi f k / rate).
std::string toneWave(int frequency, int frames, double amplitude = 0.5) {
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  for (int k = 0; k < frames; ++k) {
    // The cast cuts towards zero, so a sample can be off by nearly 1/32768, about 3e-5. The sample
    // comparisons below allow 1e-4 or more for this.
    samples[static_cast<size_t>(k)] = static_cast<int16_t>(amplitude * 32767 * std::sin(2 * M_PI * frequency * k / 44100.0));
  }
  return pcmWave(samples, 1, 44100);
}

// 32-bit float PCM: a WAV the memory player leaves to the streaming player.
std::string floatWave(int frames) {
  std::string data;
  for (int k = 0; k < frames; ++k) {
    const float value = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * k / 44100.0));
    data += std::string(reinterpret_cast<const char*>(&value), 4);
  }
  // Format tag 3 marks IEEE float samples, and 32 is their width in bits, matching the four bytes
  // appended for each frame.
  return riffWave(waveChunk("fmt ", waveFormatBody(3, 1, 44100, 32, true)) + waveChunk("data", data));
}

// 8-bit mono at 1 kHz, a 250 Hz square wave: the mixer's copy at 44.1 kHz
// takes 352.8 bytes of float for each byte of the file.
std::string lowRateWave(size_t bytes) {
  // Eight-bit WAV samples are unsigned around 0x80, so 0x40 and 0xC0 lie 64 steps below and above
  // silence. Two high and two low samples make a period of four, which is 250 Hz at 1000 samples a
  // second. Each byte is one frame: 44.1 output frames of two 4-byte floats give the 352.8 bytes.
  std::string data(bytes, '\x40');
  for (size_t i = 0; i < bytes; ++i) {
    if (i % 4 < 2) data[i] = '\xC0';
  }
  return riffWave(waveChunk("fmt ", waveFormatBody(1, 1, 1000, 8, false)) + waveChunk("data", data));
}

class SoundManagerTest : public SoundFixture {
 protected:
  std::string file(const std::string& name) const { return folder.file(name); }
  // This tells whether the memory player has the sound loaded, not whether it plays; a preloaded
  // or unplayable sound can be found while isPlaying is false.
  bool onWavePlayer(const std::string& name) const { return manager->getWavePlayer()->find(file(name)) != nullptr; }
  bool onStreamingPlayer(const std::string& name) const {
    return manager->getStreamingPlayer()->find(file(name)) != nullptr;
  }
  bool play(const std::string& name, bool loop = false, int kind = 1) {
    return manager->play(file(name), 0, 100, loop, kind);
  }
  // The pointer belongs to the streaming player and is null when the name is not loaded, so the
  // tests look it up again instead of keeping it across a release.
  TDirectShowSound* streamed(const std::string& name) { return manager->getStreamingPlayer()->find(file(name)); }
  // Lets the decoder thread fill the stream's ring before rendering.
  void waitForDecoder(const std::string& name) {
    // A failed assertion leaves only this helper; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(streamed(name) && streamed(name)->stream);
    // The shortest tone waited for lasts 200 ms, 8820 frames at 44.1 kHz, so 8192 frames can be
    // reached. The renders that follow a wait directly take 4096 frames or fewer, and so stay
    // within what is buffered.
    ASSERT_TRUE(streamed(name)->stream->waitForFrames(8192, 5000));
  }
};

TEST_F(SoundManagerTest, NamesAreRoutedToTheWavePlayerOrTheStreamingPlayer) {
  folder.write("a.wav", toneWave(440, 4410));
  folder.write("float.wav", floatWave(4410));
  folder.write("upper.WAV", toneWave(440, 4410));
  // A format chunk with no data chunk gives a name that routes like a WAV but holds nothing to
  // play.
  folder.write("nodata.wav", riffWave(waveChunk("fmt ", waveFormatBody(1, 1, 44100, 16, true))));
  folder.write("noext", toneWave(440, 4410));
  ASSERT_TRUE(writeEncodedTone(file("tune.wave.ogg"), "ogg", 440, 200, 44100));
  struct Case {
    const char* name;
    bool played;
    bool wave;
    bool streamed;
  };
  // The columns are the result of play, then whether the memory player and the streaming player
  // hold the sound afterwards. Being held and being played are separate: nodata.wav ends up on the
  // streaming player although play returns false.
  const Case cases[] = {
      {"a.wav", true, true, false},         // PCM WAV: memory
      {"float.wav", true, false, true},     // float WAV: the mixer cannot hold it, FFmpeg plays it
      {"upper.WAV", true, false, true},     // the upper-case extension is no ".wav"
      {"tune.wave.ogg", true, false, true}, // ".wav" anywhere: tried in memory first, then streamed
      {"nodata.wav", false, false, true},   // neither can render it; the streamed sound stays, silent
      {"missing.wav", false, false, false}, // nowhere
      {"noext", false, false, false},       // no extension: nothing happens
  };
  for (const Case& c : cases) {
    EXPECT_EQ(play(c.name), c.played) << c.name;
    EXPECT_EQ(manager->isPlaying(file(c.name)), c.played) << c.name;
    EXPECT_EQ(onWavePlayer(c.name), c.wave) << c.name;
    EXPECT_EQ(onStreamingPlayer(c.name), c.streamed) << c.name;
  }
  EXPECT_TRUE(TSoundManager::isWaveName("x.wav.bak"));
  EXPECT_FALSE(TSoundManager::isWaveName("x.WAV"));
  // A dot at the very start of the name does not count as beginning an extension.
  EXPECT_FALSE(TSoundManager::hasExtension(".ogg"));
  EXPECT_TRUE(TSoundManager::hasExtension("a.ogg"));
}

TEST_F(SoundManagerTest, ASoundThatCannotBeRenderedNeverPlays) {
  folder.write("broken.ogg", "OggS but nothing a decoder can read");
  LogCapture log;
  EXPECT_FALSE(play("broken.ogg"));
  EXPECT_TRUE(log.contains("DirectShow: Cannot play back the file: the format is not supported"));
  // The sound stays loaded; playing it again must not claim it plays, so a
  // command waiting for its end does not wait for ever.
  ASSERT_TRUE(onStreamingPlayer("broken.ogg"));
  EXPECT_FALSE(play("broken.ogg"));
  EXPECT_FALSE(manager->isPlaying(file("broken.ogg")));
  manager->setVolume(file("broken.ogg"), 50, 0);
  EXPECT_FALSE(manager->getStreamingPlayer()->handleGraphEvent(streamed("broken.ogg")->id));
}

TEST_F(SoundManagerTest, PlayingASoundThatPlaysOnlyChangesItsLevel) {
  folder.write("a.wav", toneWave(441, 44100));
  ASSERT_TRUE(play("a.wav"));
  const std::vector<float> before = render(100);
  ASSERT_TRUE(manager->play(file("a.wav"), 100, 50, false, 1));
  const std::vector<float> after = render(100);
  // Not restarted: the tone goes on where it was, at half volume, panned right.
  const double gain = std::pow(10.0, -17.5 / 20);
  const double expected = 0.5 * std::sin(2 * M_PI * 441 * 150 / 44100.0) * gain;
  EXPECT_NEAR(after[2 * 50 + 1], expected, 2e-4);
  EXPECT_NEAR(after[2 * 50], expected * std::pow(10.0, -5.0), 1e-6);
  // Each volume step below 100 takes off 35 hundredths of a decibel: (50 - 100) * 35 is -1750, or
  // -17.5 dB, a gain of about 0.133. Pan 100 becomes balance 10000, which puts the left channel
  // 100 dB down, the factor 1e-5 above.
  EXPECT_EQ(manager->getWavePlayer()->find(file("a.wav"))->volume, -1750);
  EXPECT_EQ(manager->getWavePlayer()->find(file("a.wav"))->balance, 10000);
}

TEST_F(SoundManagerTest, MusicSequences) {
  folder.write("one.wav", toneWave(440, 44100));
  ASSERT_TRUE(writeEncodedTone(file("two.ogg"), "ogg", 660, 500, 44100));
  ASSERT_TRUE(manager->playMusic(file("one.wav"), -20, 80, 90));
  EXPECT_EQ(manager->getMusicName(), file("one.wav"));
  EXPECT_EQ(manager->getMusicBaseVolume(), 90);
  EXPECT_EQ(manager->getMusicPan(), -20);
  // The wave has 44100 frames, so after 1000 it is still running when the same name is asked for
  // again.
  render(1000);
  // The same name again: it keeps playing and only its level changes.
  ASSERT_TRUE(manager->playMusic(file("one.wav"), 0, 100, 70));
  EXPECT_TRUE(manager->isPlaying(file("one.wav")));
  EXPECT_EQ(manager->getMusicBaseVolume(), 70);
  // The base volume of 70 is only remembered; the level comes from the volume argument, and 100
  // means no attenuation.
  EXPECT_EQ(manager->getWavePlayer()->find(file("one.wav"))->volume, 0);
  // Another name stops the first and plays the second.
  ASSERT_TRUE(manager->playMusic(file("two.ogg"), 0, 100, 100));
  EXPECT_FALSE(manager->isPlaying(file("one.wav")));
  EXPECT_TRUE(manager->isPlaying(file("two.ogg")));
  // The order of arguments differs: playMusic takes pan and then volume, setMusicVolume takes
  // volume and then pan.
  EXPECT_TRUE(manager->setMusicVolume(50, 10));
  // A streamed sound stores its volume as given, 50, where a wave sound stores the attenuation,
  // -1750. The balance is converted for both, here 10 to 1000.
  EXPECT_EQ(streamed("two.ogg")->volume, 50);
  EXPECT_EQ(streamed("two.ogg")->balance, 1000);
  // No extension: the music stops and none is set.
  EXPECT_FALSE(manager->playMusic("", 0, 100, 100));
  EXPECT_FALSE(manager->isPlaying(file("two.ogg")));
  EXPECT_EQ(manager->getMusicName(), "");
  EXPECT_FALSE(manager->setMusicVolume(50, 0));
  // With no music set, stopping it must simply return.
  manager->stopMusic();
}

TEST_F(SoundManagerTest, BlockedModeRefusesPlayingButNotTheOtherOperations) {
  folder.write("a.wav", toneWave(440, 44100));
  folder.write("b.wav", toneWave(440, 44100));
  ASSERT_TRUE(play("a.wav"));
  manager->setBlocked(true);
  EXPECT_FALSE(play("b.wav"));
  // A refused playMusic must not leave its name behind as the current music, or later music calls
  // would refer to a sound that never started.
  EXPECT_FALSE(manager->playMusic(file("b.wav"), 0, 100, 100));
  EXPECT_EQ(manager->getMusicName(), "");
  EXPECT_FALSE(manager->isPlaying(file("b.wav")));
  EXPECT_TRUE(manager->isPlaying(file("a.wav")));
  manager->setVolume(file("a.wav"), 0, 0);
  EXPECT_EQ(manager->getWavePlayer()->find(file("a.wav"))->volume, -3500);
  manager->stop(file("a.wav"));
  EXPECT_FALSE(manager->isPlaying(file("a.wav")));
  manager->setBlocked(false);
  EXPECT_TRUE(play("b.wav"));
}

TEST_F(SoundManagerTest, ReleaseAllExceptKeepsOnlyTheNamedSoundOrTheMusic) {
  folder.write("a.wav", toneWave(440, 4410));
  folder.write("m.wav", toneWave(440, 4410));
  ASSERT_TRUE(writeEncodedTone(file("s.ogg"), "ogg", 440, 200, 44100));
  // Each row gives the name to keep, whether to keep the music instead, and what stays loaded.
  // With the flag set the music is kept and the name is disregarded, as the row with a.wav and
  // true shows; with it clear, even the music being played is released.
  struct Case {
    const char* name;
    bool keepMusic;
    std::vector<const char*> left;
  };
  const Case cases[] = {
      {"", true, {"m.wav"}},
      {"a.wav", false, {"a.wav"}},
      {"s.ogg", false, {"s.ogg"}},
      {"A.wav", false, {}},  // exact comparison
      {"a.wav", true, {"m.wav"}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(manager->playMusic(file("m.wav"), 0, 100, 100));
    // Preloading puts each sound on its player without starting it, so there is something to
    // release besides the music.
    manager->preload({file("a.wav"), file("s.ogg")});
    ASSERT_TRUE(onWavePlayer("a.wav") && onStreamingPlayer("s.ogg"));
    EXPECT_FALSE(manager->isPlaying(file("s.ogg")));
    // An empty name must reach the manager as empty; passing it through file() would turn it into
    // a path in the test folder.
    manager->releaseAllExcept(c.name[0] ? file(c.name) : "", c.keepMusic);
    for (const char* name : {"a.wav", "m.wav", "s.ogg"}) {
      // The names are compared as strings, since comparing the char pointers would compare
      // addresses.
      const bool kept = std::find_if(c.left.begin(), c.left.end(), [&](const char* l) { return std::string(l) == name; }) !=
                        c.left.end();
      EXPECT_EQ(onWavePlayer(name) || onStreamingPlayer(name), kept) << c.name << " " << c.keepMusic << " " << name;
    }
    manager->stopMusic();
  }
}

TEST_F(SoundManagerTest, PauseAllAndResumeAllContinueWhereTheSoundsWere) {
  folder.write("a.wav", toneWave(441, 44100));
  ASSERT_TRUE(writeEncodedTone(file("s.ogg"), "ogg", 440, 1000, 44100));
  ASSERT_TRUE(play("a.wav", true));
  ASSERT_TRUE(play("s.ogg"));
  waitForDecoder("s.ogg");
  render(300);
  manager->pauseAll();
  EXPECT_FALSE(manager->isPlaying(file("a.wav")));
  EXPECT_FALSE(manager->isPlaying(file("s.ogg")));
  // Paused voices add nothing to the mix, so the level is exactly zero and needs no tolerance.
  EXPECT_EQ(channelLevel(render(500), 0), 0.0);
  manager->resumeAll();
  EXPECT_TRUE(manager->isPlaying(file("a.wav")));
  EXPECT_TRUE(manager->isPlaying(file("s.ogg")));
  // The stream is stopped before rendering, because its tone would otherwise be added to the
  // wave's samples compared below.
  manager->stop(file("s.ogg"));
  const std::vector<float> out = render(10);
  EXPECT_NEAR(out[2 * 5], 0.5 * std::sin(2 * M_PI * 441 * 305 / 44100.0), 2e-4);
}

TEST_F(SoundManagerTest, AWaveLoopWrapsInsideTheVoice) {
  // At 441 Hz a period is 100 frames, so 1000 frames hold ten whole periods and the expected sine
  // has no jump at the wrap.
  folder.write("loop.wav", toneWave(441, 1000));
  ASSERT_TRUE(play("loop.wav", true));
  const std::vector<float> out = render(3500);
  // One render of 3500 frames crosses three wraps. Frames 999 to 1001 surround the first, 2000
  // begins the third pass, and 3499 is the last frame rendered, frame 499 of the file.
  for (int k : {999, 1000, 1001, 2000, 3499}) {
    EXPECT_NEAR(out[2 * k], 0.5 * std::sin(2 * M_PI * 441 * (k % 1000) / 44100.0), 1e-4) << k;
  }
  EXPECT_TRUE(manager->isPlaying(file("loop.wav")));
}

TEST_F(SoundManagerTest, TheEndOfAStreamedSoundPostsOneEventPerPlay) {
  ASSERT_TRUE(writeEncodedTone(file("s.ogg"), "ogg", 440, 200, 44100));
  ASSERT_TRUE(play("s.ogg"));
  // The id belongs to the loaded sound and not to one play of it: the second play below ends with
  // an event of the same id.
  const int id = streamed("s.ogg")->id;
  ASSERT_TRUE(renderUntilSoundEvent(id, 3.0));
  // Another second is rendered past the end, so that an event posted repeatedly by a finished
  // voice would show up.
  render(44100);
  EXPECT_TRUE(takeSoundEvents().empty());
  manager->handleGraphEvent(id);
  EXPECT_FALSE(manager->isPlaying(file("s.ogg")));
  EXPECT_TRUE(streamed("s.ogg")->stopped);
  // Played again from the start, it ends again, once.
  ASSERT_TRUE(play("s.ogg"));
  waitForDecoder("s.ogg");
  EXPECT_GT(channelLevel(render(2048), 0), 0.1);
  ASSERT_TRUE(renderUntilSoundEvent(id, 3.0));
  render(44100);
  EXPECT_TRUE(takeSoundEvents().empty());
}

TEST_F(SoundManagerTest, ALoopingStreamedSoundRestartsFromItsStartOnItsEvent) {
  ASSERT_TRUE(writeEncodedTone(file("s.ogg"), "ogg", 440, 200, 44100));
  ASSERT_TRUE(play("s.ogg", true));
  waitForDecoder("s.ogg");
  const std::vector<float> first = render(2048);
  const int id = streamed("s.ogg")->id;
  ASSERT_TRUE(renderUntilSoundEvent(id, 3.0));
  // Unlike a wave loop, which wraps inside its voice, a streamed loop goes round only when its end
  // event is handled.
  manager->handleGraphEvent(id);
  EXPECT_TRUE(manager->isPlaying(file("s.ogg")));
  waitForDecoder("s.ogg");
  const std::vector<float> again = render(2048);
  // Exact equality of floats holds only if the restart takes the stream back to its very first
  // frame with the decoding starting afresh.
  EXPECT_EQ(first, again);
}

TEST_F(SoundManagerTest, ALateEventDoesNotRestartAStoppedOrRestartedSound) {
  ASSERT_TRUE(writeEncodedTone(file("s.ogg"), "ogg", 440, 200, 44100));
  // The sound loops, because handling the end event of a looping sound is what would start it
  // again.
  ASSERT_TRUE(play("s.ogg", true));
  const int id = streamed("s.ogg")->id;
  ASSERT_TRUE(renderUntilSoundEvent(id, 3.0));
  // Stopped before its end event is handled: the event must not restart it.
  manager->stop(file("s.ogg"));
  manager->handleGraphEvent(id);
  EXPECT_FALSE(manager->isPlaying(file("s.ogg")));

  // Ended once, then played again before the event is handled: the stale
  // event must not stop the new play.
  ASSERT_TRUE(play("s.ogg"));
  ASSERT_TRUE(renderUntilSoundEvent(id, 3.0));
  ASSERT_TRUE(play("s.ogg"));
  // Both plays share one id, so the id alone cannot show that this event is from the earlier play;
  // the handler has to go by the sound's present state.
  manager->handleGraphEvent(id);
  EXPECT_TRUE(manager->isPlaying(file("s.ogg")));
  // Events of unknown sounds are ignored.
  manager->handleGraphEvent(id + 100);
  EXPECT_FALSE(manager->getStreamingPlayer()->handleGraphEvent(id + 100));
}

TEST_F(SoundManagerTest, ArchiveEntriesPlayInPlaceWithoutATemporaryCopy) {
  folder.write("sounds/a.wav", toneWave(440, 4410));
  ASSERT_TRUE(writeEncodedTone(file("sounds/s.ogg"), "ogg", 440, 300, 44100));
  packAndMount("game.qar", {"sounds/a.wav", "sounds/s.ogg"});
  EXPECT_TRUE(play("sounds/a.wav"));
  EXPECT_TRUE(onWavePlayer("sounds/a.wav"));
  EXPECT_TRUE(play("sounds/s.ogg"));
  waitForDecoder("sounds/s.ogg");
  EXPECT_GT(channelLevel(render(4096), 0), 0.2);
  EXPECT_FALSE(folder.exists("1.qmp"));
}

TEST_F(SoundManagerTest, AWaveWhoseMixerCopyWouldPassTheFileBoundIsStreamed) {
  // 100 kB take 35 MB as floats; 800 kB would take 282 MB.
  folder.write("short.wav", lowRateWave(100000));
  folder.write("long.wav", lowRateWave(800000));
  LogCapture log;
  EXPECT_TRUE(play("short.wav"));
  EXPECT_TRUE(onWavePlayer("short.wav"));
  // The log gathers across both plays, so the absence of the message has to be checked before
  // long.wav is tried.
  EXPECT_FALSE(log.contains("DirectSound: Could not allocate sufficient memory to complete request"));
  EXPECT_TRUE(play("long.wav"));
  EXPECT_FALSE(onWavePlayer("long.wav"));
  EXPECT_TRUE(onStreamingPlayer("long.wav"));
  // The memory player's refusal is logged even though play returns true, since the streaming
  // player then takes the sound.
  EXPECT_TRUE(log.contains("DirectSound: Could not allocate sufficient memory to complete request"));
}

TEST(SoundLevelsTest, VolumeAndPanConversions) {
  struct Case {
    int value;
    int attenuation;
    int balance;
  };
  // Each value goes through both conversions. Volumes from 0 to 100 give (value - 100) * 35, so 99
  // gives -35, while values outside that range, negative ones included, give no attenuation. Pan
  // is multiplied by 100 and held within -10000 and 10000. The large values would overflow an int:
  // 61357000 * 35 is 2147495000, just past INT_MAX, and 30000000 * 100 is 3000000000.
  const Case cases[] = {
      {100, 0, 10000}, {50, -1750, 5000},   {0, -3500, 0},     {-1, 0, -100},
      {-100, 0, -10000}, {150, 0, 10000},  {-150, 0, -10000}, {99, -35, 9900},
      // Script values far out of range saturate instead of wrapping round.
      {30000000, 0, 10000}, {-30000000, 0, -10000}, {61357000, 0, 10000},
      {INT_MAX, 0, 10000}, {INT_MIN, 0, -10000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(volumeToAttenuation(c.value), c.attenuation) << c.value;
    EXPECT_EQ(panToBalance(c.value), c.balance) << c.value;
  }
}

TEST(SoundErrorsTest, ListedCodesAreLoggedWithTheirTextsAndOthersNot) {
  struct Case {
    uint32_t code;
    const char* text;
  };
  const Case cases[] = {
      {0x0004022D, "DirectShow: An attempt to add a filter with a duplicate name succeeded with a modified name"},
      {0x80004005, "DirectSound: An undetermined error occurred."},
      {0x80040265, "DirectShow: Cannot play back the file: the format is not supported"},
      {0x8878001E, "DirectSound: Buffer control requested by the caller is not available."},
      {0x887800AA, "DirectSound: The Initialize method has not been called."},
  };
  LogCapture log;
  for (const Case& c : cases) {
    ASSERT_NE(soundErrorText(c.code), nullptr);
    EXPECT_STREQ(soundErrorText(c.code), c.text);
    log.clear();
    logSoundError(c.code);
    // The whole log is compared, so an extra line or a missing line end fails as well as a wrong
    // text.
    EXPECT_EQ(log.all(), std::string(c.text) + "\n");
  }
  log.clear();
  // A code without a text yields null, and logging such a code writes nothing at all, not even an
  // empty line.
  EXPECT_EQ(soundErrorText(0), nullptr);
  EXPECT_EQ(soundErrorText(0x80040000), nullptr);
  logSoundError(0x12345678);
  EXPECT_EQ(log.all(), "");
}

}  // namespace
