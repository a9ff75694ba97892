#pragma once
#include <string>

// Starts a program of the current folder without waiting for it.
class TProgramStarter {
 public:
  virtual ~TProgramStarter() = default;
  // The program's file name relative to the current folder.  Whether it
  // started is not told: a program that is missing simply does not run.
  virtual void start(const std::string& program) = 0;
};

// Starts programs with posix_spawn, with the launcher's environment and
// the default signal handling.  The launcher does not wait for them;
// they are reaped by the system once it ignores SIGCHLD (see
// ignoreChildExits).
class TSpawnStarter : public TProgramStarter {
 public:
  void start(const std::string& program) override;
};

// Children that end are reaped by the system, so that programs the
// launcher started and never waits for leave no zombies behind.
void ignoreChildExits();
