#pragma once
#include <exception>
#include <string>

#include "player/files/file_path.h"

// messages.log beside the player's program file, or in the user's state
// folder when the program's folder cannot be written.  Off until initLog
// switches it on; every message opens, appends to and closes the file, so
// the log survives a crash up to its last line.
extern bool gLogToFile;
extern TFilePath gLogPath;

void initLog(bool enable);
void writeLog(const char* text, bool newline);
void logLine(const char* text);
inline void logLine(const std::string& text) { logLine(text.c_str()); }
void logPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// For the movie playback threads: formats in storage of its own per call.
void logPrintfMovie(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sees every message, whether or not the file is written (the tools echo the
// log to stderr with it, tests collect it).  nullptr removes it.
using LogObserver = void (*)(const std::string& message);
void setLogObserver(LogObserver observer);

// Keeps every message logged while it lives, whether or not the file is
// written, so that a failure's message can tell its reason.  Recorders may
// nest; each keeps what was logged in its own life.
class TLogRecorder {
 public:
  TLogRecorder();
  ~TLogRecorder();
  TLogRecorder(const TLogRecorder&) = delete;
  TLogRecorder& operator=(const TLogRecorder&) = delete;

  std::string text() const;

 private:
  friend void writeLog(const char* text, bool newline);
  std::string mText;
};

// Back to the start-up state: logging off, empty path, no observer.
void resetLogForTests();

class TLoggedException : public std::exception {
 public:
  explicit TLoggedException(const char* message);
  const char* what() const noexcept override { return mMessage; }

 private:
  char mMessage[200];
};
