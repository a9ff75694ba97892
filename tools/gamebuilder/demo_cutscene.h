#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TDataHandle;
class TGameBuilder;

// The demo's cut-scene: frames like the intro's, one second of each colour
// over the same tone, showing the whole room (its picture, a quarter of its
// size) across their upper half.  A script plays it, fitted to the window,
// the first time the hero comes back from the hall into the room, once the
// game's transition is over.
constexpr int kDemoCutSceneSeconds = 2;
constexpr uint32_t kDemoCutSceneColours[kDemoCutSceneSeconds] = {0xC08030, 0x30A0C0};
constexpr const char* kDemoCutSceneFile = "videos/return.avi";
// The room's picture it shows, and the frame's row where it starts.
constexpr const char* kDemoCutSceneRoom = "pictures/room.png";
constexpr int kDemoCutSceneRoomTop = 10;
// How long the script waits after the change of screen before the video.
constexpr int kDemoCutSceneDelay = 600;

// Writes the video into folder, the room's picture written there before,
// and appends its path to written; false, with the reason logged, when it
// cannot be written.
bool writeDemoCutScene(const std::string& folder, std::vector<std::string>& written);
// Appends the parts that play it to the action that changes to the room,
// with the room's condition that it has been played.
void addDemoCutScene(TGameBuilder& demo, const std::string& folder, const TDataHandle& action,
                     const TDataHandle& room);
