/*
 * Drains SDL's queue and turns its events into messages for the SdlWindow each one names; an event
 * whose window is not found yields none. The buttons held carry over between drains in
 * gButtonsHeld, which button events update and mouse messages report. X11 events only change a
 * window's state, and a destroyed window gets its message once the queue is empty. To end another
 * thread's wait, an event of a type registered here is pushed, which the translation then ignores.
 */
#include "player/platform/sdl_events.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

#include "player/platform/sdl_window.h"
#include "player/platform/virtual_keys.h"
#include "player/platform/x11_connection.h"
#include "player/platform/x11_visibility.h"

namespace platform {
namespace {
// SDL's own mouse state does not follow pushed events, so the buttons held
// are tracked from the events themselves.
WParam gButtonsHeld = 0;

std::once_flag gWakeEventRegistered;
std::atomic<Uint32> gWakeEvent{0};

// Whichever thread asks first registers the type; call_once holds the others until it is stored,
// so none of them reads the initial 0.
Uint32 wakeEventType() {
  std::call_once(gWakeEventRegistered, [] { gWakeEvent = SDL_RegisterEvents(1); });
  return gWakeEvent;
}

// This is the keyboard state at translation time, not the event's own, so of several queued clicks
// the earlier ones carry the later state.
WParam modifierFlags() {
  const SDL_Keymod mod = SDL_GetModState();
  WParam flags = 0;
  if (mod & KMOD_SHIFT) flags |= kMouseShift;
  if (mod & KMOD_CTRL) flags |= kMouseControl;
  return flags;
}

// Any other button maps to 0, which leaves gButtonsHeld as it is.
WParam buttonFlag(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return kMouseLeftButton;
    case SDL_BUTTON_RIGHT: return kMouseRightButton;
    case SDL_BUTTON_MIDDLE: return kMouseMiddleButton;
    default: return 0;
  }
}

LParam mousePosition(const SdlWindow& window, int x, int y) {
  window.mapMouse(x, y);
  return packWords(x, y);
}

void translateButton(const SDL_MouseButtonEvent& e, std::vector<Message>& out) {
  SdlWindow* window = SdlWindow::fromSdlId(e.windowID);
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  // Tracked before the window check, so that a release naming an unknown window still clears its
  // button. The middle button is tracked too, though it sends no message of its own.
  if (down)
    gButtonsHeld |= buttonFlag(e.button);
  else
    gButtonsHeld &= ~buttonFlag(e.button);
  if (!window || (e.button != SDL_BUTTON_LEFT && e.button != SDL_BUTTON_RIGHT)) return;
  const bool left = e.button == SDL_BUTTON_LEFT;
  uint32_t message = 0;
  // SDL counts the clicks of a quick series: 1, 2, 3, 4 become down, double, down, double for a
  // window that wants double clicks, and four downs for one that does not.
  if (!down)
    message = left ? kMessageLeftButtonUp : kMessageRightButtonUp;
  else if (window->wantsDoubleClicks() && e.clicks >= 2 && e.clicks % 2 == 0)
    message = left ? kMessageLeftButtonDoubleClick : kMessageRightButtonDoubleClick;
  else
    message = left ? kMessageLeftButtonDown : kMessageRightButtonDown;
  // gButtonsHeld is already updated, so a press includes its own button and a release does not.
  out.push_back({window, message, gButtonsHeld | modifierFlags(), mousePosition(*window, e.x, e.y)});
}

void translateKey(const SDL_KeyboardEvent& e, std::vector<Message>& out) {
  SdlWindow* window = SdlWindow::fromSdlId(e.windowID);
  if (!window) return;
  const uint8_t key = virtualKeyFor(e.keysym.sym, (e.keysym.mod & KMOD_NUM) != 0);
  if (key == 0) return;
  const bool up = e.type == SDL_KEYUP;
  // A first press keeps the plain 1, a repeat adds kKeyWasDown, and a release adds both flags.
  LParam flags = 1;
  if (up || e.repeat) flags |= kKeyWasDown;
  if (up) flags |= kKeyReleased;
  out.push_back({window, up ? kMessageKeyUp : kMessageKeyDown, key, flags});
}

void translateWindowEvent(const SDL_WindowEvent& e, std::vector<Message>& out) {
  SdlWindow* window = SdlWindow::fromSdlId(e.windowID);
  if (!window) return;
  Message m;
  switch (e.event) {
    case SDL_WINDOWEVENT_MOVED: out.push_back(window->movedBySystem()); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (window->resizedBySystem(m)) out.push_back(m);
      break;
    case SDL_WINDOWEVENT_EXPOSED: out.push_back({window, kMessagePaint, 0, 0}); break;
    case SDL_WINDOWEVENT_CLOSE: out.push_back({window, kMessageClose, 0, 0}); break;
    default: break;
  }
}

void translate(const SDL_Event& e, std::vector<Message>& out) {
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      SdlWindow* window = SdlWindow::fromSdlId(e.motion.windowID);
      if (!window) return;
      // A motion event brings its own button state, so gButtonsHeld is not consulted.
      WParam held = 0;
      if (e.motion.state & SDL_BUTTON_LMASK) held |= kMouseLeftButton;
      if (e.motion.state & SDL_BUTTON_RMASK) held |= kMouseRightButton;
      if (e.motion.state & SDL_BUTTON_MMASK) held |= kMouseMiddleButton;
      out.push_back({window, kMessageMouseMove, held | modifierFlags(), mousePosition(*window, e.motion.x, e.motion.y)});
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: translateButton(e.button, out); return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: translateKey(e.key, out); return;
    case SDL_WINDOWEVENT: translateWindowEvent(e.window, out); return;
    case SDL_SYSWMEVENT: {
      unsigned long native = 0;
      // Only marks the window; translatePendingSdlEvents sends the destroy message after the queue
      // is drained.
      if (windowDestroyedBy(e, native)) {
        if (SdlWindow* window = SdlWindow::fromNativeId(native)) window->setDestroyed();
        return;
      }
      const CoverChange change = coverChangeOf(e, native);
      if (SdlWindow* window = change == CoverChange::Unchanged ? nullptr : SdlWindow::fromNativeId(native))
        window->setCovered(change == CoverChange::Covered);
      return;
    }
    case SDL_QUIT: {
      // A signal asked the program to end: every window is asked to close.
      for (SdlWindow* window : SdlWindow::all()) out.push_back({window, kMessageClose, 0, 0});
      return;
    }
    default: return;  // the wake-up event and everything the player ignores
  }
}
}  // namespace

void translatePendingSdlEvents(std::vector<Message>& out) {
  wakeEventType();
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate(e, out);
  // Found destroyed by its event or by an error of a call that used it.
  for (SdlWindow* window : SdlWindow::all())
    if (window->takeDestroyedReport()) out.push_back({window, kMessageDestroy, 0, 0});
}

// The event stays queued until the next drain, so a wake-up sent just before the wait begins still
// ends it.
void wakeSdlEventWait() {
  SDL_Event e{};
  e.type = wakeEventType();
  SDL_PushEvent(&e);
}

// Given nullptr, SDL leaves the event in the queue, so waiting again returns at once until
// translatePendingSdlEvents has run.
bool waitForSdlEvent() { return SDL_WaitEvent(nullptr) == 1; }

bool waitForSdlEvent(int timeoutMilliseconds) { return SDL_WaitEventTimeout(nullptr, timeoutMilliseconds) == 1; }

void resetSdlEventTranslation() { gButtonsHeld = 0; }

}  // namespace platform
