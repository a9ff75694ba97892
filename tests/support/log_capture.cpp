/*
 * Collects log messages through an observer into one list shared by the process, so only one
 * LogCapture should live at a time.
 */
#include "tests/support/log_capture.h"

#include "player/files/log.h"

namespace {
std::vector<std::string> gCaptured;
void capture(const std::string& message) { gCaptured.push_back(message); }
}  // namespace

LogCapture::LogCapture() {
  // Messages of an earlier capture stay in the list until here.
  gCaptured.clear();
  setLogObserver(capture);
}

LogCapture::~LogCapture() { setLogObserver(nullptr); }

const std::vector<std::string>& LogCapture::messages() const { return gCaptured; }

bool LogCapture::contains(const std::string& fragment) const { return all().find(fragment) != std::string::npos; }

std::string LogCapture::all() const {
  std::string text;
  // Joined without separators, so contains can match across two messages.
  for (const std::string& message : gCaptured) text += message;
  return text;
}

void LogCapture::clear() { gCaptured.clear(); }
