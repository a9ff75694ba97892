#include "player/files/process_end.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "player/files/log.h"

namespace {

std::atomic<bool> gGuardUp{false};

// Runs before the destructors of every global made before the guard was
// first raised.
void endAtOnce(int status, void*) {
  if (!gGuardUp.exchange(false)) return;
  logLine("The program was ended by exit(" + std::to_string(status) + ") before the player shut down.");
  std::fflush(nullptr);
  _exit(status);
}

}  // namespace

void raiseProcessEndGuard() {
  on_exit(endAtOnce, nullptr);
  gGuardUp = true;
}

void lowerProcessEndGuard() { gGuardUp = false; }
