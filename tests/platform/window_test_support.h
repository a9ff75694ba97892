#pragma once
// A window procedure that writes down what it is given, and what the window
// reports while the message is being handled.
#include <functional>
#include <vector>

#include "player/platform/window.h"

namespace window_test {

struct Delivery {
  platform::Message message;
  platform::WindowRect clientDuringMessage;
};

std::vector<Delivery>& deliveries();
platform::MessageResult recordingProcedure(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                           platform::LParam lParam);
// The messages recorded with this number.
std::vector<platform::Message> deliveredOf(uint32_t message);
// Dispatches every queued message; returns how many there were.
int pumpAll();
// Dispatches messages as they come until the condition holds; false when
// it did not within a generous time.
bool pumpUntil(const std::function<bool()>& condition);

}  // namespace window_test
