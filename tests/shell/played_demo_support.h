#pragma once
// What the tests that play the demo through its window read from the
// pixels: colours compared with a tolerance, the colours of the demo's own
// pictures, and where the camera stands in the room.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class X11PlayerWindow;

// The player's window title and how long a step may take: generous, a
// sanitizer build under software OpenGL starts slowly.
constexpr const char* kTitle = "Quillarden Game Player";
constexpr int kStartMilliseconds = 60000;
constexpr int kStepMilliseconds = 20000;
// The player's window goes to the screen's top right, clear of the windows
// that tests running beside these open at the top left (up to 1280 wide).
constexpr int kWindowPlaceX = 1280;
constexpr int kWindowPlaceY = 0;
// A place on the room's floor that the tests never look at, for the
// pointer to rest; and the flickering lamp's middle in the room.
constexpr int kRestX = 600, kRestY = 470;
constexpr int kLampX = 809, kLampY = 146;

// Waits until the window's pixels pass the test, looking every 50 ms.
bool waitForFrame(X11PlayerWindow& window, const std::function<bool(const std::vector<uint32_t>&)>& test,
                  int milliseconds = kStepMilliseconds);

// Red, green and blue each differ by at most the tolerance.
bool near(uint32_t a, uint32_t b, int tolerance = 6);

// A pixel of a picture of the demo, as 0xRRGGBB; 0xFFFFFFFF when the
// picture cannot be read.
uint32_t pictureColour(const std::string& file, int x, int y);

// White letters of the demo's plain font (its speech and its action text): how many white pixels, and how wide from the first
// column holding white to the last.
struct TLetterInk {
  int count = 0;
  int width = 0;
  bool operator==(const TLetterInk&) const = default;
};
// What the words drawn in one line add to a frame without white: the white
// pixels of their letters in the font's picture, laid out as the font lays
// them out; a count of -1 when the font cannot be read.
TLetterInk plainLetterInk(const std::string& words);
// The same for the letters of the demo's font of that name ("CaptionLetters":
// its save captions).
TLetterInk letterInk(const std::string& words, const std::string& fontName);
// The white of the frame's rows from top to bottom, the whole width.
TLetterInk whiteInRows(const X11PlayerWindow& window, const std::vector<uint32_t>& frame, int top, int bottom);

// The camera's left edge in the demo's room, from where the closed door
// shows in the frame's row 250; -1 when it does not show whole.
int roomScrollOf(const X11PlayerWindow& window, const std::vector<uint32_t>& frame);

// The camera's left edge once it has stood for a second; -1 when it does
// not come to rest.  A slow machine's long frames carry the camera past
// where a script stops it, and a person walking near the edge moves it.
int cameraAtRest(X11PlayerWindow& window);
// Waits, the pointer resting, for the start action's tour to end: the bags
// shown and the camera over at the lamp (a left edge of 320 or more).
// Gives the camera's left edge, -1 when it does not show.
int waitForTour(X11PlayerWindow& window);
