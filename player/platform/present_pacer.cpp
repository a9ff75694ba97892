#include "player/platform/present_pacer.h"

#include <thread>
#include <utility>

#include "player/platform/display.h"
#include "player/platform/gl_context.h"

namespace platform {

namespace {
constexpr int kUnknownRefreshRate = 60;
}  // namespace

PresentPacer::PresentPacer()
    : PresentPacer([] { return Clock::now(); }, [](Clock::time_point when) { std::this_thread::sleep_until(when); }) {}

PresentPacer::PresentPacer(Now now, WaitUntil waitUntil) : now_(std::move(now)), waitUntil_(std::move(waitUntil)) {}

void PresentPacer::presented(WindowHandle window) {
  presented(requestedSwapInterval() * refreshPeriod(refreshRate(window)), lastSwapWait());
}

void PresentPacer::presented(Clock::duration period, Clock::duration swapWait) {
  const Clock::time_point now = now_();
  // A swap that waited for more than an eighth of the period was held by a
  // driver with vertical sync, at the display's rate whatever rate was
  // assumed here.  One such swap alone may be a busy machine's stall (an X
  // server not scheduled in time), so it takes two in a row.
  const bool swapWaited = swapWait > period / 8;
  const bool driverKeepsPace = swapWaited && lastSwapWaited_;
  lastSwapWaited_ = swapWaited;
  if (period > Clock::duration::zero() && last_ && !driverKeepsPace) {
    const Clock::time_point deadline = *last_ + period;
    // A driver that waits for the display hands frames back about a period
    // apart, a little sooner now and then, and a display's rate as SDL
    // gives it is rounded to whole hertz: within an eighth of the period
    // the frame counts as on time, so such frames are never held and never
    // pushed past the refresh they were due for.
    if (now < deadline - period / 8) {
      waitUntil_(deadline);
      // The next deadline follows this one, however late the wait ended,
      // so the frames keep the display's rate on average.
      last_ = deadline;
      return;
    }
  }
  last_ = now;
}

PresentPacer::Clock::duration refreshPeriod(int hertz) {
  return std::chrono::duration_cast<PresentPacer::Clock::duration>(std::chrono::seconds(1)) /
         (hertz > 0 ? hertz : kUnknownRefreshRate);
}

}  // namespace platform
