#pragma once
#include <string>

// Whether the process shows a window with this title on the test display.
bool processShowsWindow(int pid, const std::string& title);

// Gives the window of that process with that title the keyboard focus and
// taps the key (an X key name) through the XTest extension; false when no
// such window appeared in time.
bool tapKeyInWindow(int pid, const std::string& title, const std::string& key, int milliseconds);

// The test display's screen size; false without a display.
bool screenSize(int& width, int& height);
