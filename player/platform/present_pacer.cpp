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
// Trials start the frame at one of two points of the refresh after next,
// by turns: a fifth and three fifths of the spacing into it.  A driver
// with vertical sync hands both back at that refresh's end; one whose
// swap waits only for frames queued before (and so absorbs a shorter
// delay) hands them back a drawing's time after they start, which can
// meet the refresh's end from one of the two points but not from both.
constexpr int kTrialKinds = 2;
constexpr int kTrialStart[kTrialKinds] = {1, 3};  // fifths of the spacing
// Of the last three trials of each kind that told anything, two found
// the frame on the refresh: a trial that a busy machine misread now and
// then does not decide.
constexpr unsigned kRecentTrials = 0x7;
constexpr int kKeptTrials = 2;
// Trials run back to back for the first frames, until three of each kind
// told anything or 24 were tried, then now and then: a trial lets a frame
// of a driver that does not keep the display's pace through early, and
// one of a driver that does misses a refresh.
constexpr int kLearningTrials = 3;
constexpr int kLearningTries = 24;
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
  if (trial_ == Trial::Delayed) {
    // The trial's late frame, already a refresh or more after the one
    // before, is not held further; its swap found the refresh near.
    endTrial(now);
    return;
  }
  if (trial_ != Trial::None) endTrial(now);
  ++framesSinceTrial_;
  // A swap that waits may still be no wait for the display: a software
  // driver that draws on threads of its own keeps the presenting thread
  // waiting for them.  What tells a driver with vertical sync is what it
  // does to the frames' spacing, which trials find out.
  const bool swapsWait = swapWaited && std::popcount(waitedSwaps_) >= kSyncedSwaps;
  bool keptBoth = true;
  bool learning = false;
  for (int kind = 0; kind < kTrialKinds; ++kind) {
    keptBoth = keptBoth && std::popcount(keptOnRefresh_[kind] & kRecentTrials) >= kKeptTrials;
    learning = learning || trials_[kind] < kLearningTrials;
  }
  learning = learning && tries_ < kLearningTries;
  const bool driverKeepsPace = swapsWait && keptBoth;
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
  // The next frame starts into the refresh after next: a driver with
  // vertical sync hands it back at that refresh's end, two spacings after
  // this one, whatever its drawing took.
  trialKind_ = (trialKind_ + 1) % kTrialKinds;
  trialStart_ = now;
  trial_ = Trial::Delayed;
  last_ = now + referenceSpacing_ + referenceSpacing_ * kTrialStart[trialKind_] / 5;
  waitUntil_(*last_);
}

void PresentPacer::endTrial(Clock::time_point now) {
  const bool delayed = trial_ == Trial::Delayed;
  trial_ = Trial::None;
  framesSinceTrial_ = 0;
  if (tries_ < kLearningTries) ++tries_;
  if (!delayed) return;
  // Frames held after the trial are held from this one's return, as from
  // a refresh of a synced driver, whose swaps then keep waiting for the
  // next: from the trial's late start they might all find it near.
  last_ = now;
  ++framesSinceTrial_;
  // Against the two refreshes a driver with vertical sync takes.  A frame
  // back sooner is from a driver without (a synced one never hands frames
  // back faster than the display's refresh), as is one back clearly later.
  const Clock::duration beyond = (now - trialStart_) - 2 * referenceSpacing_;
  const Clock::duration margin = referenceSpacing_ / 5;
  const bool kept = beyond > -margin && beyond < margin;
  // A frame that took much else (a screen loading its pictures, a stalled
  // machine, a reference frame that missed a refresh) tells nothing.
  if (beyond <= -2 * margin || beyond >= 2 * referenceSpacing_) return;
  keptOnRefresh_[trialKind_] = (keptOnRefresh_[trialKind_] << 1) | (kept ? 1u : 0u);
  if (trials_[trialKind_] < kLearningTrials) ++trials_[trialKind_];
}

PresentPacer::Clock::duration refreshPeriod(int hertz) {
  return std::chrono::duration_cast<PresentPacer::Clock::duration>(std::chrono::seconds(1)) /
         (hertz > 0 ? hertz : kUnknownRefreshRate);
}

}  // namespace platform
