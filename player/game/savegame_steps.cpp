/*
 * Appends notes to a list the caller owns, through one raw pointer, so that list must outlive the
 * listening.
 */
#include "player/game/savegame_steps.h"

namespace {
TSavegameSteps* gListener = nullptr;
}  // namespace

void listenToSavegameSteps(TSavegameSteps* steps) { gListener = steps; }

void noteSavegameStep(const char* step) {
  if (gListener) gListener->emplace_back(step);
}

void noteSavegameStep(const char* step, const std::string& detail) {
  if (gListener) gListener->push_back(std::string(step) + " " + detail);
}
