#pragma once
#include <string>
#include <vector>

// Collects every log message while it lives (whether or not the log file is
// written).  Messages keep their own line ends; logLine's are "\n".
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& messages() const;
  bool contains(const std::string& fragment) const;
  std::string all() const;
  void clear();
};
