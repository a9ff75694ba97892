/*
 * Holds one process-wide list of messages behind a mutex and mixes posted messages with SDL
 * events, which are translated at the moment a reader looks. Readers go through peekMessage, and
 * the two waiting calls are built around it. Posters change the list under the lock and then wake
 * the reader, which sleeps on the condition variable before video starts and in SDL's event wait
 * afterwards. A quit is a flag beside the list, not an entry in it.
 */
#include "player/platform/message_queue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "player/platform/display.h"
#include "player/platform/sdl_events.h"
#include "player/platform/window.h"

namespace platform {
namespace {
struct Queue {
  std::mutex lock;
  std::condition_variable posted;
  std::deque<Message> messages;
  bool quitPosted = false;
  int exitCode = 0;
};

Queue& queue() {
  // Never destroyed: exit() on another thread must not take it from the
  // main thread.
  static auto& q = *new Queue();
  return q;
}

MessageWaitHook gWaitHook = nullptr;

void wake() {
  queue().posted.notify_all();
  if (isVideoStarted()) wakeSdlEventWait();
}

// Translation fills a local list before the lock is taken: the mutex is not recursive, so a
// postMessage made while translating would otherwise deadlock.
void takeSystemEvents() {
  if (!isVideoStarted()) return;
  std::vector<Message> translated;
  translatePendingSdlEvents(translated);
  if (translated.empty()) return;
  Queue& q = queue();
  std::lock_guard guard(q.lock);
  q.messages.insert(q.messages.end(), translated.begin(), translated.end());
}
}  // namespace

bool peekMessage(Message& message, bool remove) {
  takeSystemEvents();
  Queue& q = queue();
  std::lock_guard guard(q.lock);
  if (!q.messages.empty()) {
    message = q.messages.front();
    if (remove) q.messages.pop_front();
    return true;
  }
  if (q.quitPosted) {
    message = Message{nullptr, kMessageQuit, static_cast<WParam>(q.exitCode), 0};
    if (remove) q.quitPosted = false;
    return true;
  }
  return false;
}

int getMessage(Message& message) {
  for (;;) {
    if (peekMessage(message, true)) return message.message == kMessageQuit ? 0 : 1;
    if (isVideoStarted()) {
      // A post from another thread pushes an SDL event, so this wakes.
      if (!waitForSdlEvent()) return -1;
      continue;
    }
    Queue& q = queue();
    std::unique_lock guard(q.lock);
    // The condition also catches a post that slipped in between the peek and this lock. Once video
    // has started, the loop goes round to wait in SDL instead.
    q.posted.wait(guard, [&q] { return !q.messages.empty() || q.quitPosted || isVideoStarted(); });
  }
}

bool waitMessage(int timeoutMilliseconds) {
  if (gWaitHook) return gWaitHook(timeoutMilliseconds);
  Message message;
  if (peekMessage(message, false)) return true;
  if (isVideoStarted()) {
    // A post from another thread pushes an SDL event, so this wakes.
    waitForSdlEvent(timeoutMilliseconds);
  } else {
    Queue& q = queue();
    std::unique_lock guard(q.lock);
    q.posted.wait_for(guard, std::chrono::milliseconds(timeoutMilliseconds),
                      [&q] { return !q.messages.empty() || q.quitPosted; });
  }
  // Looks again instead of trusting the wait, since an SDL event may translate to no message; the
  // result can then be false before the time is up.
  return peekMessage(message, false);
}

void setMessageWaitHook(MessageWaitHook hook) { gWaitHook = hook; }

MessageResult dispatchMessage(const Message& message) {
  if (!isWindow(message.window)) return 0;
  return message.window->send(message.message, message.wParam, message.lParam);
}

void postMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  {
    Queue& q = queue();
    std::lock_guard guard(q.lock);
    q.messages.push_back({window, message, wParam, lParam});
  }
  wake();
}

// A second quit before the first is taken only replaces the exit code; one quit is handed out.
void postQuitMessage(int exitCode) {
  {
    Queue& q = queue();
    std::lock_guard guard(q.lock);
    q.quitPosted = true;
    q.exitCode = exitCode;
  }
  wake();
}

void discardMessagesFor(WindowHandle window) {
  Queue& q = queue();
  std::lock_guard guard(q.lock);
  std::erase_if(q.messages, [window](const Message& m) { return m.window == window; });
}

void resetMessageQueueForTests() {
  Queue& q = queue();
  std::lock_guard guard(q.lock);
  q.messages.clear();
  q.quitPosted = false;
  q.exitCode = 0;
}

}  // namespace platform
