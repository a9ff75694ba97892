#pragma once
#include <chrono>
#include <functional>
#include <optional>

#include "player/platform/window_handle.h"

// Holds a device's presents to the display's refresh where the driver does
// not.  Asked for a swap interval, a driver without vertical sync (Xvfb,
// some drivers, remote desktops) hands every swap back at once, and a still
// scene would be drawn as fast as a core can draw it.
namespace platform {

class PresentPacer {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  using WaitUntil = std::function<void(Clock::time_point)>;

  // The steady clock and std::this_thread::sleep_until.
  PresentPacer();
  // Tests: a clock and a wait of their own.
  PresentPacer(Now now, WaitUntil waitUntil);

  // Right after a swap on the window: keeps the swap interval asked for on
  // the current context, in refresh periods of the window's display, where
  // the swap did not wait for the display (lastSwapWait).
  void presented(WindowHandle window);
  // Right after a present that should come at least `period` after the one
  // before (zero: presents are not held), whose swap kept the program
  // waiting for `swapWait`.  One that comes back clearly sooner waits for
  // that time; one that took about the period or longer (the driver waited
  // for the display, or drawing took that long) does not.  Nor does one
  // of a driver that keeps the display's own pace, which may be faster than
  // the period assumed for a display of unknown rate: its swaps, like this
  // one, mostly keep the program waiting, and its frames still come back
  // on the display's refreshes when the program starts one late.  Trials
  // find that out, back to back at first and then now and then: a frame
  // goes unheld, and the next one starts a fifth or three fifths of its
  // spacing into the refresh after next.  A software driver that draws on
  // threads of its own keeps the program waiting too, but hands such
  // frames back a drawing's time after they start.
  void presented(Clock::duration period, Clock::duration swapWait);

 private:
  enum class Trial {
    None,
    // The next present is the trial's unheld frame.
    Reference,
    // The next present started late, into the refresh after next.
    Delayed,
  };
  // At the trial's unheld frame, back at `now`.
  void delayAfterReference(Clock::time_point now);
  // Ends the trial at a present; one that reached its delayed frame tells
  // whether that came back on the refresh (keptOnRefresh_).
  void endTrial(Clock::time_point now);

  Now now_;
  WaitUntil waitUntil_;
  // When the last present counts as shown: the deadline it waited for, or
  // the time it came back without waiting.
  std::optional<Clock::time_point> last_;
  // Whether the swaps of the last presents waited for the display, the
  // last one in the lowest bit.
  unsigned waitedSwaps_ = 0;
  Trial trial_ = Trial::None;
  // The return of the frame before the trial's next one.
  Clock::time_point trialStart_;
  Clock::duration referenceSpacing_{};
  // The kind of the last trial: where in the refresh its frame started.
  int trialKind_ = 0;
  // Of each kind, whether the last trials that told anything found the
  // frame on the refresh, the last one in the lowest bit.
  unsigned keptOnRefresh_[2] = {0, 0};
  // Trials of each kind that told anything, and trials ended, up to the
  // numbers run back to back at first.
  int trials_[2] = {0, 0};
  int tries_ = 0;
  int framesSinceTrial_ = 0;
};

// One refresh of a display of this rate; that of 60 Hz for a rate of 0 or
// less (not known).  A driver that waits for such a display keeps its own
// pace all the same (PresentPacer::presented).
PresentPacer::Clock::duration refreshPeriod(int hertz);

}  // namespace platform
