/*
 * Makes a short video that shows a shrunken view of the room, and adds the script parts that play
 * it once. The writer loads the room's saved picture, paints the crate into it and hands a frame
 * painter to the title video's writer. The script side guards the video with a condition of the
 * room, which the script itself sets on its first run.
 */
#include "tools/gamebuilder/demo_cutscene.h"

#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"
#include "player/files/log.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/demo_crate.h"
#include "tools/gamebuilder/demo_intro.h"
#include "tools/gamebuilder/game_builder.h"

namespace {

constexpr int kSetCondition = 1;
constexpr int kIfNotCondition = 4;
constexpr int kEndIf = 6;
constexpr int kWait = 30;
constexpr int kPlayVideo = 66;

// The whole room, a quarter of its size each way (each pixel the mean of a
// block of four by four), across the frame's upper half.
constexpr int kRoomWidth = 1280;
constexpr int kRoomHeight = 480;
constexpr int kShrink = 4;

void paintRoom(TPictureCanvas& frame, const TPictureCanvas& room) {
  // A room of 1280 by 480 gives 320 by 120 pixels, which fill the frame's rows 10 to 129.
  for (int y = 0; y < room.height() / kShrink; ++y) {
    for (int x = 0; x < room.width() / kShrink; ++x) {
      TRgb colour = 0;
      // Red, green and blue are averaged apart, since sums of whole packed colours would carry
      // from one channel into the next.
      for (int shift : {16, 8, 0}) {
        int sum = 0;
        for (int dy = 0; dy < kShrink; ++dy) {
          for (int dx = 0; dx < kShrink; ++dx) sum += (room.colourAt(x * kShrink + dx, y * kShrink + dy) >> shift) & 0xFF;
        }
        // Adding half the divisor rounds to the nearest value: a sum of 104 over 16 pixels gives
        // (104 + 8) / 16 = 7. The largest sum, 4080, still gives 255, so no channel spills over.
        colour |= static_cast<TRgb>((sum + kShrink * kShrink / 2) / (kShrink * kShrink)) << shift;
      }
      frame.fillRect(x, kDemoCutSceneRoomTop + y, x, kDemoCutSceneRoomTop + y, colour);
    }
  }
}

}  // namespace

bool writeDemoCutScene(const std::string& folder, std::vector<std::string>& written) {
  TPictureCanvas room(0, 0, 0);
  if (!room.load(folder + kDemoCutSceneRoom, kRoomWidth, kRoomHeight)) {
    logLine("The cut-scene's picture of the room " + folder + kDemoCutSceneRoom + " cannot be read.");
    return false;
  }
  // The room as the player sees it, its crate standing in it.
  paintCrateIntoRoom(room);
  // The painter holds room by reference and may only be called while this function runs.
  return writeDemoTitleVideo(folder, kDemoCutSceneFile, kDemoCutSceneColours, kDemoCutSceneSeconds,
                             [&room](TPictureCanvas& frame) { paintRoom(frame, room); }, written);
}

void addDemoCutScene(TGameBuilder& demo, const std::string& folder, const TDataHandle& action,
                     const TDataHandle& room) {
  const TDataHandle played = demo.create(table::kConditions, room, kElemScreenConditions, "CutScenePlayed");
  const auto addPart = [&](const char* name, int command, const TDataHandle& link, int number) {
    const TDataHandle part = demo.create(table::kActionParts, action, kElemActionActionParts, name);
    // Done for parts without a link too, so that none of them keeps the text it was created with.
    part.getLinkTarget(kElemActionPartLink).deleteObject();
    part.setInt(kElemActionPartCommand, command);
    if (!link.isEmpty()) demo.link(part, kElemActionPartLink, link);
    part.setInt(kElemActionPartInt, number);
    return part;
  };
  const TDataHandle none;
  // The order of these calls is the order of the script: all up to the closing part is skipped
  // once the condition is set.
  addPart("IfCutSceneNotPlayed", kIfNotCondition, played, 0);
  addPart("WaitForTheRoom", kWait, none, kDemoCutSceneDelay);
  // Set ahead of the video, so the cut-scene already counts as played while it is running.
  addPart("NoteCutScenePlayed", kSetCondition, played, 0);
  // Fitted into the window, keeping its aspect ratio.
  addPart("PlayCutScene", kPlayVideo, none, 1).setPath(kElemActionPartPath,
                                                      TFilePath(folder + kDemoCutSceneFile, kPathPlain));
  // Closes the block; parts added to the action after this one run on every return to the room.
  addPart("EndIfCutSceneNotPlayed", kEndIf, none, 0);
}
