#pragma once
#include <string>
#include <vector>

// The player run as a user runs it: a program of its own, started in a
// folder with arguments and environment, and its window closed through
// the X server as a window manager closes it.
class PlayerProcess {
 public:
  // The folders in `readOnly` are read-only for the program alone: it runs
  // in a mount namespace of its own where they are bound read-only, so
  // that not even root can write them.  With `errorFile`, what the program
  // writes to standard error goes to that file.
  PlayerProcess(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                const std::vector<std::string>& environment, const std::vector<std::string>& readOnly = {},
                const std::string& errorFile = {});
  ~PlayerProcess();
  PlayerProcess(const PlayerProcess&) = delete;
  PlayerProcess& operator=(const PlayerProcess&) = delete;

  // Whether this system lets a child see the folder read-only that way.
  static bool canBindReadOnly(const std::string& folder);

  bool started() const { return mPid > 0; }
  int pid() const { return mPid; }
  // The exit code once the program ended within the time; -1000 when it
  // did not end (it is then killed), -2000 when a signal ended it.
  int waitForExit(int milliseconds);

 private:
  int mPid = -1;
  bool mEnded = false;
};

// Waits until the process shows a window with this title and asks it to
// close (WM_DELETE_WINDOW), as a window manager does; false when none
// appeared in time.  Windows are told apart by the process that made them,
// so tests running side by side on one display leave each other alone.
bool closeWindowTitled(int pid, const std::string& title, int milliseconds);
// Whether the process shows a window with this title now.
bool windowTitledExists(int pid, const std::string& title);
