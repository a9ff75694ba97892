// The list of running animations: starting, stepping and ending them,
// menu pauses, their part of a save game and the Tab key's dump.
#include <algorithm>
#include <functional>

#include "player/data/game_element_ids.h"
#include "player/files/log.h"
#include "player/files/xml_names.h"
#include "player/game/game_controller.h"
#include "player/game/pause_clock.h"
#include "player/game/running_action.h"
#include "player/game/running_animation.h"
#include "player/game/table_ids.h"
#include "player/scene/element.h"

// The list owns its entries. A raw pointer to one stays good when the vector grows and dies when
// deleteAnimations drops the entry.
std::vector<std::unique_ptr<TRunningAnimation>> gRunningAnimations;
TGameController* gAnimationGame = nullptr;

namespace {

// While tickAnimations steps the list, nothing is taken out of it: what
// is ended meanwhile is finished and goes with the purge after the pass.
bool gStepping = false;

using TAnimationTest = std::function<bool(const TRunningAnimation&)>;

// Takes the animations out of the list first and deletes them afterwards:
// their elements, told of the end, may start others.
void deleteAnimations(const TAnimationTest& doomed) {
  // During a step the entries are only marked. The preloaded flag is cleared too, because the
  // purge after the pass spares finished animations that are preloaded.
  if (gStepping) {
    for (const auto& running : gRunningAnimations) {
      if (!doomed(*running)) continue;
      running->setPreloaded(false);
      running->setFinished(true);
    }
    return;
  }
  std::vector<std::unique_ptr<TRunningAnimation>> removed;
  for (auto& running : gRunningAnimations) {
    if (doomed(*running)) removed.push_back(std::move(running));
  }
  // The moved-out slots are null now and must go before any destructor runs: code reached from
  // there may search the list, and the searches dereference each entry.
  std::erase(gRunningAnimations, nullptr);
  // The destructors run here and tell the elements, with the list already whole again.
  removed.clear();
}

void deleteAnimation(const TRunningAnimation* animation) {
  deleteAnimations([animation](const TRunningAnimation& running) { return &running == animation; });
}

bool hasSprites(const TDataHandle& animation) { return animation.getListSize(kElemAnimationSprites) > 0; }

}  // namespace

void setAnimationGame(TGameController* game) { gAnimationGame = game; }

// Finds finished entries too, such as a preloaded one waiting for its start.
TRunningAnimation* findRunningAnimation(const TDataHandle& animation) {
  if (animation.isEmpty()) return nullptr;
  for (const auto& running : gRunningAnimations) {
    if (running->getAnimation() == animation) return running.get();
  }
  return nullptr;
}

TRunningAnimation* findAnimationByOwner(const TDataHandle& owner) {
  if (owner.isEmpty()) return nullptr;
  for (const auto& running : gRunningAnimations) {
    if (running->getOwner() == owner) return running.get();
  }
  return nullptr;
}

bool isAnimationRunning(const TDataHandle& animation) {
  const TRunningAnimation* running = findRunningAnimation(animation);
  return running && !running->isFinished();
}

// A new entry is started before its first tick, since start sets the position, size and frame
// index the tick works from. That tick shows the first frame at once, unless a random wait comes
// first.
TRunningAnimation* startAnimation(const TDataHandle& animation, bool reverse, int size) {
  if (animation.isEmpty() || !hasSprites(animation)) return nullptr;
  if (TRunningAnimation* running = findRunningAnimation(animation)) {
    // One that finished in the current pass and still awaits the purge also blocks a new start.
    if (!running->isPreloaded() || !running->isFinished()) return nullptr;
    running->start(reverse, size);
    running->tick();
    return running;
  }
  auto made = std::make_unique<TRunningAnimation>(animation);
  made->start(reverse, size);
  made->loadSprites();
  made->tick();
  gRunningAnimations.push_back(std::move(made));
  return gRunningAnimations.back().get();
}

void preloadAnimation(const TDataHandle& animation, bool loadPictures) {
  if (animation.isEmpty() || findRunningAnimation(animation)) return;
  auto made = std::make_unique<TRunningAnimation>(animation);
  made->setPreloaded(true);
  // Finished keeps tickAnimations from stepping it and is what lets startAnimation take it up
  // later.
  made->setFinished(true);
  if (loadPictures) made->loadSprites();
  gRunningAnimations.push_back(std::move(made));
}

void unloadAnimation(const TDataHandle& animation) {
  if (animation.isEmpty()) return;
  for (const auto& running : gRunningAnimations) {
    if (running->getAnimation() == animation && running->isPreloaded()) {
      deleteAnimation(running.get());
      // The deletion may have erased from the vector, so the loop must not go on.
      return;
    }
  }
}

void stopAnimation(const TDataHandle& animation) {
  TRunningAnimation* running = findRunningAnimation(animation);
  if (!running) return;
  if (running->isPreloaded()) {
    // The entry and its sprites stay for the next start.
    running->setFinished(true);
  } else {
    deleteAnimation(running);
  }
}

void stopRunningAnimation(const TDataHandle& animation) { stopAnimation(animation); }

void attachAnimationsToElement(TElement* element) {
  if (!element || element->getRecord().isEmpty()) return;
  for (const auto& running : gRunningAnimations) {
    if (running->getOwner() == element->getRecord()) element->attachAnimation(running.get());
  }
}

void tickAnimations() {
  // While this is set, the index and the raw pointer below stay valid, because nothing leaves the
  // list.
  gStepping = true;
  // By index: animations started meanwhile are appended.
  for (size_t i = 0; i < gRunningAnimations.size(); ++i) {
    // The object is held by its own address: a tick may append to the vector and move its slots,
    // but not the animation.
    TRunningAnimation* running = gRunningAnimations[i].get();
    if (running->isPaused() || running->isFinished()) continue;
    running->tick();
    if (!running->isFinished()) continue;
    // A preloaded animation survives the purge, so no destructor will tell its element; the others
    // are told when they are deleted.
    if (running->isPreloaded() && !running->getOwner().isEmpty() && gAnimationGame) {
      if (TElement* element = gAnimationGame->findElement(running->getOwner())) element->removeAnimation(running);
    }
    const TDataHandle& action = running->getAnimation().getLink(kElemAnimationAction);
    if (!action.isEmpty()) startAction(action);
  }
  // Must come before the purge, which would otherwise only mark the entries again.
  gStepping = false;
  deleteAnimations([](const TRunningAnimation& running) { return running.isFinished() && !running.isPreloaded(); });
}

// The stopwatches run on during the menu; resumeAllAnimations takes that time off again.
void pauseAllAnimations() {
  for (const auto& running : gRunningAnimations) running->setPaused(true);
}

void resumeAllAnimations() {
  for (const auto& running : gRunningAnimations) {
    if (!running->isPaused()) continue;
    running->setPaused(false);
    TStopwatch& timer = running->getTimer();
    // A frame shown for 300 ms before a menu of 5000 ms reads 5300 here and 300 after the offset.
    timer.addOffset(gPauseClock.elapsed());
    // A timer restarted during the menu has run for less than the menu's time: 200 less 5000 gives
    // -4800, which would hold the frame until the clock caught up.
    if (timer.elapsed() < 0) timer.restart();
  }
}

void saveAllAnimations() {
  for (const auto& running : gRunningAnimations) running->saveState();
}

void restoreAnimations() {
  // Entries left over would count as already running below, and their saved state would be passed
  // over.
  stopAllAnimations();
  if (!gAnimationGame) return;
  TDataList saves;
  gAnimationGame->getAdventure().getObjects(table::kAnimationsSave, saves, false);
  for (const TDataListEntry& entry : saves.entries()) {
    const TDataHandle animation = entry.handle.getLinkTarget(kXMLSavedObject);
    // An Animation whose sprites are gone has no frame to come back to; a
    // second save of one Animation would make it run twice.
    if (animation.isEmpty() || !hasSprites(animation) || findRunningAnimation(animation)) continue;
    auto restored = std::make_unique<TRunningAnimation>(animation);
    // Takes the place of start, which would go back to the first frame and restart the timer.
    restored->loadState(animation);
    gRunningAnimations.push_back(std::move(restored));
  }
}

void stopAllAnimations() {
  // Elements told of an end may start another animation (a person goes
  // back to standing): the list is emptied until none is left.
  while (!gRunningAnimations.empty()) {
    deleteAnimations([](const TRunningAnimation&) { return true; });
    // During a step the entries are marked but stay in the list, so the loop would never end.
    if (gStepping) return;
  }
}

void purgeEndlessAnimations() {
  deleteAnimations([](const TRunningAnimation& running) {
    // Zero means endless: a counted animation goes down to one, as in 3, 2, 1, and finishes there
    // without reaching zero.
    return running.getLoopsLeft() == 0 && !running.isOwnedByFixture() && !running.isPreloaded();
  });
}

void dumpAnimations() {
  logPrintf("Currently running animations:\n");
  for (const auto& running : gRunningAnimations) {
    const TDataHandle& animation = running->getAnimation();
    logPrintf("Animation %s (id: %d): sprite nr.: %d, remaining loops (0 = infinte): %d, preloaded: %s, finished: %s\n",
              animation.getName().c_str(), animation.getKey().objectId, running->getFrameIndex(),
              running->getLoopsLeft(), running->isPreloaded() ? "true" : "false",
              running->isFinished() ? "true" : "false");
  }
  logPrintf("\n");
}

void resetRunningAnimationsForTests() {
  // Cleared first so that stopAllAnimations really deletes. With the game forgotten as well, the
  // destructors reach elements only through their holder lists.
  gStepping = false;
  gAnimationGame = nullptr;
  stopAllAnimations();
}
