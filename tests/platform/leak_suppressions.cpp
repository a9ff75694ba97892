// LeakSanitizer reads these when the test program starts.  The D-Bus
// library SDL's video uses keeps one buffer until the process ends, even
// after SDL_Quit; that is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
