#include "player/platform/present_pacer.h"

#include <bit>
#include <thread>
#include <utility>

#include "player/platform/display.h"
#include "player/platform/gl_context.h"

namespace platform {

namespace {
constexpr int kUnknownRefreshRate = 60;
// Of the last eight presents' swaps, five waited: a loaded machine's
// stalls were seen three in a row.
constexpr unsigned kRecentSwaps = 0xFF;
constexpr int kSyncedSwaps = 5;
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
  // assumed here.  A busy machine's X server, not scheduled in time, stalls
  // a swap now and then too, a few in a row at worst, and frames it hands
  // back early must still be held; a synced driver's swaps wait nearly
  // every time, though after a held frame the refresh may come soon.  So a
  // present is not held when its swap waited and most of the last few did.
  const bool swapWaited = swapWait > period / 8;
  waitedSwaps_ = ((waitedSwaps_ << 1) | (swapWaited ? 1u : 0u)) & kRecentSwaps;
  const bool driverKeepsPace = swapWaited && std::popcount(waitedSwaps_) >= kSyncedSwaps;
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
