/*
 * Runs a program in a forked child with an adjusted environment, and finds and closes its window
 * through the X server. The child is set up between fork and execve: its error output first, then
 * read-only folders, then the working folder. The parent keeps just the process id and whether the
 * child has been reaped, which waitForExit and the destructor share. The window functions know the
 * program by that id alone, and each opens a display connection of its own and closes it before
 * returning.
 */
#include "tests/shell/player_process.h"

#include "tests/shell/x11_windows.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Sets the error handling before any request is made, since a window can vanish between being
// found and being used. Null when the display cannot be opened.
Display* openDisplay() {
  ignoreXErrorsOfGoneWindows();
  return XOpenDisplay(nullptr);
}

void pauseBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// The property's bytes, empty when the window has none of that type.
bool writeProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY);
  if (fd < 0) return false;
  // The kernel takes an id map in one single write, so a short write is a failure and is not
  // continued.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

// In the calling process (a child that has not started threads): a mount
// namespace of its own, with the folders bound read-only.  Root has one
// directly; other users get it inside a user namespace that maps their own
// ids, so files keep their owners.
bool bindReadOnly(const std::vector<std::string>& folders) {
  // Changes the calling process for good, so it may run only in a child. On false the process can
  // be left half set up and should end.
  if (::unshare(CLONE_NEWNS) != 0) {
    // Read before unshare: inside the new user namespace the ids are unmapped until the files
    // below are written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // Without privileges the kernel accepts a gid_map only after setgroups has been denied.
    writeProcFile("/proc/self/setgroups", "deny");
    // For user 1000 this writes "1000 1000 1": one id, starting at 1000 inside, stands for 1000
    // outside.
    if (!writeProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !writeProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
      return false;
    }
  }
  // Where the root mount is shared, the binds below could otherwise spread to the namespace the
  // test itself runs in.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  for (const std::string& folder : folders) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return false;
    // A remount must keep the flags the mount underneath has.
    unsigned long flags = MS_BIND | MS_REMOUNT | MS_RDONLY;
    // Inside a user namespace the kernel refuses a remount that drops such a flag from the mount
    // it was copied from.
    if (info.f_flag & ST_NOSUID) flags |= MS_NOSUID;
    if (info.f_flag & ST_NODEV) flags |= MS_NODEV;
    if (info.f_flag & ST_NOEXEC) flags |= MS_NOEXEC;
    if (info.f_flag & ST_NOATIME) flags |= MS_NOATIME;
    if (info.f_flag & ST_NODIRATIME) flags |= MS_NODIRATIME;
    if (info.f_flag & ST_RELATIME) flags |= MS_RELATIME;
    // Two calls are needed because a plain bind ignores the read-only flag: the first makes the
    // folder a mount of its own, the second changes that mount.
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, flags, nullptr) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Tries it in a child, so that the test process keeps its own namespaces. Only exit code 0 means
// yes: the binding worked and creating a file failed with EROFS. A refusal for another reason,
// such as missing permission, counts as no.
bool PlayerProcess::canBindReadOnly(const std::string& folder) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (!bindReadOnly({folder})) _exit(2);
    const std::string probe = folder + "/.write-probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
      _exit(1);
    }
    _exit(errno == EROFS ? 0 : 1);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

PlayerProcess::PlayerProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& folder, const std::vector<std::string>& environment,
                             const std::vector<std::string>& readOnly, const std::string& errorFile) {
  std::vector<std::string> variables;
  for (char** v = environ; *v; ++v) variables.emplace_back(*v);
  // LeakSanitizer's tracer now and then crashes at the exit of a loaded
  // player process ("Tracer caught signal 11") and turns a clean exit into
  // a signal; the in-process tests check the same code for leaks.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Added behind the inherited options: "a=1" becomes "ASAN_OPTIONS=a=1:detect_leaks=0". The
  // caller's variables come after it, so an ASAN_OPTIONS among them replaces this one.
  std::vector<std::string> settings = {std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                                       "detect_leaks=0"};
  settings.insert(settings.end(), environment.begin(), environment.end());
  // A variable set here replaces the one inherited under the same name.
  for (const std::string& v : settings) {
    // The name keeps its equals sign, so "DISPLAY=" does not match a longer name that begins
    // alike. Each setting must contain one: without it npos + 1 is 0, and the empty name would
    // match every variable.
    const std::string name = v.substr(0, v.find('=') + 1);
    std::erase_if(variables, [&](const std::string& inherited) { return inherited.starts_with(name); });
    variables.push_back(v);
  }
  // started() tells only whether this fork worked. A program that cannot be run shows up later, as
  // exit code 127 from waitForExit.
  mPid = fork();
  if (mPid == 0) {
    // The player never outlives the test that started it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Opened before the binding and the chdir, so the file may lie in a read-only folder and a
    // relative path counts from the test's own folder.
    if (!errorFile.empty()) {
      const int fd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) _exit(125);
      ::close(fd);
    }
    // The codes 125, 126 and 127 tell apart a failed error file, a failed binding, and a failed
    // chdir or execve.
    if (!readOnly.empty() && !bindReadOnly(readOnly)) _exit(126);
    if (chdir(folder.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    // Runs after the chdir and does not search the PATH, so a relative program path counts from
    // the new working folder.
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
}

PlayerProcess::~PlayerProcess() {
  // Once the child is reaped its id may belong to another process, which must not be killed.
  if (mPid > 0 && !mEnded) {
    kill(mPid, SIGKILL);
    waitpid(mPid, nullptr, 0);
  }
}

int PlayerProcess::waitForExit(int milliseconds) {
  if (mPid <= 0) return -1000;
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  int status = 0;
  while (true) {
    // Asked before the clock is checked, so a child that has already ended is noticed even with a
    // time of 0.
    const pid_t done = waitpid(mPid, &status, WNOHANG);
    if (done == mPid) break;
    if (Clock::now() > end) {
      kill(mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
      mEnded = true;
      return -1000;
    }
    pauseBriefly();
  }
  mEnded = true;
  // The status arrives as 0 to 255; the cast turns 255 back into -1 and leaves 3 as it is. The
  // results -1000 and -2000 lie outside this range.
  if (WIFEXITED(status)) return static_cast<signed char>(WEXITSTATUS(status));
  return -2000;
}

bool windowTitledExists(int pid, const std::string& title) {
  Display* display = openDisplay();
  if (!display) return false;
  const bool found = findWindowOf(display, pid, title) != 0;
  XCloseDisplay(display);
  return found;
}

// True means that the request was sent, not that the window has closed; waitForExit shows whether
// the program followed it.
bool closeWindowTitled(int pid, const std::string& title, int milliseconds) {
  Display* display = openDisplay();
  if (!display) return false;
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  Window window = 0;
  while (!(window = findWindowOf(display, pid, title)) && Clock::now() < end) {
    pauseBriefly();
  }
  if (window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
  }
  XCloseDisplay(display);
  return window != 0;
}
