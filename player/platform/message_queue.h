#pragma once
#include "player/platform/messages.h"

// The program thread's message queue, with Windows' PeekMessage,
// GetMessage and DispatchMessage semantics.  The system's events (mouse,
// keys, window moved, resized, close request) are translated into messages
// when the queue is looked at; posted messages join them.  A posted quit is
// handed out only once nothing else waits, as Windows does.
namespace platform {

// The next message, removed when remove is true; false when none waits.
bool peekMessage(Message& message, bool remove);

// Waits for the next message and removes it: 1 for a message, 0 for the
// quit message (its exit code in wParam), -1 when waiting failed.
int getMessage(Message& message);

// Waits until a message is queued or the time is up, leaving it queued (as
// MsgWaitForMultipleObjects does); true when one waits.
bool waitMessage(int timeoutMilliseconds);
// Tests stand in for the wait; nullptr restores it.
using MessageWaitHook = bool (*)(int timeoutMilliseconds);
void setMessageWaitHook(MessageWaitHook hook);

// Calls the message's window procedure; 0 when its window is gone.
MessageResult dispatchMessage(const Message& message);

// From any thread: queues a message and wakes a waiting getMessage.  A null
// window makes a message for the thread itself (dispatching it does nothing).
void postMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// The program asks to end its message loop.
void postQuitMessage(int exitCode);

// Drops the queued messages for a window being destroyed.
void discardMessagesFor(WindowHandle window);

// Empties the queue and forgets a posted quit.
void resetMessageQueueForTests();

}  // namespace platform
