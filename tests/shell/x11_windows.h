#pragma once
#include <string>

// Xlib's display type, without Xlib's macros (they clash with GoogleTest).
struct _XDisplay;

// Windows of other programs come and go while the tree is walked; X errors
// about one that just went away are no failure of ours.
void ignoreXErrorsOfGoneWindows();
// The mapped window of that process with that title, searched through the
// whole tree; 0 when there is none.
unsigned long findWindowOf(_XDisplay* display, int pid, const std::string& title);
// The top-level window under the pointer, for failure messages: its
// title, process and place ("nothing" over the bare root window).
std::string describeWindowUnderPointer(_XDisplay* display);
