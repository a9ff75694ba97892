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
// Of the last five spacing trials that told anything, three found the
// frames on the refreshes: a trial that a busy machine misread now and
// then does not decide.
constexpr unsigned kRecentTrials = 0x1F;
constexpr int kKeptTrials = 3;
// Trials run back to back for the first frames, until five told anything
// or sixteen were tried, then now and then: a trial lets a frame of a
// driver that does not keep the display's pace through early, and one of
// a driver that does misses a refresh.
constexpr int kLearningTrials = 5;
constexpr int kLearningTries = 16;
constexpr int kFramesBetweenTrials = 300;
}  // namespace

PresentPacer::PresentPacer()
    : PresentPacer([] { return Clock::now(); }, [](Clock::time_point when) { std::this_thread::sleep_until(when); }) {}

PresentPacer::PresentPacer(Now now, WaitUntil waitUntil) : now_(std::move(now)), waitUntil_(std::move(waitUntil)) {}

void PresentPacer::presented(WindowHandle window) {
  presented(requestedSwapInterval() * refreshPeriod(refreshRate(window)), lastSwapWait());
}

void PresentPacer::presented(Clock::duration period, Clock::duration swapWait) {
  const Clock::time_point now = now_();
  // A driver with vertical sync holds the swaps for the display, at its
  // rate whatever rate was assumed here, and keeps the program waiting
  // nearly every time, though a frame held here may find the refresh near.
  // A busy machine's X server, not scheduled in time, stalls a swap now
  // and then too, a few in a row at worst, and frames it hands back early
  // must still be held.  So a present may go unheld only when its swap
  // waited noticeably and most of the last few did.
  const bool swapWaited = swapWait > period / 64;
  waitedSwaps_ = ((waitedSwaps_ << 1) | (swapWaited ? 1u : 0u)) & kRecentSwaps;
  if (period <= Clock::duration::zero() || !last_) {
    trial_ = Trial::None;
    last_ = now;
    return;
  }
  // The trial's unheld frame, back a refresh after the one before where
  // the driver has vertical sync, and then it keeps the program waiting
  // for much of the refresh.  A driver whose refresh is not clearly
  // shorter than the period is held to the period with no loss, and needs
  // no trial.
  if (trial_ == Trial::Reference && swapWait > period / 8 && now - trialStart_ < period - period / 8) {
    delayAfterReference(now);
    return;
  }
  if (trial_ != Trial::None) endTrial(now);
  ++framesSinceTrial_;
  // A swap that waits may still be no wait for the display: a software
  // driver that draws on threads of its own keeps the presenting thread
  // waiting for them.  What tells a driver with vertical sync is what it
  // does to the frames' spacing, which trials find out.
  const bool swapsWait = swapWaited && std::popcount(waitedSwaps_) >= kSyncedSwaps;
  const bool driverKeepsPace = swapsWait && std::popcount(keptSpacings_ & kRecentTrials) >= kKeptTrials;
  const bool learning = trials_ < kLearningTrials && tries_ < kLearningTries;
  if (swapsWait && framesSinceTrial_ >= (learning ? 1 : kFramesBetweenTrials)) {
    // The next frame goes unheld, so that its spacing is the driver's own.
    trial_ = Trial::Reference;
    trialStart_ = now;
    last_ = now;
    return;
  }
  if (!driverKeepsPace) {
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

void PresentPacer::delayAfterReference(Clock::time_point now) {
  referenceSpacing_ = now - trialStart_;
  // The next frame starts half a spacing into the refresh after next: a
  // driver with vertical sync hands it back at that refresh's end, two
  // spacings after this one, whatever its drawing took; one that does not
  // (though it may absorb a shorter delay while it works through frames
  // queued before) hands it back later by all its drawing takes.
  trialStart_ = now;
  trial_ = Trial::Delayed;
  last_ = now + referenceSpacing_ + referenceSpacing_ / 2;
  waitUntil_(*last_);
}

void PresentPacer::endTrial(Clock::time_point now) {
  const bool delayed = trial_ == Trial::Delayed;
  trial_ = Trial::None;
  framesSinceTrial_ = 0;
  if (tries_ < kLearningTries) ++tries_;
  if (!delayed) return;
  // Against the two refreshes a driver with vertical sync takes.
  const Clock::duration beyond = (now - trialStart_) - 2 * referenceSpacing_;
  const Clock::duration margin = referenceSpacing_ / 4;
  // A trial in which the frame took much else than either (a screen
  // loading its pictures, a stalled machine) tells nothing.
  const bool kept = beyond > -margin && beyond < margin;
  if (!kept && (beyond < margin || beyond >= 2 * referenceSpacing_)) return;
  keptSpacings_ = (keptSpacings_ << 1) | (kept ? 1u : 0u);
  if (trials_ < kLearningTrials) ++trials_;
}

PresentPacer::Clock::duration refreshPeriod(int hertz) {
  return std::chrono::duration_cast<PresentPacer::Clock::duration>(std::chrono::seconds(1)) /
         (hertz > 0 ? hertz : kUnknownRefreshRate);
}

}  // namespace platform
