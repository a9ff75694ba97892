/*
 * Spawns programs from the current folder and leaves the reaping of ended children to the system.
 * Ignoring SIGCHLD would be inherited by the started programs, so start() puts that signal back to
 * its default in each child.
 */
#include "launcher/program_starter.h"

#include <signal.h>
#include <spawn.h>

extern char** environ;

void TSpawnStarter::start(const std::string& program) {
  // The prefix ties the name to the current folder: "quelp" becomes "./quelp", which is also the
  // program's argv[0].
  const std::string path = "./" + program;
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return;
  // The program gets SIGCHLD back at its default and no blocked signals.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGCHLD);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Without these flags the two signal sets above would have no effect.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
}

void ignoreChildExits() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_NOCLDWAIT;
  sigaction(SIGCHLD, &action, nullptr);
}
