#include "player/files/random.h"

namespace {
TRandomGenerator gRandom;
}  // namespace

int randomNumber() { return gRandom.next(); }

void seedRandom(uint32_t seed) { gRandom.seed(seed); }

void resetRandomForTests() { gRandom.seed(1); }
