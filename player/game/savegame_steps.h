#pragma once
#include <string>
#include <vector>

// Saving and loading note each of their steps here, in the order they take
// them, while someone listens (a test of that order); nothing otherwise.
using TSavegameSteps = std::vector<std::string>;
void listenToSavegameSteps(TSavegameSteps* steps);
// The step, with what it acted on when that tells the steps apart.
void noteSavegameStep(const char* step);
void noteSavegameStep(const char* step, const std::string& detail);
