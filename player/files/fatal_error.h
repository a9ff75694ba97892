#pragma once

// Logs the formatted text, shows it in an error box titled "Fatal error"
// and ends the process at once with EXIT_FAILURE.  It lives in a library of its own, because the
// box needs the window platform, which the rest of this layer does without.
[[noreturn]] void fatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
