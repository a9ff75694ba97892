/*
 * Encodes a short video of flat-coloured title frames over a continuous sine tone, and enters its
 * path in the game's data as the intro. The general writer takes the colours and a painter as
 * arguments, and the intro is one call of it with its own title painter. Each second's picture is
 * painted and converted once, then written for every frame of that second with a new slice of the
 * tone. Writing the video and linking it are separate steps that meet only in the path, so both
 * need the same folder.
 */
#include "tools/gamebuilder/demo_intro.h"

#include <cmath>

#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"
#include "player/files/log.h"
#include "tools/gamebuilder/demo_font.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/videogen/video_writer.h"

namespace {

constexpr int kSoundRate = 11025;
constexpr int kVideoQuality = 8;
// The game's title in large pale letters across the upper half, the words
// "demo game" under it; the lower half keeps the second's colour.
constexpr TRgb kTitle = 0xF0F0E0;
constexpr int kTitleDot = 3;
constexpr int kTitleCentreY = 50;
constexpr int kSubtitleDot = 2;
constexpr int kSubtitleCentreY = 90;

void paintTitle(TPictureCanvas& frame) {
  paintWordsCentred(frame, kDemoIntroTitle, kDemoIntroWidth / 2, kTitleCentreY, kTitleDot, kTitle);
  paintWordsCentred(frame, "demo game", kDemoIntroWidth / 2, kSubtitleCentreY, kSubtitleDot, kTitle);
}

// The canvas as the writer's top-down BGRX rows.
void toFrame(const TPictureCanvas& canvas, std::vector<uint8_t>& picture) {
  // The index is not checked, so picture must already hold width x height x 4 bytes. Blue comes
  // first: 0x2040A0 is stored as A0 40 20 00.
  for (int y = 0; y < kDemoIntroHeight; ++y) {
    for (int x = 0; x < kDemoIntroWidth; ++x) {
      const TRgb c = canvas.colourAt(x, y);
      uint8_t* p = &picture[(static_cast<size_t>(y) * kDemoIntroWidth + x) * 4];
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c >> 16);
      p[3] = 0;
    }
  }
}

}  // namespace

bool writeDemoTitleVideo(const std::string& folder, const std::string& file, const uint32_t* colours, int seconds,
                         const std::function<void(TPictureCanvas&)>& paint, std::vector<std::string>& written) {
  const std::string path = folder + file;
  videogen::VideoSpec spec;
  spec.width = kDemoIntroWidth;
  spec.height = kDemoIntroHeight;
  spec.rate = kDemoIntroFramesPerSecond;
  spec.audioRate = kSoundRate;
  // Coarser than the test videos: the pictures stay clear, the files small.
  spec.quality = kVideoQuality;
  videogen::VideoWriter writer;
  const auto failed = [&](const std::string& why) {
    logLine("The video " + path + " cannot be written: " + why);
    return false;
  };
  // Only the videos directory is made here, so file has to lie in it, as videos/intro.avi does, or
  // in a directory that exists already.
  if (!makeDirectories(folder + "videos")) return failed("no folder");
  if (!writer.open(path, spec)) return failed(writer.error());
  std::vector<uint8_t> picture(static_cast<size_t>(kDemoIntroWidth) * kDemoIntroHeight * 4);
  // Whole samples only: 11025 / 10 gives 1102, so a second of video carries 11020 samples.
  constexpr int kSamplesPerFrame = kSoundRate / kDemoIntroFramesPerSecond;
  std::vector<int16_t> sound(kSamplesPerFrame);
  // Counts on through all frames and seconds. A frame holds about 43.98 periods of the tone, so
  // starting again at zero in each would break the wave at every frame.
  int64_t sample = 0;
  // colours is read up to index seconds - 1, so it needs at least that many entries.
  for (int second = 0; second < seconds; ++second) {
    TPictureCanvas canvas(kDemoIntroWidth, kDemoIntroHeight, colours[second]);
    paint(canvas);
    toFrame(canvas, picture);
    for (int frame = 0; frame < kDemoIntroFramesPerSecond; ++frame) {
      for (int16_t& value : sound) {
        value = static_cast<int16_t>(12000 * std::sin(2 * M_PI * kDemoIntroHertz * static_cast<double>(sample++) /
                                                      kSoundRate));
      }
      if (!writer.writeFrame(picture.data()) || !writer.writeAudio(sound.data(), kSamplesPerFrame)) {
        return failed("encoding failed");
      }
    }
  }
  if (!writer.finish()) return failed("the file cannot be finished");
  // Listed only once the file is finished; a failure on the way leaves written as it was.
  written.push_back(path);
  return true;
}

bool writeDemoIntro(const std::string& folder, std::vector<std::string>& written) {
  return writeDemoTitleVideo(folder, kDemoIntroFile, kDemoIntroColours, kDemoIntroSeconds, paintTitle, written);
}

void addDemoIntro(TGameBuilder& demo, const std::string& folder) {
  const TDataHandle& game = demo.game();
  game.setPath(kElemGameIntro, TFilePath(folder + kDemoIntroFile, kPathPlain));
  // Fitted into the window, keeping its aspect ratio.
  game.setBool(kElemGameFullScreenIntro, true);
}
