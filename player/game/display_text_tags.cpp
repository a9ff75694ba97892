// The tags inside game texts: pause tags end a segment, value tags show a
// Value of the game.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "player/data/game_element_ids.h"
#include "player/game/display_text.h"

namespace {

constexpr int64_t kLongestWait = INT_MAX;
// Milliseconds a character of a segment with the tag "<pt>" stays.
constexpr double kMillisecondsPerCharacter = 200.0;

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The number the digits spell, held at kLongestWait; false when anything
// but a digit is there.  No digits read as 0.
bool readDigits(const std::string& digits, int64_t& value) {
  value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = std::min(value * 10 + (c - '0'), kLongestWait);
  }
  return true;
}

int clampedWait(int64_t milliseconds) { return static_cast<int>(std::min(milliseconds, kLongestWait)); }

}  // namespace

bool TDisplayText::readPauseTag(const std::string& body) {
  if (body.empty()) {
    mTimeToWait = -1;
    return true;
  }
  if (body == "a") {
    mTimeToWait = -1;
    mWaitForAudio = !mSoundFile.empty();
    return true;
  }
  if (body == "t") {
    const double wait = kMillisecondsPerCharacter * static_cast<double>(mCurrent.size());
    mTimeToWait = clampedWait(static_cast<int64_t>(std::min(wait, static_cast<double>(kLongestWait))));
    return true;
  }
  int64_t value = 0;
  if (endsWith(body, "ms")) {
    if (!readDigits(body.substr(0, body.size() - 2), value)) return false;
    mTimeToWait = clampedWait(value);
    return true;
  }
  const std::string digits = endsWith(body, "s") ? body.substr(0, body.size() - 1) : body;
  if (!readDigits(digits, value)) return false;
  mTimeToWait = clampedWait(value * 1000);
  return true;
}

