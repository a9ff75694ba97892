#include "tests/shell/played_demo_support.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/graphics/image_files.h"
#include "tests/shell/x11_input.h"

namespace {

// The closed door's top left corner in the room.
constexpr int kDoorLeft = 520;
constexpr int kDoorTop = 180;
// Its width, and the row of the window the door is looked for in.
constexpr int kDoorWidth = 80;
constexpr int kDoorRow = 250;

}  // namespace

bool near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int da = static_cast<int>((a >> shift) & 0xFF);
    const int db = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(da - db) > tolerance) return false;
  }
  return true;
}

uint32_t pictureColour(const std::string& file, int x, int y) {
  TPngContents picture;
  if (!readPngFile(std::string(DEMO_GAME_DIR) + file, picture)) return 0xFFFFFFFF;
  return picture.pixel(x, y) & 0xFFFFFF;
}

int roomScrollOf(const X11PlayerWindow& window, const std::vector<uint32_t>& frame) {
  const uint32_t door = pictureColour("pictures/door.png", 40, kDoorRow - kDoorTop);
  const int last = kDoorWidth - 1;
  for (int x = 1; x + last < window.width(); ++x) {
    if (near(window.pixel(frame, x, kDoorRow), door) && !near(window.pixel(frame, x - 1, kDoorRow), door) &&
        near(window.pixel(frame, x + last, kDoorRow), door)) {
      return kDoorLeft - x;
    }
  }
  return -1;
}

bool waitForFrame(X11PlayerWindow& window, const std::function<bool(const std::vector<uint32_t>&)>& test,
                  int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    if (test(window.capture())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}
