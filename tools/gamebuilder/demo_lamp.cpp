/*
 * Draws the four flicker frames of a hanging lamp, writes them with a crackling tone, and builds
 * the screen object that plays them. One table of frames drives both halves: the writer paints and
 * saves each entry, and the builder turns the same entries, in the same order, into the
 * animation's sprites. The builder only refers to the files by path, so both must be given the
 * same folder.
 */
#include "tools/gamebuilder/demo_lamp.h"

#include <iterator>

#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"
#include "player/files/log.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/game_builder.h"
#include "tools/gamebuilder/keyed_picture.h"
#include "tools/gamebuilder/picture_shapes.h"
#include "tools/gamebuilder/tone_wave.h"

namespace {

constexpr int kLampWidth = 60;
constexpr int kLampHeight = 100;
// Beyond the window's right edge while the room shows its left half.
const TPoint kLampAt(780, 90);
// Draw order: with the room's other lamp, behind everything on the floor.
constexpr int kLampDepth = 190;
constexpr int kFramePause = 150;

// One frame of the flicker: the glow of the glass and the flame in it.
struct TLampFrame {
  TKeyedPicture picture;
  TRgb glass;
  TRgb flame;
};
// The order here is the playing order, and kCracklingFrame counts in it from zero: 2 is
// lamp_frame3, the one with the white flame.
constexpr TLampFrame kFrames[] = {
    {{"pictures/lamp_frame1.png", kLampWidth, kLampHeight}, 0xF0D070, 0xFFB030},
    {{"pictures/lamp_frame2.png", kLampWidth, kLampHeight}, 0xA88840, 0xC07020},
    {{"pictures/lamp_frame3.png", kLampWidth, kLampHeight}, 0xFFF4C0, 0xFFFFFF},
    {{"pictures/lamp_frame4.png", kLampWidth, kLampHeight}, 0xD0A858, 0xE09028},
};
// The bright flare crackles.
constexpr int kCracklingFrame = 2;

const char* const kCrackle = "sounds/crackle.wav";
constexpr int kCrackleHertz = 880;
constexpr int kCrackleMilliseconds = 250;
constexpr int kCrackleAmplitude = 8000;

// Later shapes cover earlier ones: the glass laps over the cap's rows 30 to 33, the flame lies
// inside the glass, and the foot hides the glass's lowest rows.
void paintLamp(TPictureCanvas& lamp, const TLampFrame& frame) {
  constexpr TRgb kBrass = 0x7A5230;
  lamp.fillRect(28, 0, 31, 19, 0x404040);  // the chain
  lamp.fillRect(14, 20, 45, 33, kBrass);   // the cap
  fillEllipse(lamp, 12, 30, 47, 81, frame.glass);
  fillEllipse(lamp, 24, 42, 35, 71, frame.flame);
  lamp.fillRect(18, 80, 41, 89, kBrass);  // the foot
}

}  // namespace

bool writeLampFiles(const std::string& folder, std::vector<std::string>& written) {
  for (const TLampFrame& frame : kFrames) {
    // The canvas starts filled with the key colour, so whatever paintLamp leaves untouched round
    // the lamp stays keyed.
    TPictureCanvas canvas(kLampWidth, kLampHeight, kPictureKey);
    paintLamp(canvas, frame);
    if (!savePictureListed(canvas, folder + frame.picture.file, written)) return false;
  }
  const std::string sound = folder + kCrackle;
  // The directory has to be there before the wave is written; a failure of either step ends in the
  // same message.
  if (!makeDirectories(folder + "sounds") ||
      !writeToneWave(sound, kCrackleHertz, kCrackleMilliseconds, kCrackleAmplitude)) {
    logLine("The sound " + sound + " cannot be written.");
    return false;
  }
  written.push_back(sound);
  return true;
}

TDataHandle addFlickeringLamp(TGameBuilder& demo, const std::string& folder, const TDataHandle& room,
                              const TDataHandle& language) {
  const TDataHandle lamp = keyedPictureObject(demo, room, kElemScreenObjects, "FlickeringLamp", "Flickering lamp",
                                              folder, kFrames[0].picture, kLampAt, language);
  // Corners are inclusive, hence the - 1: 780 + 60 - 1 = 839 and 90 + 100 - 1 = 189.
  const int right = kLampAt.x + kLampWidth - 1;
  const int bottom = kLampAt.y + kLampHeight - 1;
  lamp.setPointList(kElemObjectPolygon,
                    {kLampAt, TPoint(right, kLampAt.y), TPoint(right, bottom), TPoint(kLampAt.x, bottom)});
  lamp.setInt(kElemObjectCenter, kLampDepth);
  lamp.setInt(kElemObjectDirection, -1);

  // The frames are placed by the animation's position, so that a loop
  // starts where the last one did.
  const TDataHandle flicker = demo.create(table::kAnimations, lamp, kElemObjectAnimations, "Flicker");
  std::vector<TNamedSprite> frames;
  for (const TLampFrame& frame : kFrames) frames.push_back(wholePicture(folder, frame.picture, TPoint(0, 0)));
  flicker.setNamedSpriteList(kElemAnimationSprites, frames);
  flicker.setPoint(kElemAnimationPosition, kLampAt);
  flicker.setInt(kElemAnimationPause, kFramePause);
  // Zero means no last loop: the lamp flickers for good.
  flicker.setInt(kElemAnimationNumberOfLoops, 0);
  // create enters the animation in the lamp's list of animations; this separate link makes it the
  // lamp's current one.
  demo.link(lamp, kElemObjectAnimation, flicker);

  const TDataHandle crackle = demo.create(table::kAnimationFrames, flicker, kElemAnimationPropertyFrames, "Crackle");
  crackle.setInt(kElemAnimationFrameIndex, kCracklingFrame);
  crackle.setPath(kElemAnimationFrameSound, TFilePath(folder + kCrackle, kPathPlain));
  // Shortening kFrames below three entries stops the build here instead of leaving the crackle on
  // a frame that is gone.
  static_assert(kCracklingFrame < static_cast<int>(std::size(kFrames)));
  return lamp;
}
