/*
 * Records messages as a window procedure receives them and drives the queue that delivers them. A
 * test pumps, which runs the procedure, and then looks through the one shared record.
 */
#include "tests/platform/window_test_support.h"

#include <chrono>

#include "player/platform/message_queue.h"

namespace window_test {

// The record lasts as long as the process and nothing here empties it, so a test must clear what
// earlier ones left.
std::vector<Delivery>& deliveries() {
  static std::vector<Delivery> recorded;
  return recorded;
}

platform::MessageResult recordingProcedure(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                           platform::LParam lParam) {
  deliveries().push_back({{window, message, wParam, lParam}, window->clientRect()});
  return 1;
}

std::vector<platform::Message> deliveredOf(uint32_t message) {
  std::vector<platform::Message> found;
  for (const Delivery& d : deliveries())
    if (d.message.message == message) found.push_back(d.message);
  return found;
}

int pumpAll() {
  int count = 0;
  platform::Message m;
  while (platform::peekMessage(m, true)) {
    // A quit message is taken off the queue but neither dispatched nor counted.
    if (m.message == platform::kMessageQuit) continue;
    platform::dispatchMessage(m);
    ++count;
  }
  return count;
}

bool pumpUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    pumpAll();
    // Tested after pumping and before the deadline, so messages from the last wait still count.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    platform::waitMessage(100);
  }
}

}  // namespace window_test
