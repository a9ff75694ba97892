#pragma once
#include <string>
#include <vector>

// A program run as a user runs it, in a folder of its choice, with limits
// that only it gets: what a test cannot set up on the machine itself (a
// full disk, a memory limit, a folder closed to writing for root).
struct ChildLimits {
  // RLIMIT_FSIZE in bytes (writes past it fail with EFBIG; SIGXFSZ is
  // ignored); -1 for none.
  long long fileSizeBytes = -1;
  // RLIMIT_DATA in bytes; -1 for none.
  long long dataBytes = -1;
  // Run as the user nobody where the test runs as root, whom permission
  // bits do not stop.
  bool unprivileged = false;
  // "NAME=VALUE" set for the child only.
  std::vector<std::string> environment;
};

struct ChildRun {
  int status;  // the exit code; 128 + the signal when a signal ended it
  std::string out;
  std::string err;
};

ChildRun runChild(const std::string& folder, const std::vector<std::string>& arguments, const ChildLimits& limits = {});

// The user nobody's ids.
constexpr unsigned kNobodyId = 65534;
