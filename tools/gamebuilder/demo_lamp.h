#pragma once
#include <string>
#include <vector>

#include "player/data/data_handle.h"

class TGameBuilder;

// Writes the flickering lamp's frames and its crackle (a short tone) into
// folder and appends their paths to written.  False, with the reason
// logged, when one cannot be written.
bool writeLampFiles(const std::string& folder, std::vector<std::string>& written);

// The flickering lamp on the wall of the room's right half: an object of
// the screen whose animation of four frames loops for good, the brightest
// frame crackling.
TDataHandle addFlickeringLamp(TGameBuilder& demo, const std::string& folder, const TDataHandle& room,
                              const TDataHandle& language);
