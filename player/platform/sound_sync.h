#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

// Keeps a picture that runs on the clock together with the sound it goes
// with.  After the whole process stood still (Ctrl-Z, a debugger) the clock
// has run on while the sound stood still too, and a picture that catches up
// its missed frames would run ahead of it: a frame shown late, to catch up,
// waits while it is ahead of the sound at all, one shown on time only when
// it is ahead by more than kAheadLimit (an output that stalled); once
// waiting, the picture goes on when the sound has caught up with it.  A
// sound that has not begun or has ended (its source has nothing more to
// give and all of it has played) holds nothing, so the picture goes on at
// its own period; one that stopped moving for kStuckLimit (its output
// stalled for good) neither, so that a video never waits for a sound that
// will not come.
namespace platform {

class SoundSync {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr double kAheadLimit = 0.25;
  static constexpr std::chrono::milliseconds kStuckLimit{500};

  // played: frames of the sound played so far, and ended: whether all of
  // it has played, both read from any thread; rate: its frames per second.
  SoundSync(std::function<int64_t()> played, std::function<bool()> ended, int rate)
      : played_(std::move(played)), ended_(std::move(ended)), rate_(rate > 0 ? rate : 1) {}

  // Whether the picture's frame at pictureSeconds (from its first frame,
  // which came with the sound's start) is to wait for the sound now; late:
  // the frame is being caught up.
  bool holdPicture(double pictureSeconds, bool late, Clock::time_point now = Clock::now()) {
    const int64_t played = played_();
    if (played != lastPlayed_) {
      lastPlayed_ = played;
      lastMoved_ = now;
    }
    if (played <= 0 || now - lastMoved_ > kStuckLimit || ended_()) {
      holding_ = false;
      return false;
    }
    const double ahead = pictureSeconds - static_cast<double>(played) / rate_;
    if (ahead > (late ? 0.0 : kAheadLimit)) holding_ = true;
    if (ahead <= 0.0) holding_ = false;
    return holding_;
  }

 private:
  std::function<int64_t()> played_;
  std::function<bool()> ended_;
  const int rate_;
  int64_t lastPlayed_ = 0;
  Clock::time_point lastMoved_{};
  bool holding_ = false;
};

}  // namespace platform
