#pragma once

// Shows the formatted text in an error box titled "Fatal error" and ends the
// process with EXIT_FAILURE.  It lives in a library of its own, because the
// box needs the window platform, which the rest of this layer does without.
[[noreturn]] void fatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
