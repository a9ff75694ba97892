/*
 * Sends messages to an observer, to the living recorders and, when enabled, to a log file. initLog
 * picks the file's place, and the other functions end in writeLog, which serves the listeners
 * under a lock and then appends to the file. Listeners get the text with plain line feeds, the
 * file gets CR LF.
 */
#include "player/files/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "player/platform/native_files.h"
#include "player/platform/user_folders.h"

bool gLogToFile = false;
TFilePath gLogPath;

namespace {
constexpr size_t kFormatBufferSize = 1024;
LogObserver gLogObserver = nullptr;
// The observer and the recorders may be reached from the movie threads as
// well.
std::mutex gObserverMutex;
std::vector<TLogRecorder*> gRecorders;

// The log is a text-mode file: every line feed is stored as CR LF.
std::string withCrLf(const char* text, bool newline) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') out.push_back('\r');
    out.push_back(*p);
  }
  if (newline) out += "\r\n";
  return out;
}
}  // namespace

void initLog(bool enable) {
  gLogToFile = enable;
  const std::string program = platform::ownExecutablePath();
  const size_t slash = program.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? std::string() : program.substr(0, slash);
  gLogPath = TFilePath(folder + "/messages.log", 0);
  if (platform::isWritable(gLogPath.getFullText())) return;
  // An installed player's folder is not the user's to write: the log goes
  // to the user's state folder.
  const std::string state = platform::userStateFolder() + "/quelp";
  gLogPath = TFilePath(state + "/messages.log", 0);
  // The folder is made only when logging is on. gLogPath is already set, so this line lands in the
  // new file.
  if (enable && makeDirectories(state)) {
    logLine("messages.log is written to " + state + "/, because " + folder + "/ cannot be written.");
  }
}

void writeLog(const char* text, bool newline) {
  {
    // The lock is held while the observer runs, so an observer must not log or make a recorder:
    // the mutex is not recursive.
    std::lock_guard<std::mutex> lock(gObserverMutex);
    if (gLogObserver || !gRecorders.empty()) {
      const std::string message = newline ? std::string(text) + "\n" : std::string(text);
      if (gLogObserver) gLogObserver(message);
      for (TLogRecorder* recorder : gRecorders) recorder->mText += message;
    }
  }
  if (!gLogToFile) return;
  // Binary mode keeps the library from translating the line ends again. Opening and closing for
  // each message puts it in the file before the call returns.
  FILE* file = platform::openFile(gLogPath.getFullText(), "ab");
  if (!file) return;
  const std::string bytes = withCrLf(text, newline);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void logLine(const char* text) { writeLog(text, true); }

void logPrintf(const char* format, ...) {
  // One buffer shared by all calls, so this must not run on two threads at once; logPrintfMovie
  // has its own. Both cut text after 1023 characters.
  static char buffer[kFormatBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  writeLog(buffer, false);
}

void logPrintfMovie(const char* format, ...) {
  char buffer[kFormatBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  writeLog(buffer, false);
}

void setLogObserver(LogObserver observer) {
  std::lock_guard<std::mutex> lock(gObserverMutex);
  gLogObserver = observer;
}

TLogRecorder::TLogRecorder() {
  std::lock_guard<std::mutex> lock(gObserverMutex);
  gRecorders.push_back(this);
}

TLogRecorder::~TLogRecorder() {
  // Taken off the list under the lock, so writeLog cannot append to a recorder that is gone.
  std::lock_guard<std::mutex> lock(gObserverMutex);
  std::erase(gRecorders, this);
}

std::string TLogRecorder::text() const {
  std::lock_guard<std::mutex> lock(gObserverMutex);
  return mText;
}

void resetLogForTests() {
  gLogToFile = false;
  gLogPath.clear();
  setLogObserver(nullptr);
}

TLoggedException::TLoggedException(const char* message) {
  logLine(message);
  std::strncpy(mMessage, message, sizeof mMessage - 1);
  // strncpy writes no terminator when the message fills the array.
  mMessage[sizeof mMessage - 1] = '\0';
}
