#include "tools/gamebuilder/demo_cutscene.h"

#include "player/data/game_element_ids.h"
#include "player/files/file_path.h"
#include "player/game/table_ids.h"
#include "tools/gamebuilder/demo_intro.h"
#include "tools/gamebuilder/game_builder.h"

namespace {

constexpr int kSetCondition = 1;
constexpr int kIfNotCondition = 4;
constexpr int kEndIf = 6;
constexpr int kWait = 30;
constexpr int kPlayVideo = 66;

}  // namespace

bool writeDemoCutScene(const std::string& folder, std::vector<std::string>& written) {
  return writeDemoTitleVideo(folder, kDemoCutSceneFile, kDemoCutSceneColours, kDemoCutSceneSeconds, written);
}

void addDemoCutScene(TGameBuilder& demo, const std::string& folder, const TDataHandle& action,
                     const TDataHandle& room) {
  const TDataHandle played = demo.create(table::kConditions, room, kElemScreenConditions, "CutScenePlayed");
  const auto addPart = [&](const char* name, int command, const TDataHandle& link, int number) {
    const TDataHandle part = demo.create(table::kActionParts, action, kElemActionActionParts, name);
    part.getLinkTarget(kElemActionPartLink).deleteObject();
    part.setInt(kElemActionPartCommand, command);
    if (!link.isEmpty()) demo.link(part, kElemActionPartLink, link);
    part.setInt(kElemActionPartInt, number);
    return part;
  };
  const TDataHandle none;
  addPart("IfCutSceneNotPlayed", kIfNotCondition, played, 0);
  addPart("WaitForTheRoom", kWait, none, kDemoCutSceneDelay);
  addPart("NoteCutScenePlayed", kSetCondition, played, 0);
  // Fitted into the window, keeping its aspect ratio.
  addPart("PlayCutScene", kPlayVideo, none, 1).setPath(kElemActionPartPath,
                                                      TFilePath(folder + kDemoCutSceneFile, kPathPlain));
  addPart("EndIfCutSceneNotPlayed", kEndIf, none, 0);
}
