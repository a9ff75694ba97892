#pragma once
// Inside the platform layer only: the bridge between SDL's event queue and
// ours.
#include <vector>

#include "player/platform/messages.h"

namespace platform {

// Takes every pending SDL event and appends the messages it stands for.
// Main thread, video started.
void translatePendingSdlEvents(std::vector<Message>& out);

// Makes a thread blocked in waitForSdlEvent return.  Any thread.
void wakeSdlEventWait();

// Blocks until SDL has an event; false when SDL reports an error.
bool waitForSdlEvent();
// The same for at most this long; false when the time ran out first.
bool waitForSdlEvent(int timeoutMilliseconds);

// Forgets the mouse buttons held (tests start from a clean state).
void resetSdlEventTranslation();

}  // namespace platform
