#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/gamebuilder/picture_canvas.h"

class TGameBuilder;

// The demo's intro video: title frames of 320 x 240 at 10 frames per
// second, one second of each colour with the game's title in pale letters
// over the upper half, over a 440 Hz tone.  It plays scaled to the window
// when the game starts.
constexpr int kDemoIntroWidth = 320;
constexpr int kDemoIntroHeight = 240;
constexpr int kDemoIntroFramesPerSecond = 10;
constexpr int kDemoIntroSeconds = 5;
constexpr int kDemoIntroHertz = 440;
constexpr uint32_t kDemoIntroColours[kDemoIntroSeconds] = {0x2040A0, 0xA02040, 0x20A040, 0xA0A020, 0x8020A0};
constexpr const char* kDemoIntroFile = "videos/intro.avi";
constexpr const char* kDemoIntroTitle = "QUILLARDEN";

// Writes a video of title frames of that size, rate and tone into the file
// of folder, one second of each colour with paint's picture over it, and
// appends its path to written; false, with the reason logged, when it
// cannot be written.
bool writeDemoTitleVideo(const std::string& folder, const std::string& file, const uint32_t* colours, int seconds,
                         const std::function<void(TPictureCanvas&)>& paint, std::vector<std::string>& written);
// Writes the intro into folder, as above.
bool writeDemoIntro(const std::string& folder, std::vector<std::string>& written);
// The game plays it as its intro.
void addDemoIntro(TGameBuilder& demo, const std::string& folder);
