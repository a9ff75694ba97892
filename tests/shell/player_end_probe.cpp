// The player with a way of ending it from inside, for the tests of how it
// ends: on SIGUSR1 a thread of its own ends the program as
// QUELP_END_PROBE says, once the game window (whose X id the test wrote
// to the file QUELP_END_PROBE_WINDOW) runs:
//   exit-thread  std::exit(3) on that thread;
//   exit-main    std::exit(3) on the main thread, inside its event pump;
//   fatal-main   fatalError on the main thread, inside its event pump.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "player/files/fatal_error.h"
#include "player/game/adventure_table_definitions.h"
#include "player/shell/player_main.h"
#include "player/shell/start_options.h"

namespace {

constexpr const char* kProbeAtom = "QUELP_END_PROBE";
std::string gWay;

int endOnTheMainThread(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT || !event->syswm.msg || event->syswm.msg->subsystem != SDL_SYSWM_X11) return 1;
  const XEvent& x = event->syswm.msg->msg.x11.event;
  if (x.type != ClientMessage || x.xclient.message_type != XInternAtom(x.xclient.display, kProbeAtom, True)) return 1;
  if (gWay == "fatal-main") fatalError("Could not lock dynamic vertex-buffer.");
  std::exit(3);
}

// Sends the main thread's X connection a message it hands to SDL's event
// watchers there.
void askTheMainThread(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) std::abort();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, kProbeAtom, False);
  event.xclient.format = 32;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
}

void waitAndEnd(sigset_t signals) {
  int signal = 0;
  sigwait(&signals, &signal);
  if (gWay == "exit-thread") std::exit(3);
  unsigned long window = 0;
  std::ifstream(std::getenv("QUELP_END_PROBE_WINDOW")) >> window;
  // The atom exists before the message names it.
  Display* display = XOpenDisplay(nullptr);
  XInternAtom(display, kProbeAtom, False);
  XCloseDisplay(display);
  SDL_AddEventWatch(endOnTheMainThread, nullptr);
  askTheMainThread(window);
}

}  // namespace

int main(int argc, char** argv) {
  const char* way = std::getenv("QUELP_END_PROBE");
  gWay = way ? way : "";
  // Every thread the player starts inherits the blocked signal, so only
  // the waiting thread takes it.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread(waitAndEnd, signals).detach();
  registerAdventureTableDefinitions();
  return playerMain(joinArguments(argc, argv));
}
